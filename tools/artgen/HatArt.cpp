// Hats, sitting on the crown of the head between the ears.

#include "CatShape.h"
#include "Catalogue.h"
#include "Style.h"

#include <cmath>

namespace artgen {
namespace {

using namespace style;
// X and kBrimY are the shared origin of the hats: offsets are measured from the head's centre line
// and the brim line, with y growing downwards, so subtracting from kBrimY moves up. Both are
// constexpr at namespace scope, which is why the path lambdas with an empty capture list can still
// use them. Moving either one shifts the whole set together.
constexpr double X = cat::kHeadX;
constexpr double kBrimY = cat::kHeadY - cat::kHeadRy + 26; // where a hat's band meets the head

// A rounded crown: from (X - half, kBrimY + bottom) up over a curve whose control points
// lie `height` above the brim and `bulge` further out, and back down; closed along the brim.
void domePath(cairo_t* p, double half, double bottom, double height, double bulge) {
    cairo_move_to(p, X - half, kBrimY + bottom);
    cairo_curve_to(p, X - half - bulge, kBrimY - height, X + half + bulge, kBrimY - height,
                   X + half, kBrimY + bottom);
    cairo_close_path(p);
}

// Centred on X, so callers pass half the width. `top` is an absolute y, unlike the brim-relative
// offsets that domePath takes, so callers must add kBrimY themselves.
void band(cairo_t* cr, double halfWidth, double top, double h, const Rgb& c) {
    paintShape(
        cr, [=](cairo_t* p) { roundedRectPath(p, X - halfWidth, top, halfWidth * 2, h, 3); }, c, 0,
        kDetailWidth + 1);
}

// At scale 1 the crown is 96 wide at the brim and the brim reaches 48 + 26 = 74 to either side. At
// 0.62 those become about 59.5 and 45.9. The brim is painted first so that the crown's base lies
// over it.
void topHat(cairo_t* cr, const Rgb& c, const Rgb& ribbon, double scale) {
    const double w = 48 * scale, h = 86 * scale;
    paintShape(
        cr, [=](cairo_t* p) { ellipsePath(p, X, kBrimY, w + 26 * scale, 11 * scale); }, c, 4);
    paintShape(
        cr,
        [=](cairo_t* p) {
            cairo_move_to(p, X - w, kBrimY);
            // The sides taper to 92% of the base width at the top, and the next curve gives the
            // lid a slight rise of three quarters of 8 * scale, or 6 units at full size.
            cairo_line_to(p, X - w * 0.92, kBrimY - h);
            cairo_curve_to(p, X - w * 0.5, kBrimY - h - 8 * scale, X + w * 0.5,
                           kBrimY - h - 8 * scale, X + w * 0.92, kBrimY - h);
            cairo_line_to(p, X + w, kBrimY);
            cairo_curve_to(p, X + w * 0.5, kBrimY + 6, X - w * 0.5, kBrimY + 6, X - w, kBrimY);
            cairo_close_path(p);
        },
        c, 8);
    // At scale 1 the ribbon runs from 20 to 6 above the brim line. The 0.97 allows for the
    // tapering sides, which are already a little narrower than w at that height.
    band(cr, w * 0.97, kBrimY - 20 * scale, 14 * scale, ribbon);
}

// Builds up in layers: dome, optional stripes inside it, cuff over the dome's lower edge, ribs on
// the cuff, and last the optional pompom. Changing the order would let the dome cover the details.
void beanie(cairo_t* cr, const Rgb& c, bool pompom, bool stripes) {
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 84, 6, 80, 2); }, c, 9);
    if (stripes)
        for (double dy : {-26.0, -46.0}) {
            // A clip can only shrink until the state is restored, so the save and restore pair
            // keeps it from reaching the cuff and pompom painted later.
            cairo_save(cr);
            // cairo_clip uses the whole current path, so leftovers must be cleared before the dome
            // is added.
            cairo_new_path(cr);
            // These numbers must match the dome painted above, or the stripes would spill over its
            // edge or stop short of it. The stripe rectangle is 200 wide, more than the dome's
            // 168, so the clip shapes its ends.
            domePath(cr, 84, 6, 80, 2);
            cairo_clip(cr);
            paintShape(
                cr, [dy](cairo_t* p) { cairo_rectangle(p, X - 100, kBrimY + dy, 200, 10); }, kWhite,
                0, 0);
            cairo_restore(cr);
        }
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 90, kBrimY - 10, 180, 24, 11); },
        c.darker(0.12), 4);
    strokeLine(
        cr,
        [](cairo_t* p) {
            // Fifteen ribs spaced 11 apart run from X - 77 to X + 77, which stays inside the
            // cuff's 90 on either side.
            for (int i = -7; i <= 7; ++i) {
                cairo_move_to(p, X + i * 11, kBrimY - 4);
                cairo_line_to(p, X + i * 11, kBrimY + 8);
            }
        },
        2.0, c.darker(0.35));
    if (pompom)
        paintShape(
            cr, [](cairo_t* p) { circlePath(p, X, kBrimY - 66, 17); }, kWhite, 4);
}

