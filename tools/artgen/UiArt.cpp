/*
 * Builds the lists of named pictures that make up a touch game's interface: buttons, speech
 * bubbles, scene backgrounds, panels and the home and splash images. A Piece holds a name, a
 * width, a height and a callback, and nothing is painted until that callback runs with a cairo
 * context, so the callbacks capture what they need by value. Icons are plain functions drawn in a
 * 100-unit box, which inBox maps onto a button, while scenes are layered from back to front with
 * later shapes covering earlier ones. Shapes are passed around as path functions that a helper may
 * run more than once. The one piece of shared state is the list of button languages, which has to
 * be set before navigationPieces is called, because the translated word buttons are built there.
 */
#include "UiArt.h"

#include "DefaultCat.h"

#include "Style.h"
#include "ui/Color.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// Everything here is drawn with the shared style of Style.h: bold dark outlines, flat colours
// with one soft shade towards the lower right, and rounded friendly shapes. Icons are drawn
// in a 100 x 100 design box and scaled to the button, so one drawing serves every size.

namespace artgen {
namespace {

using style::kOutline;

// Outline widths of the interface pieces. Buttons are small on a phone, so their contour is
// a little lighter than the cat's; icons inside them are lighter again.
constexpr double kPlateLine = 3.0;
// Measured in units of the finished picture, not of the design box; inBox converts it before an
// icon function sees it.
constexpr double kIconLine = 2.4;
constexpr double kBubbleLine = 4.0;

// The rounded face the button labels are set in.
constexpr const char* kLabelFace = "Comic Neue";
// The heavy display face of the game's name.
constexpr const char* kTitleFace = "Cherry Bomb";

using PathFn = std::function<void(cairo_t*)>;

// A small deterministic generator for scattered details (stars, snow, bubbles): the same
// seed always gives the same scene.
class Scatter {
  public:
    // The multiplication spreads small neighbouring seeds such as 3, 4 and 5 far apart, and the
    // added 1 keeps seed 0 from starting at state 0. Unsigned arithmetic wraps by definition, so
    // the overflow is intended and gives the same state on every platform.
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    // A number in [lo, hi).
    double next(double lo, double hi) {
        // One step of a linear congruential generator modulo 2^32. Each call moves the state on,
        // so the number and order of calls are part of a picture: one extra draw early in a scene
        // moves the details drawn after it.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the top 24 are used. Divided by 2^24
        // they give a value from 0 up to but not including 1; a shifted state of 8388608 is 0.5,
        // and next(20, 980) then returns 500.
        return lo + (hi - lo) * ((state_ >> 8) / double(1u << 24));
    }

  private:
    // The whole memory of the generator. A scene creates its own Scatter, so painting one scene
    // doesn't disturb the details of another.
    uint32_t state_;
};

// Adds a closed polygon through the given corners.
void polygonPath(cairo_t* cr, std::initializer_list<std::pair<double, double>> corners) {
    // Drops the current point, so that the first cairo_line_to below acts as a move. Without it
    // the polygon would be joined by a line to whatever the path held before.
    cairo_new_sub_path(cr);
    for (auto [x, y] : corners)
        cairo_line_to(cr, x, y);
    // Closing, rather than drawing a last line to the first corner, gives that corner a proper
    // line join when the contour is stroked.
    cairo_close_path(cr);
}

// --- text --------------------------------------------------------------------------------

// Sets `text` as paths, centred on (cx, cy) by its capital height, filled in `fill` over a
// dark outline; a label wider than maxW is set smaller until it fits.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxW,
           const Rgb& fill, double outline = 3.0, const char* face = kLabelFace) {
    // Font, font options, colour and line settings belong to the saved state and are put back at
    // the end. The path does not, which is why it is cleared separately before the text is added.
    cairo_save(cr);
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Metrics unhinted, so a word just at the limit is set at the same size at every density.
    cairo_font_options_t* options = cairo_font_options_create();
    // With unhinted metrics the advance grows in proportion to the font size, and the single
    // correction step below relies on that.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // One proportional step is enough to fit. A word that advances 200 units at size 24 with maxW
    // 150 is set at 24 * 150 / 200 = 18. The extents are then measured again, since the centring
    // below needs those of the final size. A word that already fits is not enlarged, and an empty
    // one has no advance and skips this.
    if (ext.x_advance > maxW) {
        size *= maxW / ext.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // The height of a capital H stands in for the height of the text, so words with and without
    // descenders share one baseline: "Gallery" sits no higher on its button than "Start".
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    cairo_new_path(cr);
    // Horizontally the inked box is centred: subtracting x_bearing puts the left edge of the ink,
    // not the pen position, at cx - width / 2. Vertically y_bearing is negative for a letter above
    // the baseline, so a capital 20 units high, with y_bearing -20, puts the baseline at cy + 10
    // and spans cy - 10 to cy + 10.
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - cap.y_bearing / 2);
    cairo_text_path(cr, text.c_str());
    // The stroke is centred on the letter contour and is twice the asked width. The fill that
    // follows covers the inner half, so `outline` units remain visible outside the letters and
    // their shapes stay full. An outline of 0 skips the stroke, as the sheen in title and the
    // letter in iconSpeech need.
    if (outline > 0) {
        setColor(cr, kOutline);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// --- plates: the backings of every button --------------------------------------------------

// A rounded plate with the shared shade and a glint at its upper left.
void plate(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& fill,
           double line = kPlateLine) {
    // Captures by value, so the shape can be replayed by paintShape however often it needs it. The
    // shade grows with the shorter side: a 55 x 55 plate gets 55 * 0.09, about 5 units.
    auto path = [=](cairo_t* c) { roundedRectPath(c, x, y, w, h, r); };
    paintShape(cr, path, fill, std::min(w, h) * 0.09, line);
    // A soft light band along the top edge makes the plate look pressable.
    cairo_save(cr);
    // The band starts 0.55 r in from both sides to stay clear of the rounded corners, so w has to
    // be larger than 1.1 r. Its radius is half its height, which makes it a pill: on a plate 55
    // high it is 8.8 high with a radius of 4.4. The lower limit of 2 keeps it visible on very low
    // plates.
    roundedRectPath(cr, x + r * 0.55, y + line * 0.9 + 1, w - r * 1.1, std::max(2.0, h * 0.16),
                    h * 0.08);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The round counterpart of plate. Shade and glint are fractions of the radius, so the 48-unit
// buttons and the small close button keep the same proportions.
void roundPlate(cairo_t* cr, double cx, double cy, double r, const Rgb& fill,
                double line = kPlateLine) {
    paintShape(
        cr, [=](cairo_t* c) { circlePath(c, cx, cy, r); }, fill, r * 0.16, line);
    glint(cr, cx - r * 0.45, cy - r * 0.5, r * 0.16, 0.6);
}

// --- icons, in a 100 x 100 design box --------------------------------------------------------

// Runs `draw` with the user space mapped so the 100 x 100 box lands on a size x size square
// centred at (cx, cy). The lambda receives the outline width in box units.
void inBox(cairo_t* cr, double cx, double cy, double size,
           const std::function<void(double)>& draw) {
    // The translation comes first, in units of the picture, and the scale second. In the other
    // order the offset would be scaled too, and the icon would land off centre.
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    cairo_scale(cr, size / 100.0, size / 100.0);
    // Dividing by the same scale cancels it, so the contour ends up kIconLine units wide whatever
    // the icon size. At size 46 the icon receives 2.4 * 100 / 46, about 5.2 box units, and after
    // scaling by 0.46 that is 2.4 again. The size must not be 0.
    draw(kIconLine * 100.0 / size);
    cairo_restore(cr);
}

// A thick outlined tube along a path: the outline stroked wide, the colour stroked narrower.
void tube(cairo_t* cr, const PathFn& path, double width, double lw, const Rgb& fill) {
    // Both strokes run over the complete path before anything else is drawn. Where parts of the
    // path cross, as in the bars of iconCross, the colour therefore covers the outline of both,
    // and no dark line is left inside the crossing.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, kOutline);
    // The extra 2 * lw shows as lw on either side once the narrower colour stroke lies on top. A
    // tube of width 17 with an lw of 5 is thus 27 units across, which matters when placing one
    // near the edge of the box.
    cairo_set_line_width(cr, width + 2 * lw);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Unions of round blobs (clouds, paint, bushes): every blob's outline first, then every fill,
// so only the contour of the whole is drawn.
void blobs(cairo_t* cr, const PathFn& path, const Rgb& fill, double lw,
           const Rgb& line = kOutline) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    // Stroked at double width because the fill then hides the inner half as well as the contours
    // that run inside the union. A width of 0 leaves a plain fill, used for shadows and for the
    // tip of the tail.
    if (lw > 0) {
        setColor(cr, line);
        cairo_set_line_width(cr, lw * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// The board comes first and the four dabs of paint on top of it, each with its own outline.
void iconPalette(cairo_t* cr, double lw) {
    auto board = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 50, 12);
        cairo_curve_to(c, 82, 12, 94, 34, 92, 52);
        cairo_curve_to(c, 90, 70, 76, 66, 70, 72);
        cairo_curve_to(c, 64, 80, 74, 88, 62, 90);
        cairo_curve_to(c, 30, 96, 8, 76, 8, 50);
        cairo_curve_to(c, 8, 28, 26, 12, 50, 12);
        cairo_close_path(c);
        circlePath(c, 30, 66, 8); // the thumb hole
    };
    cairo_save(cr);
    // With the even-odd rule the small circle inside the board counts as outside, which cuts the
    // hole and lets the plate show through. The rule is kept between save and restore so that it
    // doesn't affect the dabs drawn afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paintShape(cr, board, Rgb::hex(0xF2C98E), 5, lw);
    cairo_restore(cr);
    // Positions and colours are matched by index, so both arrays need the same four entries that
    // the loop runs over.
    const std::pair<double, double> spots[] = {{32, 34}, {54, 27}, {74, 38}, {52, 52}};
    const Rgb paints[] = {style::kRed, style::kYellow, style::kBlue, style::kFur};
    for (int i = 0; i < 4; ++i)
        paintShape(
            cr, [&](cairo_t* c) { circlePath(c, spots[i].first, spots[i].second, 9); }, paints[i],
            2, lw);
}

// The upper half of a cat head with ears: shared by the ears icon and the home pictures.
void iconEars(cairo_t* cr, double lw) {
    // The factor s is -1 or 1 and mirrors the ear about the middle line x = 50: the tip at 50 + s
    // * 38 lies at 12 for the left ear and at 88 for the right.
    auto ear = [](cairo_t* c, double s) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 50 + s * 10, 58);
        cairo_curve_to(c, 50 + s * 14, 36, 50 + s * 26, 18, 50 + s * 38, 10);
        cairo_curve_to(c, 50 + s * 44, 24, 50 + s * 46, 44, 50 + s * 42, 62);
        cairo_close_path(c);
    };
    for (double s : {-1.0, 1.0}) {
        paintShape(
            cr, [&](cairo_t* c) { ear(c, s); }, style::kFur, 4, lw);
        paintShape(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 50 + s * 18, 54);
                cairo_curve_to(c, 50 + s * 21, 40, 50 + s * 28, 28, 50 + s * 35, 22);
                cairo_curve_to(c, 50 + s * 38, 32, 50 + s * 39, 46, 50 + s * 37, 58);
                cairo_close_path(c);
            },
            style::kPink, 0, 0);
    }
    // Drawn after the ears, since the head has to cover their open lower ends. Its top edge at y =
    // 44 lies above the base of the ears at 58 to 62.
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 10, 92);
            cairo_curve_to(c, 10, 60, 28, 44, 50, 44);
            cairo_curve_to(c, 72, 44, 90, 60, 90, 92);
            cairo_close_path(c);
        },
        style::kFur, 5, lw);
}

// Built from back to front: head, muzzle, open mouth, nose, then the mouth lines and whiskers. The
// two cheeks go through blobs, so they merge into one muzzle without a line between them.
void iconMouth(cairo_t* cr, double lw) {
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 50, 50, 44, 38); }, style::kFur, 5, lw);
    blobs(
        cr,
        [](cairo_t* c) {
            circlePath(c, 37, 58, 16);
            circlePath(c, 63, 58, 16);
        },
        style::kCream, lw);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 50, 74, 9, 9); }, style::kRed.lighter(0.15), 0, lw);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 41, 40);
            cairo_line_to(c, 59, 40);
            cairo_line_to(c, 50, 50);
            cairo_close_path(c);
        },
        style::kPink.darker(0.1), 0, lw);
    // The first stroke runs from the lower point of the nose at (50, 50) to (50, 58), where both
    // curves of the lip meet. Moving the nose or the cheeks means moving these points too.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 50);
            cairo_line_to(c, 50, 58);
            cairo_move_to(c, 34, 58);
            cairo_curve_to(c, 38, 66, 48, 66, 50, 58);
            cairo_curve_to(c, 52, 66, 62, 66, 66, 58);
        },
        lw);
    strokeLine(
        cr,
        [](cairo_t* c) {
            // The factor s mirrors the whiskers about x = 50, so that the outer ends lie at 2 and
            // 98, just inside the design box.
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(c, 50 + s * 22, 52);
                cairo_line_to(c, 50 + s * 48, 46);
                cairo_move_to(c, 50 + s * 22, 60);
                cairo_line_to(c, 50 + s * 48, 62);
            }
        },
        lw * 0.8);
}

// Iris and pupil are shifted 3 units to the right in both eyes instead of being mirrored. Both
// eyes therefore look the same way, where a mirrored shift would make them squint or drift apart.
void iconEyes(cairo_t* cr, double lw) {
    for (double x : {28.0, 72.0}) {
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, 50, 20, 26); }, style::kWhite, 0, lw);
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x + 3, 53, 14, 19); }, style::kGreen, 3, 0);
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x + 3, 54, 6, 14); }, style::kBlack, 0, 0);
        glint(cr, x - 2, 43, 5, 0.95);
    }
}

void iconChest(cairo_t* cr, double lw) {
    // A small sitting cat whose cream bib with a heart is the point of the picture.
    for (double sgn : {-1.0, 1.0})
        paintShape(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 50 + sgn * 8, 20);
                cairo_line_to(c, 50 + sgn * 20, 4);
                cairo_line_to(c, 50 + sgn * 23, 26);
                cairo_close_path(c);
            },
            style::kFur, 0, lw);
    // The body comes after the ears and before the head, so the head overlaps both the base of the
    // ears and the top of the body. The bib and its heart follow last, over the body.
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 50, 72, 34, 26); }, style::kFur, 5, lw);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 50, 30, 22, 19); }, style::kFur, 4, lw);
    for (double sgn : {-1.0, 1.0})
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, 50 + sgn * 8, 29, 3.2); }, kOutline, 0, 0);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 50, 50);
            cairo_curve_to(c, 66, 52, 70, 76, 62, 94);
            cairo_line_to(c, 38, 94);
            cairo_curve_to(c, 30, 76, 34, 52, 50, 50);
            cairo_close_path(c);
        },
        style::kCream, 3, lw);
    paintShape(
        cr, [](cairo_t* c) { heartPath(c, 50, 71, 18); }, style::kPink, 0, lw * 0.8);
}

