// Collars and neckwear: a band tucked under the chin, and whatever hangs from it.

#include "CatShape.h"
#include "Catalogue.h"
#include "Style.h"

#include <cmath>

namespace artgen {
namespace {

using namespace style;
// The item space puts these at 210 and 288. The head path's lowest point is at 278, which is Y -
// 10, so near the middle whatever reaches above Y - 10 lies under the head and is cut away where
// tuckBehind is called.
constexpr double X = cat::kHeadX + 2;
constexpr double Y = cat::kCollarY + 10; // the lowest point of the band, under the chin

// Each kind has one case in drawCollar. That switch has no default, so a kind added here without a
// case draws nothing.
enum class Kind {
    Tag,
    Bell,
    Heart,
    Bone,
    Star,
    BowTie,
    Scarf,
    Bandana,
    Pearls,
    Chain,
    Tie,
    Spikes,
    Lei,
    Ruff,
    Medal,
    Buckle,
    SideBow
};

// What the two colours paint depends on the kind: for Tag they are band and pendant, for Tie the
// cloth and its stripes round a white band, and Ruff ignores the accent. BowTie and Pearls take an
// accent with zero alpha to mean that the dots or the drop are left out.
struct CollarSpec {
    Kind kind;
    Rgb main;
    Rgb accent;
};

// The band's centre line; `half` is how far it reaches to each side of the neck.
void bandPath(cairo_t* cr, double sag, double half = 50) {
    // Each unit taken off half lowers both ends by 0.6, so a reach of 50 ends at Y - 20 and one of
    // 40 at Y - 14. The curve doesn't touch its control points: in the middle it comes three
    // quarters of the way to them, so half 50 with sag 10 has its controls at Y + 4 and bottoms
    // out at Y - 2.
    cairo_move_to(cr, X - half, Y - 26 + (60 - half) * 0.6);
    cairo_curve_to(cr, X - half * 0.66, Y + sag - 6, X + half * 0.66, Y + sag - 6, X + half,
                   Y - 26 + (60 - half) * 0.6);
}

// The band round the neck, drawn as an outlined ribbon and tucked behind the chin.
void neckBand(cairo_t* cr, const Rgb& c, double width = 14, double sag = 8) {
    // Narrower for a wider band, so every collar keeps within the width the panel allows.
    const double half = 60 - (width + 2 * kOutlineWidth) / 2 - 1;
    // The band is drawn in a group of its own because tuckBehind clears everything inside the head
    // shape and strokes the contour over any pixels it finds. Inside the group that touches the
    // band alone and leaves alone what the caller drew before, such as the medal's ribbon.
    cairo_push_group(cr);
    // The outline is the same curve stroked wider, so it has to come before the coloured stroke,
    // which leaves kOutlineWidth of it showing along each edge.
    strokeLine(
        cr, [=](cairo_t* p) { bandPath(p, sag, half); }, width + 2 * kOutlineWidth, kOutline);
    strokeLine(
        cr, [=](cairo_t* p) { bandPath(p, sag, half); }, width, c);
    // The shade is a thinner stripe moved down within the band. For a width of 14 it is 4.9 wide
    // and centred 3.5 below the middle, so its lower edge is at 5.95, still inside the colour's 7.
    strokeLine(
        cr,
        [=](cairo_t* p) {
            cairo_translate(p, 0, width * 0.25);
            bandPath(p, sag, half);
        },
        width * 0.35, c.darker(kShadeAmount));
    cat::tuckBehind(cr, cat::headPath);
    // Ends the redirection begun by cairo_push_group and makes the finished band the source. The
    // paint after it is what puts the band on the caller's surface.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Spans Y to Y + 10. Callers draw it after the band and before the pendant, so the pendant
// overlaps its lower edge: the tag's disc starts at Y + 9.
void ring(cairo_t* cr) {
    strokeLine(
        cr, [](cairo_t* p) { circlePath(p, X, Y + 5, 5); }, 3.0, kGold.darker(0.3));
}

// Draws two mirrored loops that meet at (x, y), then optional dots, then the knot. All offsets
// scale with s, so at 1.15 the knot is 16.1 wide and 20.7 tall. It goes last to cover the point
// where the loops join.
void bowShape(cairo_t* cr, double x, double y, double s, const Rgb& c, const Rgb& dots) {
    for (double side : {-1.0, 1.0})
        paintShape(
            cr,
            [=](cairo_t* p) {
                cairo_move_to(p, x, y);
                cairo_curve_to(p, x + side * 14 * s, y - 20 * s, x + side * 34 * s, y - 18 * s,
                               x + side * 32 * s, y);
                cairo_curve_to(p, x + side * 34 * s, y + 18 * s, x + side * 14 * s, y + 20 * s, x,
                               y);
                cairo_close_path(p);
            },
            c, 3);
    // Zero alpha means a plain bow. Otherwise each loop gets two dots, the inner one above the
    // middle and the outer one below: 14 and 23 units out, 5 up and 5 down, before scaling.
    if (dots.a > 0)
        for (double side : {-1.0, 1.0})
            for (int i = 0; i < 2; ++i)
                paintShape(
                    cr,
                    [=](cairo_t* p) {
                        circlePath(p, x + side * (14 + i * 9) * s, y + (i ? 5 : -5) * s, 2.6 * s);
                    },
                    dots, 0, 0);
    paintShape(
        cr, [=](cairo_t* p) { roundedRectPath(p, x - 7 * s, y - 9 * s, 14 * s, 18 * s, 5 * s); },
        c.darker(0.1), 0, kDetailWidth + 0.5);
}

// Parts are painted back to front, so the order of calls within a case decides what covers what.
// The collar row in itemFamilies allows 42 to 126 wide and 20 to 142 tall, which limits how far a
// hanging part may reach.
void drawCollar(cairo_t* cr, const CollarSpec& s) {
    switch (s.kind) {
    case Kind::Tag:
        neckBand(cr, s.main);
        ring(cr);
        paintShape(
            cr, [](cairo_t* p) { circlePath(p, X, Y + 20, 11); }, s.accent, 3, 3.0);
        glint(cr, X - 4, Y + 16, 2.5);
        break;
    case Kind::Bell:
        neckBand(cr, s.main);
        paintShape(
            cr, [](cairo_t* p) { circlePath(p, X, Y + 17, 13); }, s.accent, 4, 3.0);
        // The seam and the slot stay inside the bell, which spans Y + 4 to Y + 30. At the seam's
        // height the disc is about 12.6 wide to each side, against the line's 12, and the slot
        // stops one unit above the bottom.
        strokeLine(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, X - 12, Y + 14);
                cairo_line_to(p, X + 12, Y + 14);
                cairo_move_to(p, X, Y + 20);
                cairo_line_to(p, X, Y + 29);
            },
            2.5);
        paintShape(
            cr, [](cairo_t* p) { circlePath(p, X, Y + 21, 3); }, kOutline, 0, 0);
        glint(cr, X - 5, Y + 10, 3);
        break;
    case Kind::Heart:
        neckBand(cr, s.main);
        ring(cr);
        paintShape(
            cr, [](cairo_t* p) { heartPath(p, X, Y + 22, 24); }, s.accent, 3, 3.0);
        glint(cr, X - 5, Y + 18, 2.2);
        break;
    case Kind::Bone:
        neckBand(cr, s.main);
        ring(cr);
        paintShape(
            cr,
            [](cairo_t* p) {
                roundedRectPath(p, X - 12, Y + 14, 24, 9, 4);
                // Four knobs sit round the ends of the bar, centred on its middle height: the bar
                // runs from Y + 14 to Y + 23, hence 18.5.
                for (double dx : {-12.0, 12.0})
                    for (double dy : {-3.5, 3.5})
                        circlePath(p, X + dx, Y + 18.5 + dy, 5);
            },
            s.accent, 0, 3.0);
        break;
    case Kind::Star:
        neckBand(cr, s.main);
        ring(cr);
        paintShape(
            cr, [](cairo_t* p) { starPath(p, X, Y + 21, 14, 6.5); }, s.accent, 2, 3.0);
        break;
    case Kind::BowTie:
        // The thin band leaves the bow to dominate. The accent goes only to the bow's dots.
        neckBand(cr, s.main, 8);
        bowShape(cr, X, Y + 4, 1.15, s.main, s.accent);
        break;
    case Kind::Scarf: {
        neckBand(cr, s.main, 24, 14);
        // One end hangs down in front, fringed at the bottom.
        auto end = [](cairo_t* p) {
            cairo_move_to(p, X + 14, Y - 2);
            cairo_curve_to(p, X + 30, Y + 30, X + 26, Y + 70, X + 30, Y + 96);
            cairo_line_to(p, X + 58, Y + 90);
            cairo_curve_to(p, X + 52, Y + 60, X + 50, Y + 20, X + 44, Y - 8);
            cairo_close_path(p);
        };
        paintShape(cr, end, s.main, 6);
        cairo_save(cr);
        end(cr);
        cairo_clip(cr);
        // The stripes start at Y + 18, Y + 42 and Y + 66 and run from X to X + 70, wider than the
        // cloth on both sides, so the clip gives them their slanted ends.
        for (int i = 0; i < 3; ++i)
            paintShape(
                cr, [i](cairo_t* p) { cairo_rectangle(p, X, Y + 18 + i * 24, 70, 8); }, s.accent, 0,
                0);
        cairo_restore(cr);
        // cairo_restore lifts the clip but does not bring back or clear the current path, so the
        // fringe starts from an empty one.
        cairo_new_path(cr);
        strokeLine(
            cr,
            [](cairo_t* p) {
                // The hem climbs from Y + 96 to Y + 90 across 28 units, about 0.2 per unit, so
                // each strand 6 further right starts 1.2 higher. Strands begin just inside the
                // cloth and are 11 long.
                for (int i = 0; i < 5; ++i) {
                    cairo_move_to(p, X + 32 + i * 6, Y + 95 - i * 1.2);
                    cairo_line_to(p, X + 32 + i * 6, Y + 106 - i * 1.2);
                }
            },
            2.5);
        break;
    }
    case Kind::Bandana: {
        neckBand(cr, s.main, 12);
        auto tri = [](cairo_t* p) {
            cairo_move_to(p, X - 50, Y - 12);
            cairo_curve_to(p, X - 20, Y - 2, X + 20, Y - 2, X + 50, Y - 12);
            cairo_line_to(p, X + 4, Y + 50);
            cairo_close_path(p);
        };
        paintShape(cr, tri, s.main, 6);
        cairo_save(cr);
        tri(cr);
        cairo_clip(cr);
        // Two rows of three dots, the second moved 12 right and 18 down. The clip trims them to
        // the cloth: the last lands at X + 36, Y + 22, where the cloth ends near X + 25, so it
        // doesn't show.
        for (int i = 0; i < 6; ++i)
            paintShape(
                cr,
                [i](cairo_t* p) {
                    circlePath(p, X - 28 + (i % 3) * 26 + (i / 3) * 12, Y + 4 + (i / 3) * 18, 3.5);
                },
                s.accent, 0, 0);
        cairo_restore(cr);
        break;
    }
    case Kind::Pearls:
        // Thirteen pearls follow a parabola, from Y - 21 at the ends to Y + 5 at i = 6. They are
        // about 8.7 apart and 12 across, so each overlaps the one before it.
        for (int i = 0; i <= 12; ++i) {
            const double t = i / 12.0;
            const double x = X - 52 + 104 * t, y = Y - 21 + (1 - std::pow(2 * t - 1, 2)) * 26;
            paintShape(
                cr, [=](cairo_t* p) { circlePath(p, x, y, 6); }, s.main, 0, 2.0);
            glint(cr, x - 2, y - 2, 1.6);
        }
        if (s.accent.a > 0)
            paintShape(
                cr,
                [](cairo_t* p) {
                    cairo_move_to(p, X, Y + 6);
                    cairo_curve_to(p, X + 9, Y + 12, X + 9, Y + 22, X, Y + 30);
                    cairo_curve_to(p, X - 9, Y + 22, X - 9, Y + 12, X, Y + 6);
                    cairo_close_path(p);
                },
                s.accent, 3, 2.5);
        // There is no group here, so this clears the head shape from all that the surface holds.
        // The collar must therefore be drawn on a surface with nothing else on it; the same goes
        // for Chain, Lei and Ruff.
        cat::tuckBehind(cr, cat::headPath);
        break;
    case Kind::Chain:
        // A 3 wide stroke over a 7 wide one leaves 2 units of outline on each side.
        strokeLine(
            cr, [](cairo_t* p) { bandPath(p, 10); }, 7.0, kOutline);
        strokeLine(
            cr, [](cairo_t* p) { bandPath(p, 10); }, 3.0, s.main);
        cat::tuckBehind(cr, cat::headPath);
        paintShape(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, X, Y + 2);
                cairo_line_to(p, X + 12, Y + 16);
                cairo_line_to(p, X, Y + 34);
                cairo_line_to(p, X - 12, Y + 16);
                cairo_close_path(p);
            },
            s.accent, 3, 3.0);
        glint(cr, X - 3, Y + 12, 2.5);
        break;
    case Kind::Tie: {
        // The band is white whatever the spec says; the main colour goes to the tie.
        neckBand(cr, kWhite, 10);
        auto tie = [](cairo_t* p) {
            cairo_move_to(p, X - 8, Y + 12);
            cairo_line_to(p, X + 8, Y + 12);
            cairo_line_to(p, X + 16, Y + 92);
            cairo_line_to(p, X, Y + 108);
            cairo_line_to(p, X - 16, Y + 92);
            cairo_close_path(p);
        };
        paintShape(cr, tie, s.main, 5);
        cairo_save(cr);
        tie(cr);
        cairo_clip(cr);
        // Each stripe falls 16 over its 40 units and overshoots the blade on both sides, leaving
        // the clip to cut it to the edge.
        for (int i = 0; i < 5; ++i)
            strokeLine(
                cr,
                [i](cairo_t* p) {
                    cairo_move_to(p, X - 20, Y + 20 + i * 20);
                    cairo_line_to(p, X + 20, Y + 36 + i * 20);
                },
                5.0, s.accent);
        cairo_restore(cr);
        // The knot comes last because it reaches down to Y + 14 and so hides the blade's top edge
        // at Y + 12.
        paintShape(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, X - 12, Y - 2);
                cairo_line_to(p, X + 12, Y - 2);
                cairo_line_to(p, X + 8, Y + 14);
                cairo_line_to(p, X - 8, Y + 14);
                cairo_close_path(p);
            },
            s.main.darker(0.1), 0, 3.0);
        break;
    }
    case Kind::Spikes:
        neckBand(cr, s.main, 16);
        // Seven spikes, 16 apart, hang along a parabola like that of the pearls. The middle one
        // has y at Y + 4, so its base is at Y + 8 and its tip at Y + 22.
        for (int i = -3; i <= 3; ++i) {
            const double t = (i + 3) / 6.0, x = X - 48 + 96 * t,
                         y = Y - 18 + (1 - std::pow(2 * t - 1, 2)) * 22;
            paintShape(
                cr,
                [=](cairo_t* p) {
                    cairo_move_to(p, x - 6, y + 4);
                    cairo_line_to(p, x, y + 18);
                    cairo_line_to(p, x + 6, y + 4);
                    cairo_close_path(p);
                },
                s.accent, 0, 2.5);
        }
        break;
    case Kind::Lei:
        for (int i = 0; i <= 8; ++i) {
            const double t = i / 8.0, x = X - 49 + 98 * t,
                         y = Y - 18 + (1 - std::pow(2 * t - 1, 2)) * 28;
            // Even flowers take the accent, so of the nine, five are in the accent and four in the
            // main colour, with the accent at both ends.
            const Rgb c = (i % 2) ? s.main : s.accent;
            paintShape(
                cr,
                [=](cairo_t* p) {
                    for (int k = 0; k < 5; ++k) {
                        // Adding i turns each flower by a further radian, so neighbours don't look
                        // stamped from one shape.
                        const double a = k * 2 * M_PI / 5 + i;
                        circlePath(p, x + 6.5 * std::cos(a), y + 6.5 * std::sin(a), 6.5);
                    }
                },
                c, 0, 2.0);
            paintShape(
                cr, [=](cairo_t* p) { circlePath(p, x, y, 3.5); }, kYellow, 0, 1.5);
        }
        cat::tuckBehind(cr, cat::headPath);
        break;
    case Kind::Ruff:
        // The folds are 9.6 apart and 22 wide, so they overlap heavily; darkening every other one
        // keeps them apart to the eye.
        for (int i = 0; i < 11; ++i) {
            const double t = i / 10.0, x = X - 48 + 96 * t,
                         y = Y - 16 + (1 - std::pow(2 * t - 1, 2)) * 18;
            paintShape(
                cr, [=](cairo_t* p) { ellipsePath(p, x, y, 11, 14); },
                (i % 2) ? s.main : s.main.darker(0.08), 0, 2.5);
        }
        cat::tuckBehind(cr, cat::headPath);
        break;
    case Kind::Medal:
        // The ribbon is painted before the band, which then lies over it. The disc, drawn after
        // both, starts at Y + 24 and covers the ribbon's lower end at Y + 26.
        paintShape(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, X - 20, Y - 10);
                cairo_line_to(p, X - 4, Y + 26);
                cairo_line_to(p, X + 4, Y + 26);
                cairo_line_to(p, X + 20, Y - 10);
                cairo_line_to(p, X + 8, Y - 10);
                cairo_line_to(p, X, Y + 8);
                cairo_line_to(p, X - 8, Y - 10);
                cairo_close_path(p);
            },
            s.main, 0, 2.5);
        neckBand(cr, s.main, 8);
        paintShape(
            cr, [](cairo_t* p) { circlePath(p, X, Y + 38, 14); }, s.accent, 3, 3.0);
        paintShape(
            cr, [](cairo_t* p) { starPath(p, X, Y + 38, 8, 3.6); }, s.accent.lighter(0.4), 0, 1.5);
        break;
    case Kind::Buckle:
        neckBand(cr, s.main, 16);
        paintShape(
            cr, [](cairo_t* p) { roundedRectPath(p, X - 13, Y - 6, 26, 22, 4); }, kSilver, 0, 3.0);
        // The opening is filled with the band's colour, so the band seems to show through the
        // frame. Both shapes are centred on Y + 5.
        paintShape(
            cr, [&](cairo_t* p) { roundedRectPath(p, X - 6, Y - 1, 12, 12, 2); }, s.main, 0, 2.0);
        // Studs further out sit higher, to follow the band's curve: Y - 6.64 at 22 from the middle
        // and Y - 8.08 at 34.
        for (double dx : {-34.0, -22.0, 22.0, 34.0})
            paintShape(
                cr,
                [dx](cairo_t* p) { circlePath(p, X + dx, Y - 6 + std::abs(dx) * -0.12 + 2, 3.2); },
                s.accent, 0, 1.5);
        break;
    case Kind::SideBow:
        neckBand(cr, s.main, 12);
        // The bow takes the accent, and the colour with zero alpha switches its dots off.
        bowShape(cr, X + 28, Y - 6, 0.85, s.accent, Rgb{0, 0, 0, 0});
        break;
    }
}