// peakSide is a sign that mirrors the peak: -1 points it left with its tip at X - 120, and 1 would
// point it right. Other magnitudes would stretch it.
void cap(cairo_t* cr, const Rgb& c, const Rgb& peak, double peakSide) {
    paintShape(
        cr,
        [=](cairo_t* p) {
            // The peak starts only 10 units from the centre, well under the dome, which is 80 wide
            // on either side and is painted afterwards to hide that inner end.
            cairo_move_to(p, X + peakSide * 10, kBrimY + 2);
            cairo_curve_to(p, X + peakSide * 70, kBrimY + 8, X + peakSide * 116, kBrimY + 10,
                           X + peakSide * 120, kBrimY - 4);
            cairo_curve_to(p, X + peakSide * 110, kBrimY - 16, X + peakSide * 60, kBrimY - 14,
                           X + peakSide * 10, kBrimY - 10);
            cairo_close_path(p);
        },
        peak, 4);
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 80, 4, 72, 2); }, c, 9);
    strokeLine(
        cr,
        [](cairo_t* p) {
            // This dome tops out 53 above the brim (72 * 3 / 4 less 4 / 4), so the seam starts
            // just below the top and the button centred at 55 covers its upper end.
            cairo_move_to(p, X, kBrimY - 52);
            cairo_line_to(p, X, kBrimY + 2);
        },
        2.0, c.darker(0.4));
    paintShape(
        cr, [](cairo_t* p) { circlePath(p, X, kBrimY - 55, 6); }, c.darker(0.15), 0, kDetailWidth);
}

// `points` counts the gaps between tips, so 4 gives five tips, since the outline starts and ends
// on one. It must be at least 1 because it is used as a divisor.
void crown(cairo_t* cr, const Rgb& metal, const Rgb& gem, int points, double h) {
    paintShape(
        cr,
        [=](cairo_t* p) {
            const double w = 62;
            cairo_move_to(p, X - w, kBrimY + 4);
            // Even steps are tips at full height and odd steps are valleys at 45% of it. With 4
            // points the nine vertices are 124 / 8 = 15.5 apart, and a height of 58 puts the
            // valleys 26.1 above the brim.
            for (int i = 0; i <= points * 2; ++i) {
                const double x = X - w + i * (2 * w) / (points * 2);
                const double y = (i % 2 == 0) ? kBrimY - h : kBrimY - h * 0.45;
                cairo_line_to(p, x, y);
            }
            cairo_line_to(p, X + w, kBrimY + 4);
            cairo_close_path(p);
        },
        metal, 6);
    // The balls land on the even vertices of the zigzag: with 4 points they are 31 apart, twice
    // 15.5. The 62 and 124.0 repeat w and 2 * w from the outline, so these values have to change
    // together.
    for (int i = 0; i <= points; ++i)
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, X - 62 + i * 124.0 / points, kBrimY - h, 6); },
            metal.lighter(0.3), 0, kDetailWidth);
    paintShape(
        cr, [](cairo_t* p) { ellipsePath(p, X, kBrimY - 14, 10, 9); }, gem, 0, kDetailWidth);
    glint(cr, X - 3, kBrimY - 17, 3);
}