void iconTail(cairo_t* cr, double lw) {
    // A fluffy tail curling up from the lower left: a chain of puffs along a curve, thin at
    // the root and full at the tip, with a cream tip.
    auto at = [](double t) {
        // Control points of a cubic Bezier curve: it starts at the root (12, 88), is pulled right
        // and then up, and ends at the tip (64, 18). The curve is evaluated by hand because single
        // points on it are needed for the puffs and the stripes.
        const double p[4][2] = {{12, 88}, {78, 96}, {86, 44}, {64, 18}};
        double u = 1 - t;
        double x = u * u * u * p[0][0] + 3 * u * u * t * p[1][0] + 3 * u * t * t * p[2][0] +
                   t * t * t * p[3][0];
        double y = u * u * u * p[0][1] + 3 * u * u * t * p[1][1] + 3 * u * t * t * p[2][1] +
                   t * t * t * p[3][1];
        return std::pair{x, y};
    };
    // Adds those of 25 evenly spaced puffs whose position t lies within [from, to]. The radius 7 +
    // 8 * t grows from 7 at the root to 15 at the tip; `inset` makes the puffs smaller, so a
    // second coat can stay inside the first.
    auto puffs = [&](double from, double to, cairo_t* c, double inset = 0) {
        for (int i = 0; i <= 24; ++i) {
            double t = i / 24.0;
            if (t < from || t > to) continue;
            auto [x, y] = at(t);
            circlePath(c, x, y, 7 + 8 * t - inset);
        }
    };
    blobs(
        cr, [&](cairo_t* c) { puffs(0, 1, c); }, style::kFur, lw);
    // Only the steps 23/24 and 24/24 are at or above 0.93, so the tip consists of two puffs. The
    // inset of 3 leaves a rim of fur colour around the cream, and the width of 0 avoids a second
    // outline.
    blobs(
        cr, [&](cairo_t* c) { puffs(0.93, 1, c, 3); }, style::kCream, 0);
    strokeLine(
        cr,
        [&](cairo_t* c) {
            for (double t : {0.35, 0.55, 0.72}) {
                // Two points 0.02 apart give the direction of the curve, and (-dy, dx) / n is the
                // unit vector across it. The stripe reaches r to both sides, 80% of the puff
                // radius, so it stops short of the contour: at t = 0.55 the puff measures 11.4 and
                // the stripe 9.12 from the centre line. The samples stay below 1 with the step
                // added, and the points differ, so n is not 0.
                auto [x, y] = at(t);
                auto [x2, y2] = at(t + 0.02);
                double dx = x2 - x, dy = y2 - y, n = std::hypot(dx, dy), r = (7 + 8 * t) * 0.8;
                cairo_move_to(c, x - dy / n * r, y + dx / n * r);
                cairo_line_to(c, x + dy / n * r, y - dx / n * r);
            }
        },
        lw * 1.2, style::kFurShade.darker(0.15));
}

// Brim, crown, band and star are layered in that order. The crown reaches down over the brim,
// which hides the back half of the brim's upper edge, and the band follows the slant of the crown.
void iconHat(cairo_t* cr, double lw) {
    const Rgb felt = style::kPurple.darker(0.25);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 50, 80, 44, 12); }, felt, 3, lw);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 24, 78);
            cairo_line_to(c, 28, 18);
            cairo_curve_to(c, 40, 12, 60, 12, 72, 18);
            cairo_line_to(c, 76, 78);
            cairo_curve_to(c, 60, 86, 40, 86, 24, 78);
            cairo_close_path(c);
        },
        felt, 5, lw);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 26, 56);
            cairo_curve_to(c, 40, 62, 60, 62, 74, 56);
            cairo_line_to(c, 75, 70);
            cairo_curve_to(c, 60, 76, 40, 76, 25, 70);
            cairo_close_path(c);
        },
        style::kRed, 0, lw);
    paintShape(
        cr, [](cairo_t* c) { starPath(c, 62, 66, 7, 3); }, style::kYellow, 0, lw * 0.7);
}

void iconTattoo(cairo_t* cr, double lw) {
    paintShape(
        cr, [](cairo_t* c) { heartPath(c, 50, 46, 72); }, style::kRed, 5, lw);
    // A ribbon banner across the heart, the classic tattoo motif.
    paintShape(
        cr,
        [](cairo_t* c) {
            // The notches at (86, 60) and (14, 60) lie 6 units inside the corners above and below
            // them, which gives the ribbon its forked ends. Both long edges bend upwards by the
            // same amount, so the ribbon keeps its width of 20.
            cairo_move_to(c, 8, 50);
            cairo_curve_to(c, 30, 44, 70, 44, 92, 50);
            cairo_line_to(c, 86, 60);
            cairo_line_to(c, 92, 70);
            cairo_curve_to(c, 70, 64, 30, 64, 8, 70);
            cairo_line_to(c, 14, 60);
            cairo_close_path(c);
        },
        style::kBlue.lighter(0.25), 2, lw);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 34, 58);
            cairo_line_to(c, 66, 58);
        },
        lw * 0.9, style::kBlue.darker(0.45));
}

void iconCollar(cairo_t* cr, double lw) {
    cairo_save(cr);
    // Two ellipses in one path leave a ring under the even-odd rule. The inner one sits 4 units
    // higher, which makes the band 14 thick in front (from 50 to 64) and only 6 at the back (from
    // 16 to 22), as if seen from above.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paintShape(
        cr,
        [](cairo_t* c) {
            ellipsePath(c, 50, 40, 42, 24);
            ellipsePath(c, 50, 36, 31, 14);
        },
        style::kRed, 3, lw);
    cairo_restore(cr);
    // Studs on the band.
    for (double x : {20.0, 35.0, 65.0, 80.0}) {
        // Height of the front arc at x, from the equation of an ellipse with half axes 42 and 20
        // around (50, 40). For x = 20 the root is 0.7 and y is 54. The max keeps the argument of
        // the root from going below 0 should a stud be placed outside the band. The studs leave
        // out the middle, where the bell hangs.
        double y = 40 + 20 * std::sqrt(std::max(0.0, 1 - std::pow((x - 50) / 42, 2)));
        glint(cr, x, y - 3, 3, 0.9);
    }
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 50, 74, 17); }, style::kGold, 4, lw);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 36, 72);
            cairo_line_to(c, 64, 72);
        },
        lw);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 50, 81, 3.5); }, kOutline, 0, 0);
    glint(cr, 43, 66, 4);
}

void iconSunglasses(cairo_t* cr, double lw) {
    // The arms and the bridge are stroked before the lenses, whose outlines then cover the ends of
    // the lines.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 8, 38);
            cairo_line_to(c, 5, 33);
            cairo_move_to(c, 92, 38);
            cairo_line_to(c, 95, 33);
            cairo_move_to(c, 42, 42);
            cairo_curve_to(c, 46, 36, 54, 36, 58, 42);
        },
        lw * 1.6);
    for (double x : {26.0, 74.0}) {
        paintShape(
            cr, [=](cairo_t* c) { roundedRectPath(c, x - 20, 32, 40, 34, 14); }, style::kBlack, 4,
            lw);
        // A translucent slanted patch on the upper left of the lens, the same on both sides
        // because the light comes from one direction. It is filled without an outline.
        cairo_save(cr);
        cairo_move_to(cr, x - 12, 38);
        cairo_line_to(cr, x - 4, 38);
        cairo_line_to(cr, x - 14, 56);
        cairo_line_to(cr, x - 18, 50);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void iconShoes(cairo_t* cr, double lw) {
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 10, 72);
            cairo_curve_to(c, 8, 54, 14, 40, 22, 30);
            cairo_line_to(c, 46, 32);
            cairo_curve_to(c, 50, 46, 62, 52, 80, 56);
            cairo_curve_to(c, 94, 60, 96, 70, 92, 74);
            cairo_close_path(c);
        },
        style::kBlue, 4, lw);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 6, 70, 90, 14, 7); }, style::kWhite, 2, lw);
    strokeLine(
        cr,
        [](cairo_t* c) {
            // Three laces, each 9 units further right and 5 lower than the one before, following
            // the slope of the instep: the first starts at (32, 40), the last at (50, 50).
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(c, 32 + i * 9, 40 + i * 5);
                cairo_line_to(c, 42 + i * 9, 36 + i * 5);
            }
        },
        lw, style::kWhite);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 20, 48, 6); }, style::kYellow, 0, lw * 0.8);
}

void iconLandscape(cairo_t* cr, double lw) {
    auto frame = [](cairo_t* c) { roundedRectPath(c, 6, 14, 88, 72, 12); };
    // Sky, sun and hill are drawn larger than the frame and cut by this clip, so their edges need
    // no fitting. The frame is outlined only after the clip is released, since otherwise the outer
    // half of its stroke would be cut away.
    cairo_save(cr);
    cairo_new_path(cr);
    frame(cr);
    cairo_clip(cr);
    setColor(cr, Rgb::hex(0x9ED8F5));
    cairo_paint(cr);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 72, 34, 10); }, style::kYellow, 0, lw * 0.7);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 0, 70);
            cairo_curve_to(c, 20, 46, 40, 46, 60, 66);
            cairo_curve_to(c, 72, 56, 88, 54, 100, 62);
            cairo_line_to(c, 100, 100);
            cairo_line_to(c, 0, 100);
            cairo_close_path(c);
        },
        style::kGreen, 4, lw * 0.8);
    cairo_restore(cr);
    cairo_new_path(cr);
    frame(cr);
    outlinePreserve(cr, lw);
    cairo_new_path(cr);
}

void iconSpeech(cairo_t* cr, double lw) {
    paintShape(
        cr,
        [](cairo_t* c) {
            roundedRectPath(c, 8, 12, 84, 62, 18);
            cairo_move_to(c, 24, 70);
            cairo_line_to(c, 18, 94);
            cairo_line_to(c, 44, 72);
        },
        style::kWhite, 0, 0);
    // One contour for box and tail.
    cairo_new_path(cr);
    // Starts where the tail leaves the lower edge, goes to its tip and back up, then runs
    // clockwise through the four corners. Cairo joins the end of one arc to the start of the next
    // with a straight line, which forms the sides, and closing the path draws the rest of the
    // lower edge from (74, 74) to (44, 74).
    cairo_move_to(cr, 44, 74);
    cairo_line_to(cr, 18, 94);
    cairo_line_to(cr, 26, 74);
    cairo_arc(cr, 26, 56, 18, M_PI / 2, M_PI);
    cairo_arc(cr, 26, 30, 18, M_PI, 1.5 * M_PI);
    cairo_arc(cr, 74, 30, 18, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, 74, 56, 18, 0, M_PI / 2);
    cairo_close_path(cr);
    setColor(cr, style::kWhite);
    cairo_fill_preserve(cr);
    outlinePreserve(cr, lw);
    cairo_new_path(cr);
    label(cr, "T", 50, 43, 50, 60, style::kRed, 0, kTitleFace);
}

void iconCamera(cairo_t* cr, double lw) {
    // The hump on top comes before the body, which overlaps it from y = 28 and hides its lower
    // edge. The lens is then stacked from the outside in, with the glint last.
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 30, 18, 28, 16, 4); }, style::kSilver.darker(0.2),
        0, lw);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 6, 28, 88, 58, 12); }, style::kSilver, 5, lw);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 50, 57, 22); }, style::kBlack, 0, lw);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 50, 57, 13); }, style::kBlue.darker(0.2), 3, 0);
    glint(cr, 44, 51, 5);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 74, 36, 12, 8, 3); }, style::kYellow, 0, lw * 0.7);
}

void iconArrow(cairo_t* cr, double lw, bool right) {
    cairo_save(cr);
    if (!right) {
        // Mirrors the box in itself: x becomes 100 - x, so the tip at 90 moves to 10 and the icon
        // stays centred. The translation has to come before the flip, or the drawing would end up
        // left of the box.
        cairo_translate(cr, 100, 0);
        cairo_scale(cr, -1, 1);
    }
    paintShape(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{12, 38}, {50, 38}, {50, 16}, {90, 50}, {50, 84}, {50, 62}, {12, 62}});
        },
        style::kWhite, 0, lw);
    cairo_restore(cr);
}

void iconSpeaker(cairo_t* cr, double lw) {
    paintShape(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{12, 38}, {30, 38}, {54, 16}, {54, 84}, {30, 62}, {12, 62}});
        },
        style::kWhite, 0, lw);
    strokeLine(
        cr,
        [](cairo_t* c) {
            // Without a new sub path cairo_arc would draw a line from the end of the previous arc
            // to the start of this one, and the two sound waves would be joined. The same holds
            // for the second pass below.
            cairo_new_sub_path(c);
            cairo_arc(c, 56, 50, 16, -0.8, 0.8);
            cairo_new_sub_path(c);
            cairo_arc(c, 56, 50, 30, -0.8, 0.8);
        },
        lw * 2.6);
    // The same two arcs again in white and thinner. From a dark stroke of 2.6 lw this covers the
    // middle 1.0 lw, leaving 0.8 lw of outline along either side; the two passes have to keep
    // identical arcs.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 56, 50, 16, -0.8, 0.8);
            cairo_new_sub_path(c);
            cairo_arc(c, 56, 50, 30, -0.8, 0.8);
        },
        lw * 1.0, style::kWhite);
}

// Stems and beam are one polygon, drawn first so that the two heads cover the lower ends of the
// stems. The right edges of the heads, at 30 + 14 = 44 and 66 + 14 = 80, line up with the right
// edges of the stems.
void iconNote(cairo_t* cr, double lw) {
    paintShape(
        cr,
        [](cairo_t* c) {
            polygonPath(
                c,
                {{36, 72}, {36, 20}, {80, 10}, {80, 64}, {72, 64}, {72, 28}, {44, 34}, {44, 72}});
        },
        style::kWhite, 0, lw);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 30, 74, 14, 11); }, style::kWhite, 0, lw);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 66, 66, 14, 11); }, style::kWhite, 0, lw);
}

// The "off" mark over a sound icon: a red bar from upper left to lower right.
void strikeThrough(cairo_t* cr, double lw) {
    tube(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 14, 14);
            cairo_line_to(c, 86, 86);
        },
        10, lw, style::kRed);
}

void iconReset(cairo_t* cr, double lw) {
    auto arc = [](cairo_t* c) {
        cairo_new_sub_path(c);
        // Angles grow clockwise on the screen, since y points down. The arc runs for 1.7 pi, or
        // 306 degrees, and leaves a gap of 54 degrees at the top, where the arrow head points.
        cairo_arc(c, 50, 52, 28, -0.25 * M_PI, 1.45 * M_PI);
    };
    tube(cr, arc, 11, lw, style::kWhite);
    paintShape(
        cr,
        [](cairo_t* c) {
            // The same angle as the start of the arc, so the head sits on that end, at about
            // (69.8, 32.2), and covers its round cap. If the arc starts elsewhere this value has
            // to follow.
            double a = -0.25 * M_PI;
            double x = 50 + 28 * std::cos(a), y = 52 + 28 * std::sin(a);
            cairo_move_to(c, x - 20, y - 6);
            cairo_line_to(c, x + 14, y - 16);
            cairo_line_to(c, x + 6, y + 18);
            cairo_close_path(c);
        },
        style::kWhite, 0, lw);
}