// The spec is taken and captured by value because the returned drawing is called after the table
// in collarDrawings is gone.
Drawing collar(CollarSpec s) {
    return [s](cairo_t* cr) { drawCollar(cr, s); };
}

} // namespace

// A row's position is its region's index, so the first Scarf, after twenty others, is collar20.
// Inserting or moving a row renumbers those after it, and collarNames has to keep the same order.
std::vector<Drawing> collarDrawings() {
    using K = Kind;
    const Rgb none{0, 0, 0, 0};
    const CollarSpec specs[] = {
        {K::Tag, kRed, kGold},
        {K::Tag, kBlue, kSilver},
        {K::Tag, kGreen, kGold},
        {K::Bell, kRed, kGold},
        {K::Bell, kBlue, kGold},
        {K::Bell, kPurple, kSilver},
        {K::Heart, kPink, kRed},
        {K::Heart, kBlack, kPink},
        {K::Heart, kTeal, kGold},
        {K::Bone, kOrange, kCream},
        {K::Bone, kBlue, kWhite},
        {K::Bone, kGreen, kYellow},
        {K::Star, kNavy, kYellow},
        {K::Star, kPurple, kGold},
        {K::Star, kRed, kSilver},
        {K::BowTie, kRed, none},
        {K::BowTie, kBlack, none},
        {K::BowTie, kBlue, kWhite},
        {K::BowTie, kPink, kWhite},
        {K::BowTie, kYellow, kOrange},
        {K::Scarf, kRed, kWhite},
        {K::Scarf, kBlue, kYellow},
        {K::Scarf, kGreen, kRed},
        {K::Scarf, kPurple, kPink},
        {K::Bandana, kRed, kWhite},
        {K::Bandana, kBlue, kWhite},
        {K::Bandana, kBlack, kWhite},
        {K::Bandana, kGreen, kYellow},
        {K::Pearls, kWhite, none},
        {K::Pearls, kWhite, kPink},
        {K::Pearls, kCream, kBlue},
        {K::Chain, kGold, kRed},
        {K::Chain, kSilver, kBlue},
        {K::Chain, kGold, kGreen},
        {K::Tie, kRed, kRed.darker(0.3)},
        {K::Tie, kBlue, kYellow},
        {K::Tie, kGreen, kWhite},
        {K::Spikes, kBlack, kSilver},
        {K::Spikes, kRed, kSilver},
        {K::Spikes, kPurple, kGold},
        {K::Lei, kPink, kWhite},
        {K::Lei, kOrange, kYellow},
        {K::Lei, kPurple, kPink},
        {K::Ruff, kWhite, none},
        {K::Ruff, kCream, none},
        {K::Medal, kBlue, kGold},
        {K::Medal, kRed, kSilver},
        {K::Medal, kGreen, kBrown.lighter(0.3)},
        {K::Buckle, kBrown, kGold},
        {K::Buckle, kBlack, kSilver},
        {K::Buckle, kTeal, kSilver},
        {K::SideBow, kWhite, kRed},
        {K::SideBow, kPink, kPink},
        {K::SideBow, kBlue, kYellow},
    };
    std::vector<Drawing> out;
    for (const auto& s : specs)
        out.push_back(collar(s));
    return out;
}

} // namespace artgen