// Drawn in local coordinates with the origin at the middle of the brim, so the shape, its pattern
// and the ball on the tip all tilt as one. `tilt` is in radians and positive values lean right:
// 0.08 with a height of 126 moves the tip about 10 units.
void cone(cairo_t* cr, const Rgb& c, const Rgb& dots, double h, double tilt, bool star) {
    cairo_save(cr);
    // Translating before rotating makes the hat pivot on the brim. In the opposite order it would
    // swing around the canvas origin and leave the head.
    cairo_translate(cr, X, kBrimY);
    cairo_rotate(cr, tilt);
    // Kept as a named lambda because the same outline is both painted and used as the clip for the
    // pattern.
    auto shape = [h](cairo_t* p) {
        cairo_move_to(p, -50, 4);
        cairo_line_to(p, 0, -h);
        cairo_line_to(p, 50, 4);
        cairo_curve_to(p, 20, 12, -20, 12, -50, 4);
        cairo_close_path(p);
    };
    paintShape(cr, shape, c, 8);
    // A second, inner save holds only the clip. Restoring it frees the ball on the tip from the
    // clip while the tilt from the outer save stays in force.
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        // The pattern climbs in a zigzag that narrows with the cone. For a height of 110 the first
        // mark sits at (-12, -16.5) and the sixth at (4.2, -88). There the cone is only about 9.6
        // wide on either side, so a dot of radius 6 reaches 10.2 and the clip trims it.
        const double y = -h * (0.15 + 0.13 * i), x = (i % 2 ? 12 : -12) * (1 - 0.13 * i);
        if (star)
            paintShape(
                cr, [=](cairo_t* p) { starPath(p, x, y, 9, 4); }, dots, 0, 0);
        else
            paintShape(
                cr, [=](cairo_t* p) { circlePath(p, x, y, 6); }, dots, 0, 0);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    paintShape(
        cr, [h](cairo_t* p) { circlePath(p, 0, -h, 11); }, dots, 4);
    cairo_restore(cr);
}

// brimW and crownW are half-widths. `curl` lifts the two brim ends above the brim line while the
// middle sags below them, so a larger value gives a more rolled-up brim.
void wideBrim(cairo_t* cr, const Rgb& c, const Rgb& ribbon, double brimW, double crownW,
              double crownH, double curl) {
    paintShape(
        cr,
        [=](cairo_t* p) {
            cairo_move_to(p, X - brimW, kBrimY - curl);
            // The lower edge pulls towards +18 and the upper one towards -4, which makes the brim
            // 22 * 3 / 4 = 16.5 thick at the centre whatever the curl. With a curl of 26 it spans
            // from 9.5 above the brim line to 7 below it.
            cairo_curve_to(p, X - brimW * 0.6, kBrimY + 18, X + brimW * 0.6, kBrimY + 18, X + brimW,
                           kBrimY - curl);
            cairo_curve_to(p, X + brimW * 0.6, kBrimY - 4, X - brimW * 0.6, kBrimY - 4, X - brimW,
                           kBrimY - curl);
            cairo_close_path(p);
        },
        c, 5);
    paintShape(
        cr,
        [=](cairo_t* p) {
            cairo_move_to(p, X - crownW, kBrimY + 2);
            // Two mirrored curves meet in a dent at 86% of crownH. On either side of it the crown
            // rises to about 97%, so a crownH of 66 peaks near 64 and dips to about 57.
            cairo_curve_to(p, X - crownW * 1.05, kBrimY - crownH, X - crownW * 0.3,
                           kBrimY - crownH * 1.1, X, kBrimY - crownH * 0.86);
            cairo_curve_to(p, X + crownW * 0.3, kBrimY - crownH * 1.1, X + crownW * 1.05,
                           kBrimY - crownH, X + crownW, kBrimY + 2);
            cairo_curve_to(p, X + crownW * 0.5, kBrimY + 8, X - crownW * 0.5, kBrimY + 8,
                           X - crownW, kBrimY + 2);
            cairo_close_path(p);
        },
        c, 8);
    band(cr, crownW * 0.98, kBrimY - 14, 12, ribbon);
}

void beret(cairo_t* cr, const Rgb& c) {
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 70, kBrimY + 2);
            cairo_curve_to(p, X - 130, kBrimY - 10, X - 80, kBrimY - 62, X + 10, kBrimY - 58);
            cairo_curve_to(p, X + 96, kBrimY - 54, X + 100, kBrimY - 6, X + 70, kBrimY + 2);
            cairo_curve_to(p, X + 30, kBrimY + 10, X - 30, kBrimY + 10, X - 70, kBrimY + 2);
            cairo_close_path(p);
        },
        c, 8);
    strokeLine(
        cr,
        [](cairo_t* p) {
            // The stalk begins at the outline's top point, 58 above the brim, and is drawn last so
            // it stays visible.
            cairo_move_to(p, X + 6, kBrimY - 58);
            cairo_line_to(p, X + 12, kBrimY - 72);
        },
        5.0);
}