// A hooked arrow: a half turn over the top ending in a head that points back down, to the
// left for a step back and to the right for a step again.
void iconTurnArrow(cairo_t* cr, double lw, bool forward) {
    cairo_save(cr);
    if (forward) {
        cairo_translate(cr, 100, 0);
        cairo_scale(cr, -1, 1);
    }
    auto hook = [](cairo_t* c) {
        cairo_new_sub_path(c);
        // From the left end of the circle at (30, 58) over the top to about (68, 77) on the right.
        // The head drawn afterwards is centred at x = 29 and covers the left end; mirrored for a
        // step again, it lies at x = 71.
        cairo_arc(c, 54, 58, 24, 1.0 * M_PI, 2.3 * M_PI);
    };
    tube(cr, hook, 11, lw, style::kWhite);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 12, 50);
            cairo_line_to(c, 46, 50);
            cairo_line_to(c, 29, 76);
            cairo_close_path(c);
        },
        style::kWhite, 0, lw);
    cairo_restore(cr);
}

void iconUndo(cairo_t* cr, double lw) {
    iconTurnArrow(cr, lw, false);
}
void iconRedo(cairo_t* cr, double lw) {
    iconTurnArrow(cr, lw, true);
}

// A die showing five: a random look.
void iconDie(cairo_t* cr, double lw) {
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 16, 16, 68, 68, 14); }, style::kWhite, 5, lw);
    for (auto [x, y] : {std::pair{34.0, 34.0}, std::pair{66.0, 34.0}, std::pair{50.0, 50.0},
                        std::pair{34.0, 66.0}, std::pair{66.0, 66.0}})
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, x, y, 7); }, style::kOutline, 0, 0);
}

// A padlock, shut: its shackle over a gold body with a keyhole.
void iconPadlock(cairo_t* cr, double lw) {
    // The shackle is drawn first, with its legs running down to y = 50, so the body, which starts
    // at 44, hides their ends. The half circle from pi to 2 pi goes over the top and meets both
    // legs at y = 36.
    tube(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 30, 50);
            cairo_line_to(c, 30, 36);
            cairo_arc(c, 50, 36, 20, M_PI, 2 * M_PI);
            cairo_line_to(c, 70, 50);
        },
        11, lw, Rgb::hex(0xC9CED6));
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 16, 44, 68, 48, 10); }, style::kGold, 6, lw);
    paintShape(
        cr,
        [](cairo_t* c) {
            circlePath(c, 50, 62, 7);
            cairo_move_to(c, 46, 64);
            cairo_line_to(c, 54, 64);
            cairo_line_to(c, 52, 80);
            cairo_line_to(c, 48, 80);
            cairo_close_path(c);
        },
        style::kOutline, 0, 0);
}

// A pencil, point down to the left: dress this cat again.
void iconPencil(cairo_t* cr, double lw) {
    cairo_save(cr);
    // The pencil is drawn upright around the origin, and the origin is then placed at the middle
    // of the box. Turned by 45 degrees clockwise, the point at (0, 36) lands at about (24.5,
    // 75.5), to the lower left. The outline width is unaffected by the turn.
    cairo_translate(cr, 50, 50);
    cairo_rotate(cr, M_PI / 4);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, -11, -40, 22, 52, 4); }, style::kYellow, 0, lw);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, -11, -44, 22, 12, 4); }, style::kPink, 0, lw);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, -11, 12);
            cairo_line_to(c, 11, 12);
            cairo_line_to(c, 0, 36);
            cairo_close_path(c);
        },
        Rgb::hex(0xF3D6B0), 0, lw);
    cairo_restore(cr);
}

void iconHeart(cairo_t* cr, double lw) {
    paintShape(
        cr, [](cairo_t* c) { heartPath(c, 50, 52, 74); }, style::kWhite, 0, lw);
}

// A generic "share" glyph: three dots joined by two lines.
void iconShare(cairo_t* cr, double lw) {
    auto links = [](cairo_t* c) {
        cairo_move_to(c, 70, 26);
        cairo_line_to(c, 32, 50);
        cairo_line_to(c, 70, 74);
    };
    // The lines go first and the dots afterwards at the same three points. With a radius of 13 the
    // dots cover the round ends of the 8-unit lines.
    tube(cr, links, 8, lw, style::kWhite);
    for (auto [x, y] : {std::pair{70.0, 26.0}, std::pair{32.0, 50.0}, std::pair{70.0, 74.0}})
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, x, y, 13); }, style::kWhite, 0, lw);
}

void iconEnvelope(cairo_t* cr, double lw) {
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 10, 22, 80, 56, 8); }, style::kWhite, 4, lw);
    // The upper two lines form the flap, meeting at (50, 56); the lower two stop close to it
    // instead of meeting, which makes the flap appear to lie in front.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 14, 28);
            cairo_line_to(c, 50, 56);
            cairo_line_to(c, 86, 28);
            cairo_move_to(c, 14, 74);
            cairo_line_to(c, 40, 50);
            cairo_move_to(c, 86, 74);
            cairo_line_to(c, 60, 50);
        },
        lw);
}

// The handle and the bin come before the lid, which spans y = 18 to 32 and so covers the handle's
// lower edge at 22 and the bin's upper edge at 30.
void iconBin(cairo_t* cr, double lw) {
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 38, 10, 24, 12, 4); }, style::kWhite, 0, lw);
    paintShape(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{22, 30}, {78, 30}, {72, 90}, {28, 90}});
        },
        style::kWhite, 4, lw);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 14, 18, 72, 14, 5); }, style::kWhite, 0, lw);
    strokeLine(
        cr,
        [](cairo_t* c) {
            for (double x : {40.0, 50.0, 60.0}) {
                cairo_move_to(c, x, 42);
                cairo_line_to(c, x, 80);
            }
        },
        lw);
}

void iconCross(cairo_t* cr, double lw, const Rgb& fill) {
    // Both bars belong to one path, so tube draws them as one shape with no outline across the
    // middle. The fill is a parameter because the grey cross and the white one on the red buttons
    // share this drawing.
    auto bars = [](cairo_t* c) {
        cairo_move_to(c, 24, 24);
        cairo_line_to(c, 76, 76);
        cairo_move_to(c, 76, 24);
        cairo_line_to(c, 24, 76);
    };
    tube(cr, bars, 17, lw, fill);
}

// --- navigation pieces ------------------------------------------------------------------------

using IconFn = void (*)(cairo_t*, double);

// One row per category button. Each row gives two pieces, a chosen and an unchosen one, so adding
// a category here is enough for navigationPieces to produce both.
struct Category {
    const char* name; // the middle of the region name: btn<name>On / btn<name>Off
    IconFn icon;
};

// The order only sets the order of the pieces in the returned list; the buttons are told apart by
// name.
constexpr Category kCategories[] = {
    {"Cat", iconPalette},   {"Ears", iconEars},
    {"Mouth", iconMouth},   {"Eye", iconEyes},
    {"Chest", iconChest},   {"Tail", iconTail},
    {"Hat", iconHat},       {"Tattoo", iconTattoo},
    {"Collar", iconCollar}, {"Sunglasses", iconSunglasses},
    {"Shoes", iconShoes},   {"Background", iconLandscape},
};

// The unchosen plate is pale, so the icon's colours carry the button and the yellow of the chosen
// one stands out beside it.
const Rgb kPlateOff = Rgb::hex(0xE9E1F2);
const Rgb kPlateOn = style::kYellow;

Piece categoryButton(const Category& cat, bool on) {
    Piece p{std::string("btn") + cat.name + (on ? "On" : "Off"), 62, on ? 64 : 62, {}};
    // The pointer is copied into the callback, so the stored piece doesn't depend on the reference
    // passed in.
    IconFn icon = cat.icon;
    p.draw = [icon, on](cairo_t* cr) {
        if (on) {
            // A warm glow around a bright plate that stands 2 pixels taller: the chosen category.
            roundedRectPath(cr, 0, 0, 62, 64, 18);
            cairo_set_source_rgba(cr, 1.0, 0.93, 0.55, 0.75);
            cairo_fill(cr);
            plate(cr, 3.5, 3, 55, 58, 14, kPlateOn);
            // Chosen, the icon is set at 46 units on a plate 58 high; unchosen, at 43 on one 55
            // high. In both cases its centre lies half a unit above the middle of the plate. The
            // inner callback may capture by reference because inBox runs it at once, while the
            // outer one is kept and captures by value.
            inBox(cr, 31, 31.5, 46, [&](double lw) { icon(cr, lw); });
        } else {
            plate(cr, 3.5, 3.5, 55, 55, 14, kPlateOff);
            inBox(cr, 31, 30.5, 43, [&](double lw) { icon(cr, lw); });
        }
    };
    return p;
}

// A plate button with an icon in the middle.
Piece iconButton(const std::string& name, int w, int h, const Rgb& fill, IconFn icon,
                 double iconSize) {
    // The plate leaves 2 units free around it for its outline, and its corner radius is 28% of the
    // shorter side, so 62 x 62 gives a plate of 58 x 58 with a radius of about 17.4. Width and
    // height are divided by 2.0 to keep half units for odd sizes.
    return {name, w, h, [=](cairo_t* cr) {
                plate(cr, 2, 2, w - 4, h - 4, std::min(w, h) * 0.28, fill);
                inBox(cr, w / 2.0, h / 2.0 - 0.5, iconSize, [&](double lw) { icon(cr, lw); });
            }};
}

// A round button (the 48 x 48 family) with an icon.
Piece roundButton(const std::string& name, int size, const Rgb& fill,
                  const std::function<void(cairo_t*, double)>& icon, double iconSize) {
    // The icon arrives as a std::function rather than a plain pointer, so a button can combine
    // drawings, as the "off" sound buttons do. Capturing by value copies it and keeps it alive for
    // as long as the piece. A size of 48 gives a plate of radius 22, with 2 units left for the
    // outline.
    return {name, size, size, [=](cairo_t* cr) {
                roundPlate(cr, size / 2.0, size / 2.0, size / 2.0 - 2, fill);
                inBox(cr, size / 2.0, size / 2.0, iconSize, [&](double lw) { icon(cr, lw); });
            }};
}

// A pill with a word on it: the home and pop-up buttons.
Piece wordButton(const std::string& name, int w, int h, const Rgb& fill, const std::string& word,
                 double fontSize) {
    // The word is copied into the callback, which matters because a translated word is a temporary
    // that is gone before the piece is drawn.
    return {name, w, h, [=](cairo_t* cr) {
                // A radius of half the plate's height makes the ends full half circles: a button
                // 60 high gets a plate 55 high with a radius of 27.5.
                plate(cr, 2, 2, w - 4, h - 5, (h - 5) / 2.0, fill);
                // The 30 units kept free across the width hold the text away from the round ends.
                // A button of 118 leaves 88 for the word, and a longer translation is set smaller
                // by label instead of running over.
                label(cr, word, w / 2.0, h / 2.0 - 1.5, fontSize, w - 30, style::kWhite, 2.6);
            }};
}

// --- speech bubbles -----------------------------------------------------------------------------

// Paints a bubble contour white with a faint cool shade and the bold outline.
void bubbleShape(cairo_t* cr, const PathFn& path) {
    paintShape(cr, path, style::kWhite.mix(Rgb::hex(0xEEF3FA), 0.0), 6, kBubbleLine);
}

Piece bubbleRound() {
    return {"bubble1", 190, 173, [](cairo_t* cr) {
                bubbleShape(cr, [](cairo_t* c) {
                    const double cx = 98, cy = 78, rx = 88, ry = 72;
                    // The ellipse, leaving a gap at its lower left where the tail starts.
                    cairo_save(c);
                    // A unit circle under this scale becomes the 88 x 72 ellipse. The points are
                    // transformed as they are added, so restoring the matrix keeps the shape, and
                    // the tail point below is given in plain picture units. Were the scale still
                    // in force at the stroke, the outline would be distorted as well.
                    cairo_translate(c, cx, cy);
                    cairo_scale(c, rx, ry);
                    cairo_new_sub_path(c);
                    // The arc covers 1.86 pi, leaving open the part between 0.52 pi and 0.66 pi.
                    // That is the stretch from about (92, 150) to (56, 141), which becomes the
                    // base of the tail once the line to the tip is drawn and the path is closed.
                    cairo_arc(c, 0, 0, 1, 0.66 * M_PI, 2.52 * M_PI);
                    cairo_restore(c);
                    cairo_line_to(c, 10, 166);
                    cairo_close_path(c);
                });
            }};
}

Piece bubbleCloud() {
    return {
        "bubble2", 210, 197, [](cairo_t* cr) {
            // The puffs lie on an ellipse; the stroke-then-fill of all of them gives one cloud.
            auto cloud = [](cairo_t* c) {
                const double cx = 106, cy = 80, rx = 66, ry = 40;
                // Puffs of 30 and 26 alternate so the edge looks uneven. As 11 is odd, the first
                // and the last puff, which are neighbours, are both large, and this breaks the
                // regular pattern once.
                const int n = 11;
                for (int i = 0; i < n; ++i) {
                    double a = 2 * M_PI * i / n;
                    double r = (i % 2 == 0) ? 30 : 26;
                    circlePath(c, cx + rx * std::cos(a), cy + ry * std::sin(a), r);
                }
                // Fills the middle, which the puffs around the edge may not reach. It is 6 units
                // larger than the ellipse the puffs lie on, so it stays hidden behind them.
                ellipsePath(c, cx, cy, rx + 6, ry + 6);
            };
            cairo_save(cr);
            // The shade is the same cloud moved 6 units down and right, filled without an outline.
            // The white cloud has to follow it, so that only what sticks out at the lower right
            // remains visible.
            cairo_translate(cr, 6, 6);
            blobs(cr, cloud, Rgb::hex(0xE4EAF3), 0);
            cairo_restore(cr);
            blobs(cr, cloud, style::kWhite, kBubbleLine);
            // The trail of small puffs down towards the speaker.
            for (auto [x, y, r] : {std::tuple{44.0, 158.0, 12.0}, std::tuple{22.0, 182.0, 7.5}}) {
                paintShape(
                    cr, [=](cairo_t* c) { circlePath(c, x, y, r); }, style::kWhite, 3,
                    kBubbleLine * 0.8);
            }
        }};
}

Piece bubbleRect() {
    return {"bubble3", 208, 177, [](cairo_t* cr) {
                bubbleShape(cr, [](cairo_t* c) {
                    const double x = 4, y = 4, w = 198, h = 138, r = 26;
                    cairo_new_sub_path(c);
                    // The tail goes from (62, 142) to its tip and back to (32, 142), just right of
                    // x = 30 where the lower left corner begins. A base further left would run
                    // into the corner's arc, and the contour would double back on itself. Closing
                    // the path supplies the rest of the lower edge.
                    cairo_move_to(c, 62, y + h);
                    cairo_line_to(c, 14, 171);
                    cairo_line_to(c, 32, y + h);
                    cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
                    cairo_arc(c, x + r, y + r, r, M_PI, 1.5 * M_PI);
                    cairo_arc(c, x + w - r, y + r, r, 1.5 * M_PI, 2 * M_PI);
                    cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
                    cairo_close_path(c);
                });
            }};
}

Piece bubbleBurst() {
    return {"bubble4", 246, 223, [](cairo_t* cr) {
                bubbleShape(cr, [](cairo_t* c) {
                    const double cx = 128, cy = 100, rx = 112, ry = 90;
                    const int tips = 18;
                    cairo_new_sub_path(c);
                    // Twice as many points as tips: even steps are tips, odd ones valleys at 80%
                    // of the radius.
                    for (int i = 0; i < tips * 2; ++i) {
                        double a = M_PI * i / tips;
                        bool tip = i % 2 == 0;
                        // The tips reach 100%, 94% or 88% of the radius, depending on the
                        // remainder of i * 7 by 3: i = 2 gives 14 % 3 = 2 and thus 0.88, i = 4
                        // gives 0.94 and i = 6 gives 1. The pattern is fixed, so the bubble looks
                        // the same on every run.
                        double k = tip ? 1.0 : 0.8;
                        // Irregular tips look shouted rather than stamped.
                        if (tip) k -= 0.06 * ((i * 7) % 3);
                        double x = cx + rx * k * std::cos(a), y = cy + ry * k * std::sin(a);
                        // Step 14 lies at 140 degrees, which is to the lower left because y points
                        // down. The index belongs to 18 tips; with another count the tail has to
                        // move to another even step, since odd ones are valleys.
                        if (i == 14) { // the tip at the lower left becomes the tail
                            x = 6;
                            y = 218;
                        }
                        if (i == 0)
                            cairo_move_to(c, x, y);
                        else
                            cairo_line_to(c, x, y);
                    }
                    cairo_close_path(c);
                });
            }};
}

Piece categoryPanel() {
    return {"categoryPanel", 70, 383, [](cairo_t* cr) {
                auto strip = [](cairo_t* c) { roundedRectPath(c, 2.5, 2.5, 65, 378, 24); };
                cairo_save(cr);
                strip(cr);
                // Fill and line are both translucent, so the scene stays visible through the
                // strip. The fill keeps the path for the stroke that follows it.
                cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, kOutline.r, kOutline.g, kOutline.b, 0.75);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                // An inner light rim, like the edge of frosted glass.
                roundedRectPath(cr, 7, 7, 56, 369, 20);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                cairo_restore(cr);
            }};
}

// --- scene backgrounds -----------------------------------------------------------------------
//
// The scenes are 1000 x 600 (5:3, the phone's shape; a tablet shows them scaled). The cat
// stands in the middle left, so the left two thirds stay calm and the eye-catchers sit at the
// right and at the edges; the floor or ground, where the shoes rest, fills the lower third.

constexpr int kSceneW = 1000;
// Sizes of the picture in drawing units. Scenes use x and y directly in these units, so changing
// either constant doesn't rescale what is drawn.
constexpr int kSceneH = 600;
constexpr double kSceneLine = 3.0;
// Scenery outlines are the same dark brown, but softer, so the cat in front keeps the
// strongest contour.
const Rgb kSceneOutline = kOutline.withAlpha(0.45);

void scenery(cairo_t* cr, const PathFn& path, const Rgb& fill, double shade = 8,
             double line = kSceneLine) {
    // Called with a line width of 0, because the contour is added separately below in the softer,
    // translucent colour. The path function runs again for that, so it must produce the same shape
    // each time: random positions have to be fixed before it is called, not drawn inside it.
    paintShape(cr, path, fill, shade, 0);
    if (line > 0) {
        cairo_save(cr);
        cairo_new_path(cr);
        path(cr);
        outlinePreserve(cr, line, kSceneOutline);
        cairo_new_path(cr);
        cairo_restore(cr);
    }
}

// Fills a band across the whole scene width, fading from `top` at y0 to `bottom` at y1. Nothing is
// painted outside the band, so a scene whose sky ends at 420 needs its ground to begin at or above
// that height, or a strip would stay empty.
void vertical(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_save(cr);
    cairo_rectangle(cr, 0, y0, kSceneW, y1 - y0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_restore(cr);
    // The context let go of its own reference when the state was restored, so this releases the
    // last one created here.
    cairo_pattern_destroy(g);
}

// A ground that starts at y with a gentle wave and runs to the bottom.
void ground(cairo_t* cr, double y, double wave, const Rgb& fill, double line = kSceneLine) {
    scenery(
        cr,
        [=](cairo_t* c) {
            // The shape runs 10 units past the left, right and lower edges of the scene. Its
            // outline follows the whole contour, and this puts all but the wavy upper edge outside
            // the picture.
            cairo_move_to(c, -10, y);
            cairo_curve_to(c, 250, y - wave, 600, y + wave, 1010, y - wave * 0.5);
            cairo_line_to(c, 1010, 610);
            cairo_line_to(c, -10, 610);
            cairo_close_path(c);
        },
        fill, 0, line);
}

void cloud(cairo_t* cr, double x, double y, double s, const Rgb& fill = style::kWhite) {
    blobs(
        cr,
        [=](cairo_t* c) {
            // Three puffs over a rounded bar that gives the cloud a flat underside. The factor s
            // scales the shape and its spacing but not the outline, which stays 2.5 units, so near
            // and far clouds match in line.
            circlePath(c, x, y, 26 * s);
            circlePath(c, x + 30 * s, y - 14 * s, 30 * s);
            circlePath(c, x + 62 * s, y, 24 * s);
            roundedRectPath(c, x - 10 * s, y - 4 * s, 86 * s, 26 * s, 13 * s);
        },
        fill, 2.5, kSceneOutline);
}

void hills(cairo_t* cr, double y, double amp, double period, double phase, const Rgb& fill) {
    scenery(
        cr,
        [=](cairo_t* c) {
            // The sine is shifted into the range 0 to 1, so the crest lies at y - amp and the
            // valley at y. For the garden, with y 330, amp 60, period 520 and phase 100, crests at
            // 270 fall at x = 30 and x = 550. A larger phase moves the hills to the left, and the
            // period must not be 0. Steps of 10 units are short enough to look smooth.
            cairo_move_to(c, -10, 610);
            for (double x = -10; x <= 1010; x += 10)
                cairo_line_to(c, x,
                              y - amp * (0.5 + 0.5 * std::sin((x + phase) * 2 * M_PI / period)));
            cairo_line_to(c, 1010, 610);
            cairo_close_path(c);
        },
        fill, 0, 2.5);
}

void sun(cairo_t* cr, double x, double y, double r) {
    cairo_save(cr);
    // The halo, half as wide again as the disc, comes first, so the disc itself keeps its full
    // colour.
    circlePath(cr, x, y, r * 1.5);
    cairo_set_source_rgba(cr, 1, 0.95, 0.6, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    scenery(
        cr, [=](cairo_t* c) { circlePath(c, x, y, r); }, style::kYellow, r * 0.12);
}

// A round-crowned tree; the crown is a union of puffs.
void roundTree(cairo_t* cr, double x, double baseY, double s, const Rgb& leaves) {
    scenery(
        cr,
        [=](cairo_t* c) {
            // The trunk ends 130 s above the ground, inside the crown, whose lowest puff reaches
            // down to 90 s. The crown therefore hides the trunk's upper edge and has to be drawn
            // second.
            cairo_move_to(c, x - 12 * s, baseY);
            cairo_curve_to(c, x - 8 * s, baseY - 60 * s, x - 10 * s, baseY - 100 * s, x - 8 * s,
                           baseY - 130 * s);
            cairo_line_to(c, x + 8 * s, baseY - 130 * s);
            cairo_curve_to(c, x + 10 * s, baseY - 100 * s, x + 8 * s, baseY - 60 * s, x + 12 * s,
                           baseY);
            cairo_close_path(c);
        },
        style::kBrown, 4 * s);
    blobs(
        cr,
        [=](cairo_t* c) {
            circlePath(c, x, baseY - 190 * s, 55 * s);
            circlePath(c, x - 48 * s, baseY - 150 * s, 45 * s);
            circlePath(c, x + 48 * s, baseY - 150 * s, 47 * s);
            circlePath(c, x, baseY - 135 * s, 45 * s);
        },
        leaves, kSceneLine, kSceneOutline);
    for (auto [dx, dy] : {std::pair{-20.0, -205.0}, std::pair{-55.0, -165.0}})
        glint(cr, x + dx * s, baseY + dy * s, 9 * s, 0.25);
}

// A pine with snow (or without) on its layers.
void pine(cairo_t* cr, double x, double baseY, double s, const Rgb& needles, bool snowy) {
    scenery(
        cr, [=](cairo_t* c) { cairo_rectangle(c, x - 9 * s, baseY - 30 * s, 18 * s, 32 * s); },
        style::kBrown, 3);
    // The layers go from top to bottom, each lying over the lower edge of the one above. They
    // start 45 s apart and are about 85 s high, so they overlap by some 40 s, and their half
    // widths grow from 46 to 64 and 82. The trunk drawn before them shows only below the last
    // layer.
    for (int i = 0; i < 3; ++i) {
        double top = baseY - 190 * s + i * 45 * s, w = (46 + i * 18) * s;
        scenery(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x, top);
                cairo_line_to(c, x + w, top + 85 * s);
                cairo_curve_to(c, x + w * 0.4, top + 95 * s, x - w * 0.4, top + 95 * s, x - w,
                               top + 85 * s);
                cairo_close_path(c);
            },
            needles, 6 * s);
        // The snow is added right after its own layer, before the next one is drawn, so the lower
        // layers can cover it where they overlap.
        if (snowy)
            scenery(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x, top + 1);
                    cairo_line_to(c, x + w * 0.4, top + 34 * s);
                    cairo_curve_to(c, x + w * 0.2, top + 42 * s, x, top + 30 * s, x - w * 0.15,
                                   top + 40 * s);
                    cairo_curve_to(c, x - w * 0.3, top + 44 * s, x - w * 0.4, top + 34 * s,
                                   x - w * 0.42, top + 34 * s);
                    cairo_close_path(c);
                },
                style::kWhite, 0, 2);
    }
}

void flower(cairo_t* cr, double x, double y, double s, const Rgb& petals) {
    // Stem, petals and centre are drawn in this order, so the petals hide the upper end of the
    // stem and the centre hides the place where the petals meet.
    strokeLine(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, x, y);
            cairo_line_to(c, x, y + 30 * s);
        },
        4 * s, style::kGreen.darker(0.3));
    blobs(
        cr,
        [=](cairo_t* c) {
            for (int i = 0; i < 5; ++i) {
                // Five petals 72 degrees apart, beginning with the one that points straight up.
                double a = i * 2 * M_PI / 5 - M_PI / 2;
                circlePath(c, x + 9 * s * std::cos(a), y + 9 * s * std::sin(a), 7 * s);
            }
        },
        petals, 2, kSceneOutline);
    scenery(
        cr, [=](cairo_t* c) { circlePath(c, x, y, 5 * s); }, style::kYellow, 0, 2);
}

Piece scene(int index, std::function<void(cairo_t*)> draw) {
    // The index becomes part of the name, so index 3 yields "background3". The callback is moved
    // into the piece.
    return {"background" + std::to_string(index), kSceneW, kSceneH, std::move(draw)};
}

// Painted from back to front: wall, window, curtains, picture, floor, rug, plant. The floor starts
// at y = 410 and covers the lower end of the panelling, which runs on to that height.
void cosyRoom(cairo_t* cr) {
    const Rgb wall = Rgb::hex(0xF4D9BC);
    setColor(cr, wall);
    cairo_paint(cr);
    // Soft wallpaper stripes and a row of small hearts.
    for (int x = 0; x < kSceneW; x += 60) {
        cairo_rectangle(cr, x, 0, 24, 400);
        setColor(cr, wall.lighter(0.3));
        cairo_fill(cr);
    }
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 330, 1020, 80); }, Rgb::hex(0xD9A77E), 0);
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 322, 1020, 14); }, Rgb::hex(0xB9825A), 0);
    // Window with curtains on the right.
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 650, 60, 250, 220, 10); }, Rgb::hex(0xFFFFFF), 0);
    // The glass lies 14 units inside the frame on every side. The view needs this clip, since the
    // sky is filled across the full scene width and the hills run down to y = 610.
    cairo_save(cr);
    roundedRectPath(cr, 664, 74, 222, 192, 6);
    cairo_clip(cr);
    vertical(cr, 74, 266, Rgb::hex(0x8FCDF0), Rgb::hex(0xD8F0FB));
    cloud(cr, 700, 150, 0.8);
    hills(cr, 250, 30, 300, 40, style::kGreen.lighter(0.3));
    cairo_restore(cr);
    // The bars cross at (775, 170), the middle of the glass. They are drawn after the clip is
    // released, over the view.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 775, 74);
            cairo_line_to(c, 775, 266);
            cairo_move_to(c, 664, 170);
            cairo_line_to(c, 886, 170);
        },
        8, style::kWhite);
    for (double sgn : {-1.0, 1.0}) {
        // Centre line of each curtain: 640 covers the left side of the window and 910 the right.
        // Both sides are drawn with the same path, and sgn only shifts the narrow part in the
        // middle. The rail comes later, so it hides the upper hems.
        double x = sgn < 0 ? 640 : 910;
        scenery(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x - 30, 40);
                cairo_line_to(c, x + 30, 40);
                cairo_curve_to(c, x + 10 + sgn * 20, 150, x + 30, 250, x + 34, 310);
                cairo_line_to(c, x - 34, 310);
                cairo_curve_to(c, x - 30, 250, x - 10 + sgn * 20, 150, x - 30, 40);
                cairo_close_path(c);
            },
            Rgb::hex(0xE98F8F), 8);
    }
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 590, 30, 380, 16, 8); }, style::kBrown, 0);
    // A framed picture of a fish on the left wall, kept small.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 50, 90, 120, 96); }, Rgb::hex(0xC98A4B), 4);
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 64, 104, 92, 68); }, Rgb::hex(0xBFE3F2), 0, 2);
    scenery(
        cr,
        [](cairo_t* c) {
            ellipsePath(c, 106, 138, 22, 13);
            cairo_move_to(c, 126, 138);
            cairo_line_to(c, 142, 126);
            cairo_line_to(c, 142, 150);
            cairo_close_path(c);
        },
        style::kOrange, 0, 2);
    // Wooden floor with planks.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 410, 1020, 200); }, Rgb::hex(0xC48A5A), 0);
    for (int i = 0; i < 5; ++i) {
        // The spacing grows towards the viewer: the lines lie at 410, 454, 506 and 566, with gaps
        // of 44, 52 and 60, which makes the floor recede. The fifth, at 634, falls below the
        // picture.
        double y = 410 + 40 * i + 4 * i * i;
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 0, y);
                cairo_line_to(c, 1000, y);
            },
            2, kSceneOutline.withAlpha(0.25));
    }
    // A round rug where the cat stands.
    scenery(
        cr, [](cairo_t* c) { ellipsePath(c, 360, 505, 290, 58); }, Rgb::hex(0xB8657A), 6);
    scenery(
        cr, [](cairo_t* c) { ellipsePath(c, 360, 505, 240, 42); }, Rgb::hex(0xD78A98), 0, 2);
    // A potted plant in the right corner.
    blobs(
        cr,
        [](cairo_t* c) {
            for (int i = 0; i < 7; ++i) {
                // Seven leaves fan out over the upper half circle, from pi on the left over the
                // top to 2 pi on the right, in steps of 30 degrees. The pot is drawn after them
                // and covers their lower ends.
                double a = M_PI + i * M_PI / 6;
                ellipsePath(c, 880 + 60 * std::cos(a), 380 + 70 * std::sin(a), 22, 30);
            }
            ellipsePath(c, 880, 345, 56, 50);
        },
        style::kGreen.darker(0.1), 2.5, kSceneOutline);
    scenery(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{830, 380}, {930, 380}, {915, 470}, {845, 470}});
        },
        style::kOrange.darker(0.1), 8);
}