void chef(cairo_t* cr) {
    // The three puffs and the straight base go into one call because they overlap and should read
    // as a single silhouette. The puffs reach down to 28 and 44 above the brim, well below the
    // base's top edge at 60.
    paintUnion(
        cr,
        [](cairo_t* p) {
            circlePath(p, X - 42, kBrimY - 62, 34);
            circlePath(p, X + 42, kBrimY - 62, 34);
            circlePath(p, X, kBrimY - 84, 40);
            roundedRectPath(p, X - 56, kBrimY - 60, 112, 60, 6);
        },
        kWhite);
    strokeLine(
        cr,
        [](cairo_t* p) {
            for (double dx : {-22.0, 22.0}) {
                cairo_move_to(p, X + dx, kBrimY - 30);
                // Multiplying dx by growing factors makes the pleats fan outwards: they start 22
                // from the centre and end 28.6 from it, mirrored by the sign of dx.
                cairo_curve_to(p, X + dx * 1.1, kBrimY - 50, X + dx * 1.2, kBrimY - 60,
                               X + dx * 1.3, kBrimY - 70);
            }
        },
        kDetailWidth, kSilver.darker(0.2));
    // Runs from 22 above the brim to 4 below it and is 2 wider on either side than the base, so it
    // covers the base's bottom edge.
    band(cr, 58, kBrimY - 22, 26, Rgb::hex(0xF4F1EA));
}

void witch(cairo_t* cr, const Rgb& c, const Rgb& ribbon) {
    paintShape(
        cr, [](cairo_t* p) { ellipsePath(p, X, kBrimY, 112, 16); }, c, 4);
    paintShape(
        cr,
        [](cairo_t* p) {
            // The cone's sides are deliberately unequal so that the tip ends at X + 50, bent to
            // the right. Its base covers the middle of the brim painted before it.
            cairo_move_to(p, X - 54, kBrimY);
            cairo_curve_to(p, X - 30, kBrimY - 64, X - 10, kBrimY - 108, X + 50, kBrimY - 132);
            cairo_curve_to(p, X + 20, kBrimY - 100, X + 40, kBrimY - 56, X + 54, kBrimY);
            cairo_close_path(p);
        },
        c, 8);
    band(cr, 52, kBrimY - 20, 14, ribbon);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 9, kBrimY - 22, 18, 18, 2); }, kGold, 0,
        kDetailWidth);
}

void santa(cairo_t* cr) {
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 80, kBrimY);
            // The cap flops to the right and ends at X + 104, 40 above the brim. The bobble below
            // is centred on that same point, so the two must move together.
            cairo_curve_to(p, X - 70, kBrimY - 90, X + 40, kBrimY - 110, X + 104, kBrimY - 40);
            cairo_curve_to(p, X + 60, kBrimY - 60, X + 60, kBrimY - 20, X + 80, kBrimY);
            cairo_close_path(p);
        },
        kRed, 9);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 92, kBrimY - 14, 184, 28, 14); }, kWhite, 4);
    paintShape(
        cr, [](cairo_t* p) { circlePath(p, X + 104, kBrimY - 40, 16); }, kWhite, 4);
}

void tricorn(cairo_t* cr) {
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 118, kBrimY - 30);
            cairo_curve_to(p, X - 60, kBrimY - 96, X + 60, kBrimY - 96, X + 118, kBrimY - 30);
            cairo_curve_to(p, X + 80, kBrimY + 10, X - 80, kBrimY + 10, X - 118, kBrimY - 30);
            cairo_close_path(p);
        },
        kBlack.lighter(0.1), 8);
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 110, kBrimY - 30);
            // The gold braid sits inside the hat's lower edge: at the centre it is 10.5 above the
            // brim line, while the edge itself is level with it.
            cairo_curve_to(p, X - 70, kBrimY - 4, X + 70, kBrimY - 4, X + 110, kBrimY - 30);
        },
        5.0, kGold);
    // A friendly skull badge.
    paintShape(
        cr, [](cairo_t* p) { circlePath(p, X, kBrimY - 48, 13); }, kWhite, 0, kDetailWidth);
    paintShape(
        cr,
        [](cairo_t* p) {
            circlePath(p, X - 5, kBrimY - 50, 3.5);
            circlePath(p, X + 5, kBrimY - 50, 3.5);
        },
        kBlack, 0, 0);
}

// Flowers alternate starting with b, so b takes the even places and gets four of the seven,
// including both ends and the middle. With pink and white as arguments the ends are white.
void flowerCrown(cairo_t* cr, const Rgb& a, const Rgb& b) {
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 92, kBrimY + 6);
            cairo_curve_to(p, X - 50, kBrimY - 22, X + 50, kBrimY - 22, X + 92, kBrimY + 6);
        },
        7.0, kGreen.darker(0.2));
    for (int i = 0; i < 7; ++i) {
        // t goes from 0 to 1, spreading the flowers from X - 88 to X + 88. The sine lifts them
        // along the stem's arc, from 4 below the brim line at the ends to 18 above it in the
        // middle.
        const double t = i / 6.0, x = X - 88 + 176 * t, y = kBrimY + 4 - 22 * std::sin(t * M_PI);
        const Rgb col = (i % 2) ? a : b;
        paintShape(
            cr,
            [=](cairo_t* p) {
                // Five petals sit 72 degrees apart on a circle of radius 8. Neighbouring centres
                // are about 9.4 apart, less than two radii of 7.5, so they overlap into one
                // blossom, and the yellow middle painted next covers the centre.
                for (int k = 0; k < 5; ++k) {
                    const double ang = k * 2 * M_PI / 5;
                    circlePath(p, x + 8 * std::cos(ang), y + 8 * std::sin(ang), 7.5);
                }
            },
            col, 0, kDetailWidth);
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, x, y, 5); }, kYellow, 0, kDetailWidth);
    }
}

void bigBow(cairo_t* cr, const Rgb& c, bool dots) {
    // The bow is set 40 to the right of the centre line, and the rest of the drawing is relative
    // to this point.
    const double y = kBrimY - 24, x = X + 40;
    for (double side : {-1.0, 1.0})
        paintShape(
            cr,
            [=](cairo_t* p) {
                cairo_move_to(p, x, y);
                cairo_curve_to(p, x + side * 30, y - 50, x + side * 66, y - 30, x + side * 60, y);
                cairo_curve_to(p, x + side * 66, y + 30, x + side * 30, y + 44, x, y);
                cairo_close_path(p);
            },
            c, 6);
    if (dots)
        for (double side : {-1.0, 1.0})
            for (int i = 0; i < 3; ++i)
                paintShape(
                    cr,
                    [=](cairo_t* p) {
                        // The three dots run diagonally down and outwards on either loop, from 22
                        // out and 12 up to 46 out and 12 down.
                        circlePath(p, x + side * (22 + i * 12), y - 12 + i * 12, 4);
                    },
                    kWhite, 0, 0);
    // Painted last so the knot hides the point where both loops meet.
    paintShape(
        cr, [=](cairo_t* p) { roundedRectPath(p, x - 12, y - 14, 24, 28, 8); }, c.darker(0.1), 3);
}

void viking(cairo_t* cr) {
    for (double side : {-1.0, 1.0})
        paintShape(
            cr,
            [side](cairo_t* p) {
                // The horns come before the helmet so that the dome overlaps their lower inner
                // corners, which lie 66 from the centre where the dome is still about 77 wide.
                cairo_move_to(p, X + side * 66, kBrimY - 26);
                cairo_curve_to(p, X + side * 110, kBrimY - 40, X + side * 120, kBrimY - 90,
                               X + side * 104, kBrimY - 120);
                cairo_curve_to(p, X + side * 100, kBrimY - 84, X + side * 86, kBrimY - 60,
                               X + side * 58, kBrimY - 54);
                cairo_close_path(p);
            },
            kCream, 5);
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 84, 6, 90, 2); }, kSilver, 10);
    band(cr, 86, kBrimY - 8, 16, kBrown);
    // Seven rivets reach 66 to either side and sit on the brim line, the middle of a band running
    // from 8 above to 8 below.
    for (int i = -3; i <= 3; ++i)
        paintShape(
            cr, [i](cairo_t* p) { circlePath(p, X + i * 22, kBrimY, 3); }, kGold, 0, 1.5);
}