void garden(cairo_t* cr) {
    // The sky reaches down to 420 although the lawn begins around 410, so no gap opens under the
    // wave of the lawn's edge.
    vertical(cr, 0, 420, Rgb::hex(0x7EC6EE), Rgb::hex(0xD6EFFA));
    sun(cr, 860, 90, 48);
    cloud(cr, 120, 90, 1.0);
    cloud(cr, 560, 60, 0.8);
    hills(cr, 330, 60, 520, 100, Rgb::hex(0xA8D98A));
    // A white picket fence.
    for (int x = -20; x < 1020; x += 46)
        scenery(
            cr,
            [=](cairo_t* c) {
                // A pale 32 wide with a pointed top. With a step of 46 there are 14 units between
                // neighbours, and the first starts at -20, so the row runs off both sides of the
                // picture. The rail drawn after the loop lies in front of the pales, and the lawn
                // later hides their feet.
                cairo_move_to(c, x, 420);
                cairo_line_to(c, x, 318);
                cairo_line_to(c, x + 16, 300);
                cairo_line_to(c, x + 32, 318);
                cairo_line_to(c, x + 32, 420);
                cairo_close_path(c);
            },
            Rgb::hex(0xFFFBF2), 4, 2.5);
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 340, 1020, 14); }, Rgb::hex(0xF1E8D8), 0, 2.5);
    roundTree(cr, 880, 430, 1.1, Rgb::hex(0x5DB15A));
    ground(cr, 410, 14, Rgb::hex(0x7CC766));
    for (int i = 0; i < 6; ++i)
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 0, 450 + i * 28);
                cairo_line_to(c, 1000, 450 + i * 28);
            },
            10, Rgb::hex(0x8AD174).withAlpha(0.5));
    Scatter sc(11);
    const Rgb colours[] = {style::kPink, style::kWhite, style::kYellow,
                           style::kPurple.lighter(0.3)};
    for (int i = 0; i < 7; ++i)
        flower(cr, 700 + i * 45 + sc.next(-8, 8), 470 + sc.next(-15, 40), 1.0, colours[i % 4]);
    for (int i = 0; i < 3; ++i)
        flower(cr, 30 + i * 40, 520 + sc.next(-10, 20), 0.9, colours[(i + 1) % 4]);
}

// Sky, sea and sand overlap: the sky runs to 320 behind a sea that begins at 300, and the sea to
// 440 behind sand that begins around 420. No seam can show between them.
void beach(cairo_t* cr) {
    vertical(cr, 0, 320, Rgb::hex(0x6FC3F0), Rgb::hex(0xCDEFFB));
    sun(cr, 820, 100, 56);
    cloud(cr, 200, 80, 0.9);
    // The sea, with soft wave lines.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 300, 1020, 140); }, Rgb::hex(0x3FA9D8), 0);
    for (int row = 0; row < 3; ++row)
        strokeLine(
            cr,
            [=](cairo_t* c) {
                // Each row is a chain of humps 40 units long, 26 humps from one side to the other,
                // with the control points 6 above the row. A curve begins where the last one
                // ended, so the line is unbroken.
                double y = 322 + row * 30;
                cairo_move_to(c, 0, y);
                for (double x = 0; x <= 1000; x += 40)
                    cairo_curve_to(c, x + 10, y - 6, x + 30, y - 6, x + 40, y);
            },
            3, Rgb::hex(0xBFEAF7).withAlpha(0.7));
    // A sailing boat far out.
    scenery(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{610, 300}, {680, 300}, {668, 314}, {622, 314}});
        },
        style::kRed, 0, 2);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 645, 296);
            cairo_line_to(c, 645, 240);
            cairo_line_to(c, 676, 294);
            cairo_close_path(c);
        },
        style::kWhite, 0, 2);
    ground(cr, 420, 18, Rgb::hex(0xF3DCA6));
    // Foam where the sea meets the sand.
    strokeLine(
        cr,
        [](cairo_t* c) {
            // The same curve as the edge of the sand drawn just before, moved up by 6 units: 420,
            // 402, 438 and 411 become 414, 396, 432 and 405. If the height or the wave of the sand
            // changes, these numbers have to change with it.
            cairo_move_to(c, -10, 414);
            cairo_curve_to(c, 250, 396, 600, 432, 1010, 405);
        },
        8, style::kWhite.withAlpha(0.8));
    // A striped umbrella and a starfish on the right.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 820, 500);
            cairo_line_to(c, 850, 250);
        },
        8, kSceneOutline);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 720, 290);
            cairo_curve_to(c, 740, 200, 900, 190, 980, 260);
            cairo_curve_to(c, 900, 250, 800, 260, 720, 290);
            cairo_close_path(c);
        },
        style::kRed, 6);
    // The canopy's path is repeated here as a clip, so the white stripes can be simple slabs that
    // are taller than the canopy. It has to match the red shape above, or the stripes would spill
    // over its edge or stop short of it.
    cairo_save(cr);
    cairo_move_to(cr, 720, 290);
    cairo_curve_to(cr, 740, 200, 900, 190, 980, 260);
    cairo_curve_to(cr, 900, 250, 800, 260, 720, 290);
    cairo_clip(cr);
    for (int i = 0; i < 3; ++i) {
        // Three stripes starting at x = 760, 830 and 900, each about 30 to 35 units wide, with red
        // left between them.
        cairo_move_to(cr, 760 + i * 70, 180);
        cairo_line_to(cr, 795 + i * 70, 180);
        cairo_line_to(cr, 790 + i * 70, 300);
        cairo_line_to(cr, 760 + i * 70, 300);
        cairo_close_path(cr);
        setColor(cr, style::kWhite);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    scenery(
        cr, [](cairo_t* c) { starPath(c, 900, 520, 30, 14); }, style::kOrange, 4);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 60, 540);
            cairo_curve_to(c, 60, 500, 120, 500, 120, 540);
            cairo_close_path(c);
        },
        style::kPink.lighter(0.3), 3, 2.5);
}

void snow(cairo_t* cr) {
    vertical(cr, 0, 420, Rgb::hex(0xA9CFEA), Rgb::hex(0xE8F3FA));
    // Distant mountains with snowy tops.
    scenery(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{-10, 380},
                            {150, 200},
                            {300, 330},
                            {480, 160},
                            {700, 360},
                            {850, 230},
                            {1010, 350},
                            {1010, 420},
                            {-10, 420}});
        },
        Rgb::hex(0x9DB4D6), 0, 2.5);
    // These three points are the peaks of the mountain outline above. The caps are drawn relative
    // to them, so a peak that moves in one list has to move in the other.
    for (auto [x, y] : {std::pair{150.0, 200.0}, std::pair{480.0, 160.0}, std::pair{850.0, 230.0}})
        scenery(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x, y);
                cairo_line_to(c, x + 50, y + 46);
                cairo_line_to(c, x + 22, y + 36);
                cairo_line_to(c, x, y + 50);
                cairo_line_to(c, x - 24, y + 36);
                cairo_line_to(c, x - 48, y + 46);
                cairo_close_path(c);
            },
            style::kWhite, 0, 2);
    // The trees stand with their feet between 440 and 450, and the snow that begins around 415 is
    // drawn after them, so they appear to grow out of it.
    pine(cr, 760, 440, 1.0, Rgb::hex(0x3F8F6B), true);
    pine(cr, 900, 450, 1.25, Rgb::hex(0x357F5E), true);
    pine(cr, 40, 440, 0.9, Rgb::hex(0x3F8F6B), true);
    ground(cr, 415, 16, Rgb::hex(0xF7FBFF));
    // A little snowman at the right edge.
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 640, 500, 42); }, style::kWhite, 6);
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 640, 432, 30); }, style::kWhite, 5);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 640, 434);
            cairo_line_to(c, 670, 440);
            cairo_line_to(c, 640, 442);
            cairo_close_path(c);
        },
        style::kOrange, 0, 2);
    for (double dx : {-10.0, 10.0})
        scenery(
            cr, [=](cairo_t* c) { circlePath(c, 640 + dx, 424, 3.5); }, kOutline, 0, 0);
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 610, 452, 60, 12, 6); }, style::kRed, 0, 2);
    Scatter sc(3);
    for (int i = 0; i < 70; ++i) {
        // The three draws happen in this order for every flake, so the scene is reproducible.
        // Changing the count adds or removes flakes at the end and leaves the earlier ones where
        // they were.
        double x = sc.next(0, 1000), y = sc.next(0, 600), r = sc.next(2, 5);
        circlePath(cr, x, y, r);
    }
    // The flakes form one path with one fill, so where two overlap the white is not laid on twice.
    // Coming last, they fall in front of everything, the snowman included.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_fill(cr);
}

void space(cairo_t* cr) {
    vertical(cr, 0, 600, Rgb::hex(0x1C1F4A), Rgb::hex(0x3B3275));
    Scatter sc(7);
    // Stars are kept above y = 430, where the moon's ground begins, so none are wasted behind it.
    for (int i = 0; i < 90; ++i) {
        double x = sc.next(0, 1000), y = sc.next(0, 430), r = sc.next(1, 2.6);
        circlePath(cr, x, y, r);
    }
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.85);
    cairo_fill(cr);
    // The position is drawn from the generator in the capture list, once per star. scenery runs
    // the path function more than once, for the fill and for the outline, and a draw inside the
    // function body would put the two in different places.
    for (int i = 0; i < 8; ++i)
        scenery(
            cr,
            [&, x = sc.next(20, 980), y = sc.next(20, 380)](cairo_t* c) {
                starPath(c, x, y, 9, 4);
            },
            style::kYellow, 0, 2);
    // A ringed planet and a small moon at the top right.
    cairo_save(cr);
    // The planet is drawn around its own centre, so one turn of -0.3 radians, about 17 degrees
    // anticlockwise, tilts the disc's stripes and the ring together.
    cairo_translate(cr, 820, 150);
    cairo_rotate(cr, -0.3);
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 0, 0, 70); }, Rgb::hex(0xF2A65A), 12);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, -66, -16);
            cairo_curve_to(c, -20, -4, 20, -4, 66, -16);
            cairo_move_to(c, -60, 26);
            cairo_curve_to(c, -20, 38, 20, 38, 60, 26);
        },
        8, Rgb::hex(0xE0884A));
    // Leaves only the band between the two ellipses: 34 units wide at the sides, from 86 to 120,
    // and 10 in front, from 16 to 26. The restore that follows brings the normal fill rule back.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    scenery(
        cr,
        [](cairo_t* c) {
            ellipsePath(c, 0, 0, 120, 26);
            ellipsePath(c, 0, 0, 86, 16);
        },
        Rgb::hex(0xC7B8F0), 0, 2.5);
    cairo_restore(cr);
    // Put the front of the planet back over its ring.
    cairo_save(cr);
    cairo_translate(cr, 820, 150);
    cairo_rotate(cr, -0.3);
    cairo_rectangle(cr, -90, 0, 180, 90);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    scenery(
        cr,
        [](cairo_t* c) {
            ellipsePath(c, 0, 0, 120, 26);
            ellipsePath(c, 0, 0, 86, 16);
        },
        Rgb::hex(0xC7B8F0), 0, 2.5);
    cairo_restore(cr);
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 120, 90, 30); }, Rgb::hex(0xDDE3F0), 5);
    // Moon ground with craters.
    ground(cr, 430, 24, Rgb::hex(0xA9A3C4));
    // Centre and half width of the craters. The height is 28% of the width, so a crater of 60 is
    // 16.8 high, which makes the round holes look seen at a low angle.
    for (auto [x, y, rx] : {std::tuple{120.0, 520.0, 60.0}, std::tuple{640.0, 480.0, 44.0},
                            std::tuple{860.0, 550.0, 70.0}, std::tuple{420.0, 570.0, 36.0}})
        scenery(
            cr, [=](cairo_t* c) { ellipsePath(c, x, y, rx, rx * 0.28); }, Rgb::hex(0x8E87AD), 0,
            2.5);
}

void cityNight(cairo_t* cr) {
    vertical(cr, 0, 440, Rgb::hex(0x202A5C), Rgb::hex(0x5B4B8A));
    Scatter sc(5);
    for (int i = 0; i < 40; ++i) {
        circlePath(cr, sc.next(0, 1000), sc.next(0, 220), sc.next(1, 2.2));
    }
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.8);
    cairo_fill(cr);
    // A crescent moon: a disc with a bite taken out, the bite's edge outlined too.
    cairo_push_group(cr);
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 160, 90, 42); }, Rgb::hex(0xFFF1B0), 0, 2.5);
    // With this operator the shape's colour doesn't matter, only its opacity: painted at full
    // alpha, it clears the layer inside the circle.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    circlePath(cr, 184, 74, 36);
    cairo_fill(cr);
    // Back to normal painting before the bite's edge is drawn, since the line would otherwise
    // erase as well. The clip to the moon's disc keeps the part of the circle that lies outside
    // the moon from being outlined on the sky.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_save(cr);
    circlePath(cr, 160, 90, 42);
    cairo_clip(cr);
    circlePath(cr, 184, 74, 36);
    outlinePreserve(cr, 2.5, kSceneOutline);
    cairo_new_path(cr);
    cairo_restore(cr);
    // Ends the layer and makes it the source, and the paint that follows lays the finished
    // crescent over the stars.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    // Two rows of buildings: the far row dark, the near one with lit windows.
    const double far[][3] = {{-10, 150, 260}, {130, 110, 200}, {230, 140, 290},
                             {360, 100, 230}, {450, 130, 180}, {570, 120, 260},
                             {680, 150, 210}, {820, 120, 280}, {930, 90, 230}};
    // Each row holds left edge, width and upper edge. The buildings run down to y = 440, behind
    // the pavement that starts at 430.
    for (auto& b : far)
        scenery(
            cr, [&](cairo_t* c) { cairo_rectangle(c, b[0], b[2], b[1], 440 - b[2]); },
            Rgb::hex(0x3A3F78), 0, 2);
    // The same three values per building. The near row leaves the stretch from 110 to 620 open, so
    // only the far row stands behind the cat.
    const double nearRow[][3] = {
        {-10, 120, 300}, {620, 120, 250}, {750, 110, 320}, {870, 140, 270}};
    for (auto& b : nearRow) {
        scenery(
            cr, [&](cairo_t* c) { cairo_rectangle(c, b[0], b[2], b[1], 440 - b[2]); },
            Rgb::hex(0x4B4F90), 6, 2.5);
        // Windows are 16 x 20 on a grid of 30 x 36, starting 16 in from the left and 20 below the
        // roof. A building 120 wide at x = 620 gets columns at 636, 666 and 696. The pavement
        // covers whatever the lowest row extends beyond 430.
        for (double y = b[2] + 20; y < 420; y += 36)
            for (double x = b[0] + 16; x < b[0] + b[1] - 20; x += 30) {
                // Lights about six windows in ten. Every window takes one number from the
                // generator, so altering the size of one building changes which windows are lit in
                // the buildings after it.
                bool lit = sc.next(0, 1) < 0.6;
                cairo_rectangle(cr, x, y, 16, 20);
                setColor(cr, lit ? Rgb::hex(0xFFD97A) : Rgb::hex(0x343870));
                cairo_fill(cr);
            }
    }
    // Pavement and kerb.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 430, 1020, 190); }, Rgb::hex(0x7E7A99), 0);
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 430, 1020, 16); }, Rgb::hex(0x9D99B5), 0, 2.5);
    for (int x = 60; x < 1000; x += 160)
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x, 446);
                cairo_line_to(c, x - 40, 600);
            },
            2, kSceneOutline.withAlpha(0.25));
    // A street lamp with a warm glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(700, 228, 10, 700, 228, 90);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.88, 0.45, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.88, 0.45, 0);
    cairo_save(cr);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(glow);
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 693, 240, 14, 210); }, Rgb::hex(0x2E325E), 0);
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 680, 210, 40, 34, 10); }, Rgb::hex(0xFFE38A), 0);
}