void propeller(cairo_t* cr) {
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 80, 4, 72, 2); }, kRed, 9);
    cairo_save(cr);
    cairo_new_path(cr);
    // Repeats the painted dome's numbers so that the panels are cut exactly to it. One clip serves
    // both panel colours and is dropped before the mast, which rises outside the dome.
    domePath(cr, 80, 4, 72, 2);
    cairo_clip(cr);
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 27, kBrimY + 10);
            // The panels meet 60 above the brim, beyond the dome's top at 53, and end 10 below it,
            // past the dome's base. The clip removes both overruns. At the bottom, yellow fills 27
            // on either side of the centre, red shows through up to 54 and blue takes the rest.
            cairo_line_to(p, X, kBrimY - 60);
            cairo_line_to(p, X + 27, kBrimY + 10);
            cairo_close_path(p);
        },
        kYellow, 0, 0);
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 90, kBrimY + 10);
            cairo_line_to(p, X, kBrimY - 60);
            cairo_line_to(p, X - 54, kBrimY + 10);
            cairo_close_path(p);
            cairo_move_to(p, X + 90, kBrimY + 10);
            cairo_line_to(p, X, kBrimY - 60);
            cairo_line_to(p, X + 54, kBrimY + 10);
            cairo_close_path(p);
        },
        kBlue, 0, 0);
    cairo_restore(cr);
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X, kBrimY - 54);
            cairo_line_to(p, X, kBrimY - 70);
        },
        5.0);
    for (double side : {-1.0, 1.0})
        paintShape(
            cr, [side](cairo_t* p) { ellipsePath(p, X + side * 28, kBrimY - 74, 28, 8); },
            side < 0 ? kGreen : kYellow, 0, kDetailWidth);
    paintShape(
        cr, [](cairo_t* p) { circlePath(p, X, kBrimY - 74, 6); }, kRed, 0, kDetailWidth);
}

void graduation(cairo_t* cr) {
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 64, kBrimY + 4);
            cairo_line_to(p, X - 60, kBrimY - 30);
            cairo_line_to(p, X + 60, kBrimY - 30);
            cairo_line_to(p, X + 64, kBrimY + 4);
            cairo_curve_to(p, X + 30, kBrimY + 10, X - 30, kBrimY + 10, X - 64, kBrimY + 4);
            cairo_close_path(p);
        },
        kBlack, 6);
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 110, kBrimY - 36);
            cairo_line_to(p, X, kBrimY - 66);
            cairo_line_to(p, X + 110, kBrimY - 36);
            cairo_line_to(p, X, kBrimY - 10);
            cairo_close_path(p);
        },
        kBlack.lighter(0.12), 4);
    strokeLine(
        cr,
        [](cairo_t* p) {
            // The cord starts at the centre of the board, halfway between its corners at 66 and 10
            // above the brim. It bends at X + 84, where the board's front edge is about 30 above
            // the brim, and so appears to hang over that edge.
            cairo_move_to(p, X, kBrimY - 38);
            cairo_line_to(p, X + 84, kBrimY - 30);
            cairo_line_to(p, X + 86, kBrimY + 10);
        },
        3.5, kGold);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X + 80, kBrimY + 6, 12, 22, 4); }, kGold, 0,
        kDetailWidth);
}

void tiara(cairo_t* cr) {
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 64, kBrimY + 4);
            cairo_curve_to(p, X - 40, kBrimY - 14, X - 24, kBrimY - 20, X, kBrimY - 50);
            cairo_curve_to(p, X + 24, kBrimY - 20, X + 40, kBrimY - 14, X + 64, kBrimY + 4);
            cairo_curve_to(p, X + 30, kBrimY - 6, X - 30, kBrimY - 6, X - 64, kBrimY + 4);
            cairo_close_path(p);
        },
        kSilver, 4);
    paintShape(
        cr, [](cairo_t* p) { ellipsePath(p, X, kBrimY - 26, 9, 12); }, kPink, 0, kDetailWidth);
    for (double side : {-1.0, 1.0})
        paintShape(
            cr, [side](cairo_t* p) { circlePath(p, X + side * 30, kBrimY - 10, 5); },
            Rgb::hex(0x8FD3F5), 0, kDetailWidth);
    glint(cr, X - 3, kBrimY - 30, 3);
}

void halo(cairo_t* cr) {
    // A dark stroke of 16 under a gold one of 9 on the same ellipse leaves a 3.5 outline along
    // both the inside and outside of the ring. Both ellipses must stay identical and in this
    // order.
    strokeLine(
        cr, [](cairo_t* p) { ellipsePath(p, X, kBrimY - 60, 62, 16); }, 16.0, kOutline);
    strokeLine(
        cr, [](cairo_t* p) { ellipsePath(p, X, kBrimY - 60, 62, 16); }, 9.0, kGold.lighter(0.2));
}