void forest(cairo_t* cr) {
    // The layers go from pale to dark: far trunks, far leaves, hills, near trunks, near leaves,
    // ground. The colours get stronger towards the viewer, which gives the wood its depth.
    vertical(cr, 0, 420, Rgb::hex(0xBFE6C8), Rgb::hex(0xE7F5DF));
    // Far trunks, pale.
    for (int i = 0; i < 9; ++i) {
        double x = 40 + i * 115;
        scenery(
            cr, [=](cairo_t* c) { cairo_rectangle(c, x, 0, 26, 420); }, Rgb::hex(0xA8C7A6), 0, 2);
    }
    blobs(
        cr,
        [](cairo_t* c) {
            // Twelve crowns 95 apart with a radius of 90 overlap well and run past the right edge.
            // Every second one hangs 30 lower, which keeps the lower edge uneven.
            for (int i = 0; i < 12; ++i)
                circlePath(c, i * 95, 30 + (i % 2) * 30, 90);
        },
        Rgb::hex(0x7DBE78), kSceneLine, kSceneOutline);
    hills(cr, 390, 40, 400, 0, Rgb::hex(0x8FCB7C));
    // Near trunks at the edges.
    for (double x : {-20.0, 880.0})
        scenery(
            cr,
            [=](cairo_t* c) {
                // The same trunk at both edges, flaring towards the root. At x = -20 its left part
                // lies outside the picture. The roots reach to 470 and disappear behind the
                // ground, which begins around 425.
                cairo_move_to(c, x, -10);
                cairo_line_to(c, x + 90, -10);
                cairo_curve_to(c, x + 80, 200, x + 90, 380, x + 120, 470);
                cairo_line_to(c, x - 30, 470);
                cairo_curve_to(c, x, 380, x + 10, 200, x, -10);
                cairo_close_path(c);
            },
            Rgb::hex(0x8E6248), 14);
    blobs(
        cr,
        [](cairo_t* c) {
            for (int i = 0; i < 6; ++i) {
                circlePath(c, 820 + i * 40, 20 + (i % 2) * 40, 70);
                circlePath(c, -60 + i * 30, 10 + (i % 2) * 30, 60);
            }
        },
        Rgb::hex(0x4E9E52), kSceneLine, kSceneOutline);
    ground(cr, 425, 14, Rgb::hex(0x9DBE6A));
    // Mushrooms and ferns at the right.
    for (auto [x, y, s] : {std::tuple{760.0, 470.0, 1.0}, std::tuple{810.0, 500.0, 0.7},
                           std::tuple{60.0, 540.0, 0.8}}) {
        // The stem comes first and reaches 4 s up into the cap, so the cap's lower edge lies over
        // it and no gap shows between the two.
        scenery(
            cr,
            [=](cairo_t* c) { roundedRectPath(c, x - 10 * s, y - 30 * s, 20 * s, 40 * s, 6 * s); },
            style::kCream, 3);
        scenery(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x - 34 * s, y - 26 * s);
                cairo_curve_to(c, x - 30 * s, y - 70 * s, x + 30 * s, y - 70 * s, x + 34 * s,
                               y - 26 * s);
                cairo_close_path(c);
            },
            style::kRed, 5);
        for (double dx : {-14.0, 10.0})
            glint(cr, x + dx * s, y - 44 * s, 5 * s, 0.9);
    }
    for (int i = 0; i < 4; ++i)
        strokeLine(
            cr,
            [=](cairo_t* c) {
                // Four fronds that start 26 apart on one line and bend to the left. The tips end 4
                // lower from one to the next.
                double x = 880 + i * 26;
                cairo_move_to(c, x, 560);
                cairo_curve_to(c, x - 10, 520, x - 30, 500, x - 50, 494 + i * 4);
            },
            7, Rgb::hex(0x4E9E52));
}

void kitchen(cairo_t* cr) {
    const Rgb tile = Rgb::hex(0xD8EFE6);
    setColor(cr, tile);
    cairo_paint(cr);
    for (int x = 0; x <= kSceneW; x += 50)
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x, 0);
                cairo_line_to(c, x, 420);
            },
            2, Rgb::hex(0xB9DCCF));
    for (int y = 0; y <= 420; y += 50)
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 0, y);
                cairo_line_to(c, 1000, y);
            },
            2, Rgb::hex(0xB9DCCF));
    // A shelf with jars at the top left.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 30, 150, 240, 14); }, style::kBrown, 0);
    const Rgb jars[] = {style::kOrange, style::kPink, style::kYellow};
    // The jars are 58 high and start at 92, so they stand exactly on the shelf at 150. Moving the
    // shelf means moving them as well.
    for (int i = 0; i < 3; ++i)
        scenery(
            cr, [=](cairo_t* c) { roundedRectPath(c, 50 + i * 75, 92, 50, 58, 10); },
            jars[i].lighter(0.2), 5);
    // Counter, cupboards and a kettle on the right.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 640, 270, 370, 200); }, Rgb::hex(0x9CC7E8), 8);
    // The worktop comes after the cupboards and overlaps their upper edge by 7 units. The kettle's
    // base at y = 255 rests on its upper edge.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 625, 255, 390, 22); }, Rgb::hex(0xF1E6D6), 0);
    for (double x : {660.0, 830.0}) {
        scenery(
            cr, [=](cairo_t* c) { roundedRectPath(c, x, 300, 150, 150, 8); }, Rgb::hex(0xB4D6F0), 0,
            2.5);
        scenery(
            cr, [=](cairo_t* c) { roundedRectPath(c, x + 60, 320, 30, 10, 5); }, style::kSilver, 0,
            2);
    }
    // The kettle: spout, handle, body and lid.
    scenery(
        cr,
        [](cairo_t* c) {
            polygonPath(c, {{726, 236}, {690, 206}, {700, 200}, {736, 222}});
        },
        style::kRed, 0, 2.5);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_arc(c, 758, 206, 24, M_PI * 1.05, M_PI * 1.95);
        },
        6, kSceneOutline);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 720, 255);
            cairo_curve_to(c, 716, 190, 800, 190, 796, 255);
            cairo_close_path(c);
        },
        style::kRed, 6);
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 748, 200, 20, 10, 5); }, style::kRed.darker(0.2), 0,
        2);
    // A wall clock.
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 520, 100, 46); }, style::kWhite, 6);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 520, 100);
            cairo_line_to(c, 520, 70);
            cairo_move_to(c, 520, 100);
            cairo_line_to(c, 540, 110);
        },
        4, kSceneOutline);
    // Chequered floor.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, -10, 420, 1020, 190); }, Rgb::hex(0xF3E9DA), 0);
    // Tiles of 60 x 46 in four rows, covering 420 to 604. Odd rows begin with column 1 instead of
    // 0, which shifts them by one tile: even rows start at x = -30, 90 and 210, odd ones at 30,
    // 150 and 270. The dark tiles are collected in one path and filled together after the loop.
    for (int row = 0; row < 4; ++row) {
        double y0 = 420 + row * 46, h = 46;
        for (int col = (row % 2); col < 20; col += 2) {
            cairo_rectangle(cr, col * 60 - 30, y0, 60, h);
        }
    }
    setColor(cr, Rgb::hex(0xE0C9A8));
    cairo_fill(cr);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 0, 420);
            cairo_line_to(c, 1000, 420);
        },
        3, kSceneOutline);
}

void playground(cairo_t* cr) {
    // As in the garden, the sky runs on to 420 behind the hills and the ground, so their wavy
    // edges leave no gap.
    vertical(cr, 0, 420, Rgb::hex(0x89CFF2), Rgb::hex(0xE0F4FB));
    cloud(cr, 80, 80, 0.9);
    cloud(cr, 470, 110, 0.7);
    // The tree is drawn before the hills, whose upper edge lies between 370 and 400, so they hide
    // the foot of its trunk at 420.
    roundTree(cr, 80, 420, 0.9, Rgb::hex(0x6CBF62));
    hills(cr, 400, 30, 600, 200, Rgb::hex(0xA6DA8C));
    // A slide on the right.
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 880, 220, 14, 250); }, style::kBlue, 0);
    scenery(
        cr, [](cairo_t* c) { cairo_rectangle(c, 940, 220, 14, 250); }, style::kBlue, 0);
    // Six rungs 36 apart, from y = 250 to 430. They reach from 886 to 948 and so overlap both
    // posts, and the chute drawn next lies in front of them.
    for (int i = 0; i < 6; ++i)
        scenery(
            cr, [=](cairo_t* c) { cairo_rectangle(c, 886, 250 + i * 36, 62, 8); },
            style::kBlue.lighter(0.3), 0, 2);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 880, 220);
            cairo_curve_to(c, 820, 240, 800, 440, 700, 470);
            cairo_line_to(c, 700, 494);
            cairo_curve_to(c, 820, 470, 850, 270, 894, 246);
            cairo_close_path(c);
        },
        style::kRed, 6);
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 868, 206, 100, 18, 8); }, style::kYellow, 0);
    // A swing frame behind the slide.
    strokeLine(
        cr,
        [](cairo_t* c) {
            // Two A-shaped frames with their tops at (600, 230) and (760, 230), joined by the beam
            // between them. The whole frame is one path and one stroke, so the joints don't show
            // as overlapping lines.
            cairo_move_to(c, 560, 440);
            cairo_line_to(c, 600, 230);
            cairo_line_to(c, 640, 440);
            cairo_move_to(c, 600, 230);
            cairo_line_to(c, 760, 230);
            cairo_move_to(c, 720, 440);
            cairo_line_to(c, 760, 230);
            cairo_line_to(c, 800, 440);
        },
        9, style::kOrange.darker(0.1));
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 660, 232);
            cairo_line_to(c, 660, 370);
            cairo_move_to(c, 700, 232);
            cairo_line_to(c, 700, 370);
        },
        3, kSceneOutline);
    scenery(
        cr, [](cairo_t* c) { roundedRectPath(c, 648, 366, 64, 12, 5); }, style::kYellow, 0, 2);
    // Comes after the posts and the swing frame, so the ground hides their feet, which reach below
    // its edge at about 430. The sandy patch and the ball lie on top of it.
    ground(cr, 430, 12, Rgb::hex(0x86CB6C));
    // A path of sand where the cat stands.
    scenery(
        cr, [](cairo_t* c) { ellipsePath(c, 360, 520, 330, 60); }, Rgb::hex(0xEED8A4), 6, 2.5);
    scenery(
        cr, [](cairo_t* c) { circlePath(c, 130, 560, 22); }, style::kRed.lighter(0.1), 5);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 110, 556);
            cairo_curve_to(c, 124, 548, 136, 548, 150, 556);
        },
        3, style::kWhite);
}