void hardHat(cairo_t* cr) {
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 100, kBrimY - 8, 200, 18, 9); }, kYellow, 4);
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 78, -4, 84, 2); }, kYellow, 9);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 12, kBrimY - 68, 24, 62, 8); },
        kYellow.lighter(0.3), 0, kDetailWidth);
}

void bucket(cairo_t* cr, const Rgb& c) {
    paintShape(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 106, kBrimY + 14);
            cairo_line_to(p, X - 74, kBrimY - 14);
            cairo_line_to(p, X + 74, kBrimY - 14);
            cairo_line_to(p, X + 106, kBrimY + 14);
            cairo_curve_to(p, X + 40, kBrimY + 24, X - 40, kBrimY + 24, X - 106, kBrimY + 14);
            cairo_close_path(p);
        },
        c, 4);
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 74, -10, 70, -4); }, c, 8);
    for (int i = 0; i < 4; ++i)
        paintShape(
            cr, [i](cairo_t* p) { circlePath(p, X - 44 + i * 30, kBrimY - 38 + (i % 2) * 10, 7); },
            kWhite.withAlpha(0.85), 0, 0);
}

void jester(cairo_t* cr) {
    const Rgb colours[3] = {kPurple, kYellow, kRed};
    // Tip offsets from (X, kBrimY), with negative y pointing up. The horns and the bells both read
    // this table, so a bell follows its horn when an entry changes.
    const double tips[3][2] = {{-108, -60}, {0, -118}, {108, -60}};
    for (int i = 0; i < 3; ++i) {
        const double tx = tips[i][0], ty = tips[i][1];
        paintShape(
            cr,
            [=](cairo_t* p) {
                // The bases are 46 wide and placed edge to edge: -70 to -24, -24 to 22, and 22 to
                // 68.
                cairo_move_to(p, X - 70 + i * 46, kBrimY);
                cairo_curve_to(p, X - 60 + i * 46, kBrimY - 50, X + tx * 0.6, kBrimY + ty * 0.7,
                               X + tx, kBrimY + ty);
                cairo_curve_to(p, X + tx * 0.5, kBrimY + ty * 0.4, X - 10 + i * 46, kBrimY - 30,
                               X - 24 + i * 46, kBrimY);
                cairo_close_path(p);
            },
            colours[i], 7);
    }
    // A separate loop keeps a later horn from being painted over an earlier bell.
    for (int i = 0; i < 3; ++i)
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, X + tips[i][0], kBrimY + tips[i][1], 10); }, kGold,
            3);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 84, kBrimY - 10, 168, 20, 10); },
        kPurple.darker(0.2), 3);
}

void sombrero(cairo_t* cr) {
    wideBrim(cr, Rgb::hex(0xE9C56A), kRed, 138, 48, 84, 12);
    for (int i = -4; i <= 4; ++i)
        paintShape(
            cr, [i](cairo_t* p) { circlePath(p, X + i * 28, kBrimY + 6 - std::abs(i) * 1.5, 4); },
            kGreen, 0, 1.5);
}

void sailor(cairo_t* cr) {
    paintShape(
        cr, [](cairo_t* p) { domePath(p, 82, 4, 46, -2); }, kWhite, 7);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, X - 86, kBrimY - 10, 172, 20, 10); }, kNavy, 3);
    paintShape(
        cr, [](cairo_t* p) { circlePath(p, X, kBrimY - 26, 8); }, kGold, 0, kDetailWidth);
}

void bunnyBand(cairo_t* cr) {
    // The same arc is stroked twice, 12 wide in the outline colour and then 6 wide in pink,
    // leaving a 3-unit border on both sides.
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 90, kBrimY + 12);
            cairo_curve_to(p, X - 60, kBrimY - 22, X + 60, kBrimY - 22, X + 90, kBrimY + 12);
        },
        12.0, kOutline);
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, X - 90, kBrimY + 12);
            cairo_curve_to(p, X - 60, kBrimY - 22, X + 60, kBrimY - 22, X + 90, kBrimY + 12);
        },
        6.0, kPink);
    for (double side : {-1.0, 1.0}) {
        // The state is restored after each ear. Otherwise the second ear would be placed relative
        // to the first one's moved and rotated axes.
        cairo_save(cr);
        cairo_translate(cr, X + side * 34, kBrimY - 14);
        // The sign of the angle makes both ears lean outwards by about 11 degrees, pivoting near
        // their base, which reaches 4 past the local origin.
        cairo_rotate(cr, side * 0.2);
        paintShape(
            cr, [](cairo_t* p) { ellipsePath(p, 0, -48, 17, 52); }, kWhite, 5);
        paintShape(
            cr, [](cairo_t* p) { ellipsePath(p, 0, -46, 8, 38); }, kPink.lighter(0.2), 0, 0);
        cairo_restore(cr);
    }
}