void underwater(cairo_t* cr) {
    vertical(cr, 0, 600, Rgb::hex(0x4FB6D9), Rgb::hex(0x1F6FA8));
    // Light rays from the surface.
    cairo_save(cr);
    for (int i = 0; i < 5; ++i) {
        // Five slanted beams, 200 apart and 100 wide at the bottom, so they don't touch. They are
        // filled in one go at 8% white, and the sand drawn next covers their lower ends.
        double x = 120 + i * 200;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + 60, 0);
        cairo_line_to(cr, x - 40, 600);
        cairo_line_to(cr, x - 140, 600);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    cairo_restore(cr);
    ground(cr, 440, 20, Rgb::hex(0xE9D29A));
    // Seaweed at both edges.
    for (auto [x, h, col] :
         {std::tuple{40.0, 300.0, 0x3FA36B}, std::tuple{90.0, 220.0, 0x57B66F},
          std::tuple{860.0, 330.0, 0x3FA36B}, std::tuple{930.0, 250.0, 0x57B66F}})
        tube(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x, 560);
                // An S-shaped stalk: the control points at a third and two thirds of the height
                // pull it 40 units to the left and then to the right, while root and tip share the
                // same x. With roots at 560, a stalk of 300 ends at y = 260.
                cairo_curve_to(c, x - 40, 560 - h * 0.33, x + 40, 560 - h * 0.66, x, 560 - h);
            },
            20, 2.5, Rgb::hex(col));
    // Two fish on the right.
    for (auto [x, y, s, col] :
         {std::tuple{740.0, 160.0, 1.0, 0xF59A3A}, std::tuple{640.0, 260.0, 0.7, 0xFFD447}}) {
        scenery(
            cr,
            [=](cairo_t* c) {
                // The fish face left, towards the cat: the eye is at x - 24 s and the tail at x +
                // 36 s to x + 70 s. The tail begins inside the body's ellipse, which reaches to 44
                // s, so the two stay connected.
                ellipsePath(c, x, y, 44 * s, 26 * s);
                cairo_move_to(c, x + 36 * s, y);
                cairo_line_to(c, x + 70 * s, y - 22 * s);
                cairo_line_to(c, x + 70 * s, y + 22 * s);
                cairo_close_path(c);
            },
            Rgb::hex(col), 5 * s);
        scenery(
            cr, [=](cairo_t* c) { circlePath(c, x - 24 * s, y - 5 * s, 5 * s); }, kOutline, 0, 0);
    }
    scenery(
        cr, [](cairo_t* c) { starPath(c, 800, 520, 32, 14); }, style::kPink, 4);
    scenery(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 560, 530);
            cairo_curve_to(c, 560, 480, 630, 480, 630, 530);
            cairo_close_path(c);
        },
        style::kPurple.lighter(0.3), 3, 2.5);
    Scatter sc(9);
    for (int i = 0; i < 22; ++i) {
        // The first 11 bubbles rise on the right between 600 and 980, the other 11 on the left
        // between 20 and 160, which keeps the space around the cat clear. A bubble is filled and
        // stroked on its own, so overlapping ones show both rims.
        double x = i < 11 ? sc.next(600, 980) : sc.next(20, 160), y = sc.next(20, 420),
               r = sc.next(4, 12);
        cairo_save(cr);
        circlePath(cr, x, y, r);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// --- single pictures ----------------------------------------------------------------------

// The cat on the home screen and the splash is the one the player dresses, in its default
// look, drawn in a 400 x 460 box with its paws on the box's bottom edge.
constexpr int kHomeCatW = 400;
// The box is used for the single picture as well as for placing the cat on the start page and the
// splash, where the lower edge of the box is the line the paws rest on.
constexpr int kHomeCatH = 460;

void friendlyCat(cairo_t* cr) {
    drawDefaultCat(cr, kHomeCatW, kHomeCatH);
}

// The game's name as a big rounded title, centred on (cx, cy).
void title(cairo_t* cr, double cx, double cy, double size, double maxW) {
    cairo_save(cr);
    // The title is three labels on top of each other. This first one is darker and lowered by 6%
    // of the size, 7.2 units at size 120, and shows as a thick lower edge under the second.
    cairo_translate(cr, 0, size * 0.06);
    label(cr, "Mimblet", cx, cy, size, maxW, style::kOrange.darker(0.35), size * 0.055, kTitleFace);
    cairo_restore(cr);
    label(cr, "Mimblet", cx, cy, size, maxW, style::kOrange, size * 0.055, kTitleFace);
    // A light sheen on the upper half of the letters.
    cairo_save(cr);
    // Limits the sheen to the area above cy - 0.25 * size. The yellow label has to use the same
    // text, position, size and maxW as the one below it, so that a shrunken title is shrunk
    // equally and the letters coincide. It has no outline, which leaves the dark contour
    // untouched.
    cairo_rectangle(cr, cx - maxW / 2, cy - size, maxW, size * 0.75);
    cairo_clip(cr);
    label(cr, "Mimblet", cx, cy, size, maxW, style::kYellow, 0, kTitleFace);
    cairo_restore(cr);
}

// A soft sunburst of two warm tints, behind the home and splash pictures.
void sunburst(cairo_t* cr, int w, int h, double cx, double cy) {
    setColor(cr, Rgb::hex(0xFFE2B8));
    cairo_paint(cr);
    const int rays = 20;
    // The picture's diagonal, so a ray ends outside the picture from a centre anywhere near the
    // middle. For 1000 x 600 it is about 1166, while the corner farthest from (290, 330) is some
    // 783 away.
    const double reach = std::hypot(w, h);
    // Steps of 2 take every other one of 20 sectors, giving ten rays of 18 degrees with equal gaps
    // that show the base tint.
    for (int i = 0; i < rays; i += 2) {
        double a0 = 2 * M_PI * i / rays, a1 = 2 * M_PI * (i + 1) / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + reach * std::cos(a0), cy + reach * std::sin(a0));
        cairo_line_to(cr, cx + reach * std::cos(a1), cy + reach * std::sin(a1));
        cairo_close_path(cr);
    }
    setColor(cr, Rgb::hex(0xFFEDCF));
    cairo_fill(cr);
    // Fades to no opacity at 60% of the height and stays transparent beyond, so painting the whole
    // picture only brightens the middle.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, h * 0.6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.95, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.95, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

// Paw prints, for pattern on backings.
void paw(cairo_t* cr, double x, double y, double s, const Rgb& c) {
    cairo_save(cr);
    // The pad and the four toes make one path and are filled together, so a translucent colour
    // isn't laid on twice where they touch. The caller should have no path pending, since it would
    // be filled too.
    ellipsePath(cr, x, y, 11 * s, 9 * s);
    for (int i = 0; i < 4; ++i) {
        // The toes are spread evenly around the upward direction, 0.55 radians apart: offsets of
        // -0.825, -0.275, 0.275 and 0.825.
        double a = -M_PI / 2 + (i - 1.5) * 0.55;
        ellipsePath(cr, x + 15 * s * std::cos(a), y - 2 * s + 14 * s * std::sin(a), 4.2 * s, 5 * s);
    }
    setColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
}

void homeBackground(cairo_t* cr) {
    sunburst(cr, kSceneW, kSceneH, 290, 330);
    Scatter sc(21);
    for (int i = 0; i < 14; ++i) {
        double x = sc.next(20, 980), y = sc.next(20, 430);
        // The position has already been drawn from the generator at this point, but the size
        // further down has not, so a skipped paw uses two numbers and a drawn one three. Changing
        // this condition therefore also moves the paws that follow.
        if (x < 560 && y > 120) continue; // keep the cat's corner calm
        paw(cr, x, y, sc.next(0.8, 1.3), Rgb::hex(0xF7C99A).withAlpha(0.7));
    }
    // A soft floor the cat sits on.
    ground(cr, 470, 10, Rgb::hex(0xF2B984), 0);
    // The patch is centred on x = 290, the same as the sunburst and the cat in "startPage", whose
    // paws rest at y = 520, within the patch.
    scenery(
        cr, [](cairo_t* c) { ellipsePath(c, 290, 500, 240, 36); }, Rgb::hex(0xE8A672), 0, 0);
}

// The home screen's title is a picture of its own, so that a short screen can move it and
// shrink it to stay clear of the buttons. Over the home background it belongs with its top
// left corner at (kHomeTitleX, kHomeTitleY), which the home screen's layout repeats.
constexpr int kHomeTitleX = 475;
// Distance of the title's box from the upper edge of the home picture; "startPage" uses both
// offsets to put the title in its place.
constexpr int kHomeTitleY = 44;
constexpr int kHomeTitleW = 480;
constexpr int kHomeTitleH = 132;

void homeTitle(cairo_t* cr) {
    // The centre is written as the point (715, 110) of the full home picture, less the box's own
    // corner. This gives (240, 66), the middle of the 480 x 132 box. A width of at most 460 leaves
    // 10 units on either side, enough for the outline of 120 * 0.055 = 6.6.
    title(cr, 715 - kHomeTitleX, 110 - kHomeTitleY, 120, 460);
}

Piece homeCat() {
    return {"start_page_cat", kHomeCatW, kHomeCatH, friendlyCat};
}

Piece greyX() {
    return {"greyX", 56, 54, [](cairo_t* cr) {
                // The cross gets a slightly heavier outline than other icons, 1.1 times the usual
                // width, because it stands alone without a plate behind it.
                inBox(cr, 28, 27, 50,
                      [&](double lw) { iconCross(cr, lw * 1.1, Rgb::hex(0xB4B4BC)); });
            }};
}

Piece checkBox(bool on) {
    return {on ? "check_box_on" : "check_box_off", 30, 30, [on](cairo_t* cr) {
                paintShape(
                    cr, [](cairo_t* c) { roundedRectPath(c, 2.5, 2.5, 25, 25, 6); }, style::kWhite,
                    3, 2.6);
                // The tick is drawn over the same box, so both states have the same size and
                // position and can be exchanged without a jump.
                if (on)
                    tube(
                        cr,
                        [](cairo_t* c) {
                            cairo_move_to(c, 8, 15);
                            cairo_line_to(c, 13.5, 21);
                            cairo_line_to(c, 24, 7);
                        },
                        4.5, 1.6, style::kGreen);
            }};
}

// The colour chart: every hue from left to right, white at the top through the pure hue in
// the middle to black at the bottom, and a row of flat greys from pure black to pure white.
// It is written pixel by pixel, with no outline, since the editor reads single pixels.
// The sizes put the six pure hues on whole columns and the pure colours on one whole row.
constexpr int kChartW = 252, kChartHues = 111, kChartGreys = 28, kChartGreyCells = 18;

Piece spectrumChart() {
    return {"spectrumChart", kChartW, kChartHues + kChartGreys, [](cairo_t* cr) {
                cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kChartW,
                                                                  kChartHues + kChartGreys);
                // Cairo asks for a flush before the pixels of a surface are touched directly, and
                // for the matching mark_dirty after writing, so that it doesn't go on using stale
                // contents.
                cairo_surface_flush(img);
                unsigned char* data = cairo_image_surface_get_data(img);
                const int stride = cairo_image_surface_get_stride(img);
                auto put = [&](int x, int y, double r, double g, double b) {
                    // The stride is in bytes and may be larger than four times the width, so the
                    // row is found in bytes first and only then is the pointer treated as 32-bit
                    // pixels. RGB24 keeps a pixel in one native 32-bit word with red in bits 16 to
                    // 23, and writing whole words makes this independent of the byte order.
                    auto* px = reinterpret_cast<uint32_t*>(data + y * stride) + x;
                    auto ch = [](double v) {
                        // Clamping comes before rounding, so a value slightly outside 0 to 1 can't
                        // spill into the neighbouring channel. 0.5 becomes 128.
                        return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                    };
                    *px = 0xFF000000u | (ch(r) << 16) | (ch(g) << 8) | ch(b);
                };
                for (int x = 0; x < kChartW; ++x) {
                    // Hue from red round to red again, as six linear sectors.
                    double h = 6.0 * x / kChartW;
                    // Position within the sector, from 0 up to 1. The width of 252 is 6 * 42, so
                    // at x = 0, 42, 84, 126, 168 and 210 it is exactly 0 and the column holds a
                    // pure hue.
                    double f = h - std::floor(h);
                    double r = 0, g = 0, b = 0;
                    // In each sector one channel is full, one is empty and one rises or falls. As
                    // x stays below kChartW, h stays below 6, so the default branch is the sixth
                    // sector, from magenta back to red. At x = 21, h is 0.5 and the colour is (1,
                    // 0.5, 0), an orange.
                    switch (int(h)) {
                    case 0:
                        r = 1;
                        g = f;
                        break;
                    case 1:
                        r = 1 - f;
                        g = 1;
                        break;
                    case 2:
                        g = 1;
                        b = f;
                        break;
                    case 3:
                        g = 1 - f;
                        b = 1;
                        break;
                    case 4:
                        r = f;
                        b = 1;
                        break;
                    default:
                        r = 1;
                        b = 1 - f;
                        break;
                    }
                    for (int y = 0; y < kChartHues; ++y) {
                        // With 111 rows the divisor is 110, so row 55 gives exactly 0.5. An even
                        // number of rows would have no such row, and the pure colours would appear
                        // nowhere in the chart.
                        double t = y / double(kChartHues - 1); // 0 white, 0.5 the hue, 1 black
                        if (t < 0.5) {
                            // Blends from white to the hue: k is 0 in the top row, where the
                            // channels are 1, and approaches 1 towards the middle.
                            double k = t * 2;
                            put(x, y, 1 + (r - 1) * k, 1 + (g - 1) * k, 1 + (b - 1) * k);
                        } else {
                            // Darkens the hue to black: k is 1 at t = 0.5, which leaves the hue
                            // untouched, and 0 in the last row.
                            double k = 2 - t * 2;
                            put(x, y, r * k, g * k, b * k);
                        }
                    }
                }
                for (int x = 0; x < kChartW; ++x) {
                    // The integer division is intended: it turns x into a cell number from 0 to
                    // 17, 14 columns per cell. Dividing by 17 then makes the first cell exactly
                    // black and the last exactly white; columns 14 to 27 have the value 1/17,
                    // which is 15 of 255.
                    double v = (x * kChartGreyCells / kChartW) / double(kChartGreyCells - 1);
                    for (int y = kChartHues; y < kChartHues + kChartGreys; ++y)
                        put(x, y, v, v, v);
                }
                cairo_surface_mark_dirty(img);
                // The pattern made here keeps its own reference to the surface, and the filter has
                // to be set on that pattern, so it can only be chosen after this call.
                cairo_set_source_surface(cr, img, 0, 0);
                // Drawn denser, each cell stays one flat colour: the editor reads single pixels.
                cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                cairo_paint(cr);
                cairo_surface_destroy(img);
            }};
}

// A cream panel with a bold contour and the shared shade: the backing of the pop-ups.
void panel(cairo_t* cr, double w, double h, double r, const Rgb& fill, const Rgb& rim) {
    paintShape(
        cr, [=](cairo_t* c) { roundedRectPath(c, 3, 3, w - 6, h - 8, r); }, rim, 6, 4.5);
    // The inner sheet starts 11 units inside the rim and its radius is 9 smaller, so the two
    // curves run roughly parallel. The radius passed in has to be larger than 9.
    paintShape(
        cr, [=](cairo_t* c) { roundedRectPath(c, 14, 14, w - 28, h - 30, r - 9); }, fill, 0, 2.5);
}

Piece popUp() {
    // Room for two lines of question over two 118 x 58 buttons side by side.
    return {"popUp", 440, 260, [](cairo_t* cr) {
                panel(cr, 440, 260, 34, style::kCream, style::kOrange.lighter(0.15));
                for (auto [x, y] : {std::pair{44.0, 44.0}, std::pair{396.0, 44.0}})
                    paw(cr, x, y, 0.8, style::kOrange.lighter(0.55));
            }};
}

Piece textPanel() {
    return {"textPanelBg", 720, 440, [](cairo_t* cr) {
                panel(cr, 720, 440, 36, Rgb::hex(0xFFF8EC), style::kTeal.lighter(0.2));
            }};
}

Piece photoPanel() {
    // A picture frame whose opening, 700 x 420 at (20, 20), has the screen's 5:3 shape.
    return {"photoPanelBg", 740, 460, [](cairo_t* cr) {
                // The frame is painted first and the white sheet over it. The sheet, 704 x 424 at
                // (18, 18), extends 2 units beyond the opening on each side, so a picture laid
                // into the opening leaves a narrow white edge.
                paintShape(
                    cr, [](cairo_t* c) { roundedRectPath(c, 3, 3, 734, 452, 22); },
                    style::kPink.lighter(0.1), 6, 4.5);
                paintShape(
                    cr, [](cairo_t* c) { roundedRectPath(c, 18, 18, 704, 424, 6); }, style::kWhite,
                    0, 3);
                Scatter sc(4);
                for (int i = 0; i < 24; ++i) {
                    // Little hearts round the frame.
                    double u = i / 24.0, x, y;
                    // The hearts go clockwise, six to a side: along the top to the right, down,
                    // back along the bottom and up. Within a side, the quarter of u is stretched
                    // to 0 to 1 by the factor 4, so heart 3 sits at x = 20 + 0.125 * 4 * 700 =
                    // 370, the middle of the top.
                    if (u < 0.25) {
                        x = 20 + u * 4 * 700;
                        y = 10;
                    } else if (u < 0.5) {
                        x = 730;
                        y = 20 + (u - 0.25) * 4 * 420;
                    } else if (u < 0.75) {
                        x = 720 - (u - 0.5) * 4 * 700;
                        y = 449;
                    } else {
                        x = 10;
                        y = 440 - (u - 0.75) * 4 * 420;
                    }
                    cairo_save(cr);
                    heartPath(cr, x, y, 9);
                    setColor(cr, style::kWhite.withAlpha(0.75));
                    cairo_fill(cr);
                    cairo_restore(cr);
                }
            }};
}

// --- the more-games page --------------------------------------------------------------------

// Five calm backgrounds, one per group of games: deep enough that white titles read on them.
void feedBackground(cairo_t* cr, const Rgb& top, const Rgb& bottom, int motif) {
    vertical(cr, 0, kSceneH, top, bottom);
    // The motif is part of the seed, so the five backgrounds differ in the placing of their shapes
    // and not only in the shapes themselves.
    Scatter sc(31 + motif);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    for (int i = 0; i < 26; ++i) {
        double x = sc.next(0, 1000), y = sc.next(0, 600), r = sc.next(14, 60);
        // Clears the path before the next shape is added, because a background is made of separate
        // fills and overlapping shapes are meant to add up to a slightly lighter tint.
        cairo_new_path(cr);
        switch (motif) {
        case 0:
            circlePath(cr, x, y, r);
            break;
        case 1:
            starPath(cr, x, y, r, r * 0.45);
            break;
        case 2:
            heartPath(cr, x, y, r * 1.4);
            break;
        case 3:
            // paw sets its own colour and fills its own path, so the opacity is given again here,
            // and `continue` goes straight to the next shape without the shared fill below. The
            // divisor turns a radius between 14 and 60 into a scale of about 0.6 to 2.7.
            paw(cr, x, y, r / 22, Rgb{1, 1, 1, 0.08});
            continue;
        default:
            roundedRectPath(cr, x - r, y - r, 2 * r, 2 * r, r * 0.35);
            break;
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

Piece feedBg(int n, uint32_t top, uint32_t bottom) {
    // Backgrounds are counted from 1 in their names and motifs from 0, hence n - 1; "bg5" gets
    // motif 4, which falls to the default branch with the rounded squares.
    return {"bg" + std::to_string(n), kSceneW, kSceneH,
            [=](cairo_t* cr) { feedBackground(cr, Rgb::hex(top), Rgb::hex(bottom), n - 1); }};
}

// The page arrows: a white chevron on a round plate; lit (ON) while pressed or hovered.
Piece feedArrow(bool right, bool on) {
    std::string name = std::string(right ? "Right" : "Left") + (on ? "_ON" : "_OFF");
    return {name, 52, 52, [right, on](cairo_t* cr) {
                roundPlate(cr, 26, 26, 23, on ? style::kYellow : style::kWhite.withAlpha(0.35),
                           kPlateLine);
                inBox(cr, 26, 26, 30, [&](double lw) {
                    cairo_save(cr);
                    // Drawn pointing right and mirrored for the left arrow, in the box's own
                    // units, so both arrows match exactly.
                    if (!right) {
                        cairo_translate(cr, 100, 0);
                        cairo_scale(cr, -1, 1);
                    }
                    tube(
                        cr,
                        [](cairo_t* c) {
                            cairo_move_to(c, 36, 16);
                            cairo_line_to(c, 68, 50);
                            cairo_line_to(c, 36, 84);
                        },
                        16, lw, on ? style::kOrange.darker(0.1) : style::kWhite);
                    cairo_restore(cr);
                });
            }};
}

Piece noIcon() {
    // Stretched over a 114 x 114 tile when a game's icon cannot be fetched.
    return {"imgNoIcon", 114, 114, [](cairo_t* cr) {
                paintShape(
                    cr, [](cairo_t* c) { roundedRectPath(c, 3, 3, 108, 108, 22); },
                    Rgb::hex(0xDCDCE6), 8, 3.5);
                // The icon is drawn inside the grey tile at 70 of its 114 units. Hill and sun
                // share one grey and have no outline, which keeps the tile quieter than a real
                // icon.
                inBox(cr, 57, 57, 70, [&](double lw) {
                    // A picture glyph: a hill and a sun in a frame.
                    paintShape(
                        cr, [](cairo_t* c) { roundedRectPath(c, 10, 18, 80, 64, 10); },
                        style::kWhite, 0, lw);
                    paintShape(
                        cr, [](cairo_t* c) { circlePath(c, 66, 38, 8); }, Rgb::hex(0xB8B8C6), 0, 0);
                    paintShape(
                        cr,
                        [](cairo_t* c) {
                            polygonPath(c, {{16, 76}, {40, 46}, {58, 66}, {68, 56}, {84, 76}});
                        },
                        Rgb::hex(0xB8B8C6), 0, 0);
                });
            }};
}

std::vector<ButtonLanguage>& buttonLanguages() {
    // A function-local static is created on the first call, so the list exists whenever it is
    // first needed, however early that is. It starts empty, and the pieces are then built in
    // English only.
    static std::vector<ButtonLanguage> languages;
    return languages;
}

} // namespace

void setButtonLanguages(std::vector<ButtonLanguage> languages) {
    // Replaces the whole list instead of adding to it. Only later calls of navigationPieces see
    // the change, because pieces that were already built carry their translated words with them.
    buttonLanguages() = std::move(languages);
}

// Returns the buttons, the category strip and the speech bubbles. Building the list is cheap,
// since it only stores callbacks. The names are the keys by which the pictures are told apart, so
// each has to stay unique.
std::vector<Piece> navigationPieces() {
    std::vector<Piece> out;
    // A word button in English, then in each language set, under the name with its code.
    const auto words = [&out](const std::string& name, int w, int h, const Rgb& fill,
                              const std::string& word, double fontSize) {
        out.push_back(wordButton(name, w, h, fill, word, fontSize));
        // The translation is looked up here, while the list is built, and not when the button is
        // drawn. A language with the code "xx" turns "btnYes" into "btnYes.xx". The size of the
        // button stays the same in every language, and label shrinks a word that is too long.
        for (const ButtonLanguage& language : buttonLanguages())
            out.push_back(wordButton(name + "." + language.code, w, h, fill,
                                     language.translate(word), fontSize));
    };
    // First the twelve chosen buttons in table order, then the twelve unchosen ones.
    for (bool on : {true, false})
        for (const auto& cat : kCategories)
            out.push_back(categoryButton(cat, on));
    out.push_back(categoryPanel());

    const Rgb arrowGreen = style::kGreen;
    // Previous and Next share size, plate and icon and differ only in the direction flag, so they
    // stay mirror images of each other.
    out.push_back({"btnPrevious", 66, 51, [=](cairo_t* cr) {
                       plate(cr, 2, 2, 62, 46, 18, arrowGreen);
                       inBox(cr, 33, 25, 40, [&](double lw) { iconArrow(cr, lw, false); });
                   }});
    out.push_back({"btnNext", 66, 51, [=](cairo_t* cr) {
                       plate(cr, 2, 2, 62, 46, 18, arrowGreen);
                       inBox(cr, 33, 25, 40, [&](double lw) { iconArrow(cr, lw, true); });
                   }});
    out.push_back(iconButton("btnText", 62, 62, style::kTeal, iconSpeech, 44));
    out.push_back(iconButton("btnPhoto", 62, 62, style::kTeal, iconCamera, 44));
    words("btnStartOver", 146, 51, style::kOrange, "Start over", 24);

    words("btnStart", 190, 60, style::kGreen, "Start", 32);
    words("btnGallery", 190, 60, style::kBlue, "Gallery", 32);
    words("btnMoregames", 190, 60, style::kPurple, "More games", 30);

    // Every yes/no question in the game asks before something is thrown away, so Yes is
    // the warning and No the safe, calm answer.
    words("btnYes", 118, 58, style::kRed, "Yes", 30);
    words("btnNo", 118, 58, style::kGreen, "No", 30);
    words("btnDone", 118, 58, style::kGreen, "Done", 30);
    words("btnCancel", 118, 58, style::kRed, "Cancel", 28);
    // A pill without a word: the game writes each answer of the parental gate on it.
    out.push_back(
        {"btnChoice", 340, 44, [](cairo_t* cr) { plate(cr, 2, 2, 336, 39, 19.5, style::kBlue); }});

    const Rgb soundOn = style::kTeal;
    // The teal of the "on" state mixed with a grey, so an "off" button differs in its plate as
    // well as by the red bar.
    const Rgb soundOff = style::kTeal.mix(Rgb::hex(0xA8A8B0), 0.65);
    out.push_back(roundButton("btnFxOn", 48, soundOn, iconSpeaker, 30));
    out.push_back(roundButton(
        "btnFxOff", 48, soundOff,
        [](cairo_t* cr, double lw) {
            // The icon comes first and the bar second, so the bar crosses over it. Both get the
            // same lw and share one design box, since they run inside a single inBox call.
            iconSpeaker(cr, lw);
            strikeThrough(cr, lw);
        },
        30));
    out.push_back(roundButton("btnMusicOn", 48, soundOn, iconNote, 30));
    out.push_back(roundButton(
        "btnMusicOff", 48, soundOff,
        [](cairo_t* cr, double lw) {
            iconNote(cr, lw);
            strikeThrough(cr, lw);
        },
        30));
    out.push_back(roundButton("btnReset", 48, style::kOrange, iconReset, 30));
    out.push_back(roundButton("btnUndo", 48, style::kBlue, iconUndo, 30));
    out.push_back(roundButton("btnRedo", 48, style::kBlue, iconRedo, 30));
    out.push_back(roundButton("btnSurprise", 48, style::kPurple, iconDie, 30));
    // The badge of a locked category, over the button's corner.
    out.push_back({"imgLock", 24, 24, [](cairo_t* cr) {
                       inBox(cr, 12, 12, 23, [&](double lw) { iconPadlock(cr, lw); });
                   }});

    out.push_back(roundButton("btnFavorite", 48, style::kPink, iconHeart, 30));
    out.push_back(roundButton("btnFacebook", 48, Rgb::hex(0x3B6FD4), iconShare, 28));
    out.push_back(roundButton("btnMail", 48, style::kOrange, iconEnvelope, 32));
    out.push_back(roundButton("btnDelete", 48, style::kRed, iconBin, 30));
    out.push_back(roundButton("btnEdit", 48, style::kGreen, iconPencil, 32));
    out.push_back({"btnClose", 34, 33, [](cairo_t* cr) {
                       // Smaller than the 48-unit buttons, so the plate is given a thinner line of
                       // 2.6 instead of the usual 3.
                       roundPlate(cr, 17, 16.5, 14.5, style::kRed, 2.6);
                       inBox(cr, 17, 16.5, 19,
                             [&](double lw) { iconCross(cr, lw, style::kWhite); });
                   }});

    out.push_back(bubbleRound());
    out.push_back(bubbleCloud());
    out.push_back(bubbleRect());
    out.push_back(bubbleBurst());
    return out;
}

std::vector<Piece> backgrounds() {
    // The number goes into the name of the picture. Reordering the scenes means keeping the number
    // with its function, or a stored number would show a different scene.
    return {scene(0, cosyRoom),   scene(1, garden),    scene(2, beach),  scene(3, snow),
            scene(4, space),      scene(5, cityNight), scene(6, forest), scene(7, kitchen),
            scene(8, playground), scene(9, underwater)};
}

// Collects the pictures that are neither navigation buttons nor scenes: panels, the colour chart,
// the home and splash images and the parts of the more-games page.
std::vector<Piece> singlePictures() {
    std::vector<Piece> out;
    out.push_back(greyX());
    out.push_back(checkBox(true));
    out.push_back(checkBox(false));
    out.push_back(spectrumChart());
    out.push_back(textPanel());
    out.push_back(photoPanel());
    out.push_back(popUp());
    // The mark behind the panel entry the cat is wearing: a soft golden ring round the cell.
    out.push_back({"panelWorn", 60, 60, [](cairo_t* cr) {
                       roundedRectPath(cr, 3, 3, 54, 54, 14);
                       // The tint is translucent, so the entry's cell remains visible through it,
                       // while the ring stroked on the same path is opaque.
                       setColor(cr, style::kYellow.withAlpha(0.35));
                       cairo_fill_preserve(cr);
                       setColor(cr, style::kOrange);
                       cairo_set_line_width(cr, 4);
                       cairo_stroke(cr);
                   }});
    // The faded edges of the panel's list where more entries hide: the strip's frosted white
    // thickening towards the edge, so the cut entries melt into it, and a small chevron
    // pointing the way to scroll.
    for (bool top : {true, false})
        out.push_back({top ? "listFadeTop" : "listFadeBottom", 60, 30, [top](cairo_t* cr) {
                           if (!top) {
                               // Turns the picture upside down, with y becoming 30 - y, so one
                               // drawing serves both ends of the list: the dense edge moves to the
                               // bottom and the chevron points down.
                               cairo_translate(cr, 0, 30);
                               cairo_scale(cr, 1, -1);
                           }
                           // The fade lies over the list, 5.5 units inside the strip's rounded end:
                           // it keeps inside the strip's outline, so it shows no square corner over
                           // the scene.
                           roundedRectPath(cr, -1, -4, 62, 375, 22.5);
                           // The clip is the strip of categoryPanel less half of its 3-unit line
                           // on every side: 65 x 378 with a radius of 24 becomes 62 x 375 with a
                           // radius of 22.5. These numbers have to follow when the strip changes.
                           cairo_clip(cr);
                           cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, 30);
                           // Densest at the edge with 95%, still 70% at y = 13.5 behind the
                           // chevron, and gone at y = 30, so the fade ends without a visible line.
                           cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0.95);
                           cairo_pattern_add_color_stop_rgba(fade, 0.45, 1, 1, 1, 0.7);
                           cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0);
                           cairo_rectangle(cr, 0, 0, 60, 30);
                           cairo_set_source(cr, fade);
                           cairo_fill(cr);
                           cairo_pattern_destroy(fade);
                           cairo_move_to(cr, 22, 12);
                           cairo_line_to(cr, 30, 5);
                           cairo_line_to(cr, 38, 12);
                           setColor(cr, kOutline.withAlpha(0.6));
                           cairo_set_line_width(cr, 3);
                           cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                           cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                           cairo_stroke(cr);
                       }});
    out.push_back({"start_page_bg", kSceneW, kSceneH, homeBackground});
    out.push_back({"start_page_title", kHomeTitleW, kHomeTitleH, homeTitle});
    out.push_back(homeCat());
    // The whole home picture in one: background, title and the cat on its floor.
    out.push_back({"startPage", kSceneW, kSceneH, [](cairo_t* cr) {
                       homeBackground(cr);
                       // The saved state confines the shift to the title. The cat's own shift that
                       // follows is counted from the picture's corner again.
                       cairo_save(cr);
                       cairo_translate(cr, kHomeTitleX, kHomeTitleY);
                       homeTitle(cr);
                       cairo_restore(cr);
                       // Centres the 400-wide cat box on x = 290 and puts its lower edge on y =
                       // 520, so the box starts at (90, 60).
                       cairo_translate(cr, 290 - kHomeCatW / 2.0, 520 - kHomeCatH);
                       friendlyCat(cr);
                   }});
    // The splash is scaled to cover the screen and cropped, so the name and the cat sit in
    // the middle, inside both the 5:3 and the 4:3 crop.
    out.push_back({"SplashScreenImage", 1200, 800, [](cairo_t* cr) {
                       // The splash is 3:2. Cropped to 5:3 it loses 40 units at the top and
                       // bottom, and cropped to 4:3 about 67 at the left and right, so whatever
                       // matters has to lie within x = 67 to 1133 and y = 40 to 760.
                       sunburst(cr, 1200, 800, 600, 470);
                       scenery(
                           cr, [](cairo_t* c) { ellipsePath(c, 600, 716, 300, 40); },
                           Rgb::hex(0xF2B984), 0, 0);
                       title(cr, 600, 150, 150, 760);
                       cairo_save(cr);
                       // At 1.1 times its size the cat measures 440 x 506. The shift is worked out
                       // with the enlarged size, since it comes before the scale, and places the
                       // box from (380, 224) to (820, 730), centred on x = 600 and standing on the
                       // patch.
                       cairo_translate(cr, 600 - kHomeCatW * 0.55, 730 - kHomeCatH * 1.1);
                       cairo_scale(cr, 1.1, 1.1);
                       friendlyCat(cr);
                       cairo_restore(cr);
                   }});
    // Upper and lower colour of the five backgrounds; the number also selects the motif scattered
    // over them.
    out.push_back(feedBg(1, 0x3D7BD9, 0x24479A));
    out.push_back(feedBg(2, 0x8A5BD1, 0x4F2E91));
    out.push_back(feedBg(3, 0x2BA39B, 0x166A6A));
    out.push_back(feedBg(4, 0xF0883A, 0xB4501F));
    out.push_back(feedBg(5, 0xE0598B, 0x9C2E5E));
    out.push_back({"circle", 14, 14, [](cairo_t* cr) {
                       circlePath(cr, 7, 7, 6.5);
                       setColor(cr, style::kWhite);
                       cairo_fill(cr);
                   }});
    out.push_back(noIcon());
    // The four combinations of direction and state; the name of the piece is put together from the
    // same two flags.
    out.push_back(feedArrow(false, true));
    out.push_back(feedArrow(false, false));
    out.push_back(feedArrow(true, true));
    out.push_back(feedArrow(true, false));
    out.push_back({"btnX", 40, 40, [](cairo_t* cr) {
                       roundPlate(cr, 20, 20, 17.5, style::kRed, kPlateLine);
                       inBox(cr, 20, 20, 22, [&](double lw) { iconCross(cr, lw, style::kWhite); });
                   }});
    return out;
}

} // namespace artgen