// Passes each lambda through std::function, so the differently typed lambdas in the list below all
// become Drawing values.
Drawing hat(std::function<void(cairo_t*)> f) {
    return f;
}

} // namespace

// Nothing is drawn here: the result is a list of callbacks that paint when invoked with a cairo
// context. A hat's position is its number, as noted beside the entries, so inserting or removing
// one in the middle renumbers those after it.
std::vector<Drawing> hatDrawings() {
    // These two colours are locals, so the entries using them capture by value. A reference would
    // dangle, since the callbacks run after this function has returned.
    const Rgb felt = Rgb::hex(0x4B3B6E), tan = Rgb::hex(0xC08A4E);
    return {
        hat([](cairo_t* cr) { topHat(cr, kBlack, kRed, 1.0); }),             // 0 top hat
        hat([](cairo_t* cr) { beanie(cr, kRed, true, true); }),              // 1 bobble beanie
        hat([](cairo_t* cr) { cap(cr, kBlue, kBlue.darker(0.15), -1); }),    // 2 baseball cap
        hat([](cairo_t* cr) { crown(cr, kGold, kRed, 4, 58); }),             // 3 gold crown
        hat([](cairo_t* cr) { cone(cr, kPink, kYellow, 110, 0.0, false); }), // 4 party hat
        hat([=](cairo_t* cr) {
            wideBrim(cr, tan, kBrown.darker(0.2), 118, 54, 66, 26);
        }),                                                               // 5 cowboy hat
        hat([](cairo_t* cr) { beret(cr, kRed.darker(0.1)); }),            // 6 beret
        hat([](cairo_t* cr) { chef(cr); }),                               // 7 chef's hat
        hat([](cairo_t* cr) { witch(cr, Rgb::hex(0x3F2E63), kOrange); }), // 8 witch's hat
        hat([](cairo_t* cr) { santa(cr); }), // 9 winter hat with a bobble tip
        hat([](cairo_t* cr) { cone(cr, kNavy, kYellow, 126, 0.08, true); }),  // 10 wizard's hat
        hat([](cairo_t* cr) { tricorn(cr); }),                                // 11 pirate hat
        hat([](cairo_t* cr) { flowerCrown(cr, kPink, kWhite); }),             // 12 flower crown
        hat([](cairo_t* cr) { bigBow(cr, kPink, true); }),                    // 13 big bow
        hat([](cairo_t* cr) { viking(cr); }),                                 // 14 horned helmet
        hat([](cairo_t* cr) { propeller(cr); }),                              // 15 propeller beanie
        hat([](cairo_t* cr) { sombrero(cr); }),                               // 16 sombrero
        hat([=](cairo_t* cr) { wideBrim(cr, felt, kBlack, 92, 50, 56, 6); }), // 17 fedora
        hat([](cairo_t* cr) {
            topHat(cr, kBrown.darker(0.3), kBrown.darker(0.5), 0.62);
        }),                                                         // 18 bowler-ish mini top hat
        hat([](cairo_t* cr) { graduation(cr); }),                   // 19 graduation cap
        hat([](cairo_t* cr) { tiara(cr); }),                        // 20 tiara
        hat([](cairo_t* cr) { halo(cr); }),                         // 21 halo
        hat([](cairo_t* cr) { hardHat(cr); }),                      // 22 hard hat
        hat([](cairo_t* cr) { bucket(cr, kTeal); }),                // 23 bucket hat
        hat([](cairo_t* cr) { jester(cr); }),                       // 24 jester's hat
        hat([](cairo_t* cr) { sailor(cr); }),                       // 25 sailor's cap
        hat([](cairo_t* cr) { beanie(cr, kGreen, false, false); }), // 26 green beanie
        hat([](cairo_t* cr) { bunnyBand(cr); }),                    // 27 bunny-ear band
        hat([](cairo_t* cr) { crown(cr, kSilver, kBlue, 3, 40); }), // 28 little silver crown
    };
}

} // namespace artgen
