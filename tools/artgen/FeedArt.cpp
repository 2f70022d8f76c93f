/*
 * Paints a set of square icons with cairo and hands them out as named pieces. Each drawing
 * function lays down the shared tile first, then builds its picture back to front, so later shapes
 * hide the edges of earlier ones and the order of calls is part of the design. The functions share
 * no state except the cairo context they are given. Nothing is painted when the list is built:
 * feedIcons only pairs each name with its function and the common size, and the picture appears
 * when that function is called with a context.
 */
#include "FeedArt.h"

#include "Style.h"

#include <array>
#include <cmath>
#include <functional>

namespace artgen {

namespace {

// Only the tile follows this size. The drawings use fixed coordinates, mostly arranged around x =
// 114, so a new size would move the tile's edge and leave the pictures where they are.
constexpr double S = kFeedIconSize;

// The tile every icon sits on: a rounded square in the game's colour with a soft light
// band across its upper half, outlined like every other piece of the game's art.
void iconBase(cairo_t* cr, const Rgb& colour) {
    // The inset is 6 on every side: the square starts at 6 and ends at 6 + (S - 12) = S - 6.
    // insideTile repeats these numbers and has to stay in step, or its second outline would miss
    // the first.
    auto square = [](cairo_t* c) { roundedRectPath(c, 6, 6, S - 12, S - 12, 44); };
    paintShape(cr, square, colour, 10, 6);
    // A cairo clip can only be narrowed, so the save and restore pair is what lifts it again.
    // Without it everything drawn later would stay cut to the square.
    cairo_save(cr);
    square(cr);
    cairo_clip(cr);
    ellipsePath(cr, S * 0.42, S * 0.05, S * 0.75, S * 0.42);
    setColor(cr, colour.lighter(0.25).withAlpha(0.55));
    cairo_fill(cr);
    cairo_restore(cr);
    // The current path is not part of what cairo_restore brings back, and cairo_clip has used up
    // the earlier square, so the path is emptied and the square traced afresh for the outline.
    cairo_new_path(cr);
    square(cr);
    outlinePreserve(cr, 6);
    cairo_new_path(cr);
}

// Draws `art` clipped to the tile, for scenery that runs off its edges, and outlines the tile
// again on top so the edge stays crisp.
void insideTile(cairo_t* cr, const std::function<void(cairo_t*)>& art) {
    auto square = [](cairo_t* c) { roundedRectPath(c, 6, 6, S - 12, S - 12, 44); };
    cairo_save(cr);
    square(cr);
    cairo_clip(cr);
    // Runs with the clip in force. Colours, line settings or further clips that the callback sets
    // are undone by the restore below, but a path it leaves behind is not, hence the
    // cairo_new_path after it.
    art(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    square(cr);
    outlinePreserve(cr, 6);
    cairo_new_path(cr);
}

// A shape made of overlapping parts (a cloud of circles) outlined only around its edge: the
// outline is stroked twice as wide first and the fill covers its inner half.
void paintMerged(cairo_t* cr, const std::function<void(cairo_t*)>& path, const Rgb& fill,
                 double width) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, style::kOutline);
    // Half of a stroke falls on each side of the path. With a width of 3 the stroke is 6 wide, and
    // the 3 units outside the shape are what remains once the fill is on top.
    cairo_set_line_width(cr, width * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Keeps the path so that the fill below reuses it. Stroking has to come first, as the fill
    // also hides the lines where one part crosses another.
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    // With the winding rule, areas covered by several parts stay filled, where even-odd would
    // punch holes in them. This relies on all the parts running in the same direction.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawFish(cairo_t* cr) {
    iconBase(cr, style::kTeal);
    // Waves along the bottom.
    for (int i = 0; i < 3; ++i) {
        double y = 176 + i * 0.0;
        strokeLine(
            cr,
            [&](cairo_t* c) {
                // Each wave is 50 wide and starts 60 after the last, leaving gaps of 10: 30 to 80,
                // 90 to 140, 150 to 200. The control points lie 14 above and then 14 below the
                // line, which gives the S-bend.
                cairo_move_to(c, 30 + i * 60, y);
                cairo_curve_to(c, 45 + i * 60, y - 14, 60 + i * 60, y + 14, 80 + i * 60, y);
            },
            5, style::kWhite.withAlpha(0.8));
    }
    // The tail goes before the body so that the body covers its left-hand point and the two look
    // joined.
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 150, 105);
            cairo_line_to(c, 192, 72);
            cairo_line_to(c, 186, 140);
            cairo_close_path(c);
        },
        style::kOrange, 5);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 104, 108, 62, 44); }, style::kOrange, 7);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 90, 68);
            cairo_curve_to(c, 100, 44, 130, 48, 134, 72);
            cairo_close_path(c);
        },
        style::kOrange.darker(0.1), 3);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 72, 98, 12); }, style::kWhite, 0, 3);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 74, 100, 6); }, style::kBlack, 0, 0);
    // Cairo's y axis points down, so angles grow clockwise on screen. From 0.2 to 1.6 radians the
    // arc runs from just below the right-hand side to just past the bottom.
    strokeLine(cr, [](cairo_t* c) { cairo_arc(c, 60, 122, 10, 0.2, 1.6); });
}

// The tiers are 148, 108 and 68 wide, all centred on x = 114. Going upwards, each is painted over
// the one below and overlaps it by 4 (the middle one ends at 144, the bottom one starts at 140),
// so no gap shows between them.
void drawCake(cairo_t* cr) {
    iconBase(cr, style::kPink);
    // Three tiers with battlements on the top one, like a castle.
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 40, 140, 148, 50, 10); }, style::kCream, 6);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 60, 100, 108, 44, 10); },
        style::kYellow.lighter(0.4), 6);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 80, 104);
            cairo_line_to(c, 80, 64);
            // Each step is 17 wide: 8.5 along the top at y = 64, then 8.5 along a notch at y = 76.
            // Four steps cover 68, from x = 80 to exactly 148, where the right wall goes down.
            // Changing the count or the step means changing that wall too.
            for (int i = 0; i < 4; ++i) {
                double x = 80 + i * 17;
                cairo_line_to(c, x + 8.5, 64);
                cairo_line_to(c, x + 8.5, 76);
                cairo_line_to(c, x + 17, 76);
                cairo_line_to(c, x + 17, 64);
            }
            cairo_line_to(c, 148, 104);
            cairo_close_path(c);
        },
        style::kPink.lighter(0.5), 5);
    // Icing drips.
    for (int i = 0; i < 5; ++i)
        paintShape(
            cr, [i](cairo_t* c) { ellipsePath(c, 58 + i * 28, 146, 9, 12); }, style::kWhite, 0, 3);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 114, 44, 12); }, style::kRed, 4);
    glint(cr, 110, 40, 4);
}

void drawZeppelin(cairo_t* cr) {
    iconBase(cr, style::kBlue.lighter(0.2));
    paintMerged(
        cr,
        [](cairo_t* c) {
            circlePath(c, 44, 186, 18);
            circlePath(c, 68, 178, 22);
            circlePath(c, 92, 190, 15);
        },
        style::kWhite, 3);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 170, 96);
            cairo_line_to(c, 206, 64);
            cairo_line_to(c, 206, 128);
            cairo_close_path(c);
        },
        style::kRed, 5);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 108, 96, 82, 40); }, style::kSilver, 9);
    // The zigzag band round its middle.
    strokeLine(
        cr,
        [](cairo_t* c) {
            // Starts on the hull's centre line, y = 96, and swings 12 above and below it. The
            // first points are (52.5, 84) and (71, 108), and the eighth step ends at x = 34 + 8 *
            // 18.5 = 182.
            cairo_move_to(c, 34, 96);
            for (int i = 0; i < 8; ++i)
                cairo_line_to(c, 34 + (i + 1) * 18.5, i % 2 == 0 ? 84 : 108);
        },
        6, style::kRed);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 88, 136, 44, 20, 6); }, style::kBrown, 3);
    glint(cr, 80, 74, 10, 0.6);
}

void drawPirates(cairo_t* cr) {
    iconBase(cr, style::kNavy.lighter(0.15));
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 36, 150);
            cairo_line_to(c, 192, 150);
            cairo_line_to(c, 168, 192);
            cairo_line_to(c, 60, 192);
            cairo_close_path(c);
        },
        style::kBrown, 6);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 114, 150);
            cairo_line_to(c, 114, 34);
        },
        7, style::kOutline);
    // Both sails stop 4 short of the mast's centre line at x = 114, this one at 118 and the other
    // at 110, so the mast shows between them. The curve is only drawn towards its control points:
    // its belly reaches about x = 161, not 176.
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 118, 40);
            cairo_curve_to(c, 176, 60, 176, 110, 118, 138);
            cairo_close_path(c);
        },
        style::kCream, 6);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 110, 48);
            cairo_line_to(c, 60, 128);
            cairo_line_to(c, 110, 128);
            cairo_close_path(c);
        },
        style::kCream.darker(0.05), 5);
    // Pebbles on the deck.
    for (int i = 0; i < 3; ++i)
        paintShape(
            cr, [i](cairo_t* c) { ellipsePath(c, 78 + i * 36, 168, 12, 9); }, style::kSilver, 3, 3);
}

void drawMoon(cairo_t* cr) {
    iconBase(cr, style::kNavy);
    // Each entry holds x, y and a size r, which starPath receives as r * 2 and r, so 6 becomes 12
    // and 6. Only the first entry names its type, and the list takes its element type from that
    // one.
    for (auto [x, y, r] :
         {std::array<double, 3>{50, 50, 6}, {180, 60, 5}, {170, 180, 7}, {60, 170, 4}})
        paintShape(
            cr, [=](cairo_t* c) { starPath(c, x, y, r * 2, r); }, style::kYellow, 0, 2);
    // A crescent: the big circle's arc outside the small one, back along the small one's arc.
    paintShape(
        cr,
        [](cairo_t* c) {
            const double x1 = 100, y1 = 112, r1 = 62, x2 = 130, y2 = 92, r2 = 54;
            // Finds where the two circles cross. d is the distance between centres (about 36.1), a
            // is how far along that line the crossing chord lies (about 30.9), and h is half the
            // chord's length (about 53.8). The circles must really cross, with d between r1 - r2 =
            // 8 and r1 + r2 = 116, or the square root gets a negative number.
            double dx = x2 - x1, dy = y2 - y1, d = std::hypot(dx, dy);
            double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d), h = std::sqrt(r1 * r1 - a * a);
            double mx = x1 + a * dx / d, my = y1 + a * dy / d;
            // The crossings lie h to either side of (mx, my), at right angles to the line of
            // centres: p is about (155.5, 139.6), low on the right, and q about (95.9, 50.1), near
            // the top.
            double px = mx - h * dy / d, py = my + h * dx / d, qx = mx + h * dy / d,
                   qy = my - h * dx / d;
            cairo_new_sub_path(c);
            // cairo_arc raises the end angle by full turns until it passes the start, so this goes
            // from p down, round the left and up to q. The negative arc then returns from q to p
            // along the small circle's left side. Swapping the points or the directions would
            // select the wrong parts of the circles.
            cairo_arc(c, x1, y1, r1, std::atan2(py - y1, px - x1), std::atan2(qy - y1, qx - x1));
            cairo_arc_negative(c, x2, y2, r2, std::atan2(qy - y2, qx - x2),
                               std::atan2(py - y2, px - x2));
            cairo_close_path(c);
        },
        style::kYellow, 6);
    // A quaver beside the moon.
    strokeLine(
        cr,
        [](cairo_t* c) {
            // The stem and flag come first, so that the note's head, painted afterwards, covers
            // the foot of the stem.
            cairo_move_to(c, 168, 150);
            cairo_line_to(c, 168, 92);
            cairo_curve_to(c, 180, 100, 192, 108, 188, 124);
        },
        6, style::kWhite);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 156, 152, 14, 10); }, style::kWhite, 0, 4);
}

void drawFrog(cairo_t* cr) {
    iconBase(cr, style::kYellow.lighter(0.2));
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 114, 136, 76, 56); }, style::kGreen, 10);
    // The eyes sit 38 to either side of x = 114 and are layered from the outside in: green lid,
    // white, pupil, glint. The pupil is shifted by 3 right and down in both eyes, so they look the
    // same way instead of mirroring each other.
    for (double x : {76.0, 152.0}) {
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, x, 82, 28); }, style::kGreen, 5);
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, x, 82, 17); }, style::kWhite, 0, 3);
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, x + 3, 85, 9); }, style::kBlack, 0, 0);
        glint(cr, x - 2, 79, 3.5);
    }
    // Leaving out 0.35 radians at both ends of the lower half circle keeps the smile level and
    // symmetrical about x = 114.
    strokeLine(
        cr, [](cairo_t* c) { cairo_arc(c, 114, 128, 44, 0.35, M_PI - 0.35); }, 5);
    for (double x : {70.0, 158.0})
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, 146, 12, 8); }, style::kPink.withAlpha(0.7), 0,
            0);
}

void drawCloud(cairo_t* cr) {
    iconBase(cr, style::kPurple.lighter(0.2));
    paintMerged(
        cr,
        [](cairo_t* c) {
            circlePath(c, 80, 104, 36);
            circlePath(c, 124, 84, 46);
            circlePath(c, 164, 110, 32);
            // Gives the cloud its flat base at y = 146, below the lowest point of the circles (110
            // + 32 = 142). A corner radius of 21 is half the height, so the ends are fully round.
            roundedRectPath(c, 48, 104, 148, 42, 21);
        },
        style::kWhite, 6);
    // Knitting needles through a ball of yarn hanging below.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 114, 140);
            cairo_line_to(c, 114, 156);
        },
        4);
    paintShape(
        cr, [](cairo_t* c) { circlePath(c, 114, 176, 24); }, style::kPink, 5);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_arc(c, 114, 176, 16, 3.6, 5.6);
            // Begins a separate strand. Without it cairo_arc would draw a straight line from the
            // end of the first arc to the start of the second.
            cairo_new_sub_path(c);
            cairo_arc(c, 114, 176, 10, 0.4, 2.6);
        },
        3, style::kPink.darker(0.35));
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 78, 200);
            cairo_line_to(c, 150, 152);
        },
        5, style::kBrown);
}

void drawLantern(cairo_t* cr) {
    iconBase(cr, style::kBlack.lighter(0.15));
    // The glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(114, 120, 10, 114, 120, 96);
    // The colour is the same at both stops and only the opacity falls, from 0.7 to 0. It reaches
    // zero at radius 96, which is also the radius of the disc filled below, so the glow has no
    // visible rim.
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.85, 0.35, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.35, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 114, 120, 96, 0, 2 * M_PI);
    cairo_fill(cr);
    // Gives up only this function's reference. The context holds its own for as long as the
    // pattern is its source, and without this call the pattern would leak.
    cairo_pattern_destroy(glow);
    strokeLine(
        cr, [](cairo_t* c) { cairo_arc(c, 114, 50, 16, M_PI, 2 * M_PI); }, 6);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 84, 54, 60, 18, 6); }, style::kRed, 3, 5);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 88, 72);
            cairo_curve_to(c, 60, 110, 60, 150, 92, 178);
            cairo_line_to(c, 136, 178);
            cairo_curve_to(c, 168, 150, 168, 110, 140, 72);
            cairo_close_path(c);
        },
        style::kOrange, 8);
    for (double y : {100.0, 128.0, 156.0})
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 78, y);
                cairo_curve_to(c, 100, y + 8, 128, y + 8, 150, y);
            },
            3, style::kRed.darker(0.2));
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 88, 176, 52, 16, 6); }, style::kRed, 3, 5);
}

void drawPaw(cairo_t* cr) {
    iconBase(cr, style::kBlue.lighter(0.45));
    // Snow drifts.
    insideTile(cr, [](cairo_t* c) {
        paintShape(
            c,
            [](cairo_t* p) {
                cairo_move_to(p, -10, 180);
                cairo_curve_to(p, 60, 150, 120, 200, 240, 164);
                cairo_line_to(p, 240, 240);
                cairo_line_to(p, -10, 240);
                cairo_close_path(p);
            },
            style::kWhite, 0, 4);
    });
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 114, 128, 42, 36); }, style::kNavy.lighter(0.2), 6);
    // The toes mirror each other about x = 114: the outer pair is 50 away, the inner pair 18.
    // Capturing x and y in the lambda while they are structured bindings needs C++20.
    for (auto [x, y] : {std::array<double, 2>{64, 86}, {96, 58}, {132, 58}, {164, 86}})
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, y, 16, 19); }, style::kNavy.lighter(0.2), 4);
}

void drawApple(cairo_t* cr) {
    iconBase(cr, style::kGreen.lighter(0.35));
    paintShape(
        cr,
        [](cairo_t* c) {
            // Starts and ends in the dip at the top. The right half mirrors the left about x = 114
            // (26 against 202, 56 against 172), so a change to one side needs its twin on the
            // other.
            cairo_move_to(c, 114, 76);
            cairo_curve_to(c, 60, 44, 26, 110, 56, 160);
            cairo_curve_to(c, 76, 196, 100, 196, 114, 184);
            cairo_curve_to(c, 128, 196, 152, 196, 172, 160);
            cairo_curve_to(c, 202, 110, 168, 44, 114, 76);
            cairo_close_path(c);
        },
        style::kRed, 10);
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 114, 80);
            cairo_curve_to(c, 112, 60, 118, 46, 126, 36);
        },
        7, style::kBrown);
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 122, 56);
            cairo_curve_to(c, 140, 30, 172, 34, 178, 44);
            cairo_curve_to(c, 164, 66, 136, 70, 122, 56);
            cairo_close_path(c);
        },
        style::kGreen, 4, 4);
    glint(cr, 78, 104, 11, 0.7);
}

void drawTram(cairo_t* cr) {
    iconBase(cr, style::kOrange.lighter(0.3));
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 20, 36);
            cairo_line_to(c, 208, 36);
        },
        4);
    strokeLine(
        cr,
        [](cairo_t* c) {
            // The second move_to returns to the wire at y = 36 to begin the other arm. Both arms
            // end at y = 62, the top of the tram's body, which is painted next.
            cairo_move_to(c, 114, 36);
            cairo_line_to(c, 100, 62);
            cairo_move_to(c, 114, 36);
            cairo_line_to(c, 128, 62);
        },
        4);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 40, 62, 148, 112, 24); }, style::kRed, 8);
    for (int i = 0; i < 3; ++i)
        paintShape(
            cr, [i](cairo_t* c) { roundedRectPath(c, 54 + i * 42, 80, 34, 36, 8); }, style::kCream,
            0, 4);
    paintShape(
        cr, [](cairo_t* c) { roundedRectPath(c, 40, 130, 148, 14, 4); }, style::kYellow, 0, 4);
    for (double x : {76.0, 152.0})
        paintShape(
            cr, [=](cairo_t* c) { circlePath(c, x, 182, 14); }, style::kBlack, 0, 4);
    // At y = 196 the rail touches the bottom of the wheels, centred at 182 with radius 14.
    strokeLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 20, 196);
            cairo_line_to(c, 208, 196);
        },
        5);
}

void drawStacker(cairo_t* cr) {
    iconBase(cr, style::kNavy.lighter(0.3));
    const Rgb colours[] = {style::kBlue, style::kGreen, style::kYellow, style::kPink};
    for (int i = 0; i < 4; ++i) {
        // Blocks shrink by 20 and rise by 30, their own height, so each rests on the last. They
        // are centred on x = 114 and then nudged 6 left or right in turn: i = 0 gives w = 120, x =
        // 48, y = 170, and i = 1 gives w = 100, x = 70, y = 140.
        double w = 120 - i * 20, x = 114 - w / 2 + (i % 2 == 0 ? -6 : 6), y = 170 - i * 30;
        paintShape(
            cr, [=](cairo_t* c) { roundedRectPath(c, x, y, w, 30, 6); }, colours[i], 5, 5);
    }
    paintShape(
        cr, [](cairo_t* c) { starPath(c, 114, 52, 30, 13); }, style::kGold, 5, 5);
    glint(cr, 106, 44, 5);
}

void drawCatFace(cairo_t* cr) {
    iconBase(cr, style::kCream.darker(0.08));
    // A side of -1 or 1 mirrors the ear about x = 114, putting the tips at 44 and 184. The ears go
    // before the head so that it covers their lower edges.
    for (double side : {-1.0, 1.0})
        paintShape(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 114 + side * 30, 76);
                cairo_line_to(c, 114 + side * 70, 36);
                cairo_line_to(c, 114 + side * 76, 104);
                cairo_close_path(c);
            },
            style::kFur, 5);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 114, 128, 74, 62); }, style::kFur, 10);
    for (double x : {86.0, 142.0}) {
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, 118, 12, 16); }, style::kBlack, 0, 0);
        glint(cr, x - 3, 112, 4);
    }
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 104, 140);
            cairo_line_to(c, 124, 140);
            cairo_line_to(c, 114, 150);
            cairo_close_path(c);
        },
        style::kPink, 0, 3);
    for (double side : {-1.0, 1.0})
        strokeLine(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, 114 + side * 40, 150);
                cairo_line_to(c, 114 + side * 84, 142);
                cairo_move_to(c, 114 + side * 40, 158);
                cairo_line_to(c, 114 + side * 84, 164);
            },
            3);
}

// Stores the function without calling it. A plain function pointer carries no captured data, so
// whatever a drawing needs has to be inside its function.
Piece icon(const char* name, void (*draw)(cairo_t*)) {
    return Piece{name, kFeedIconSize, kFeedIconSize, draw};
}

} // namespace

// Builds a new list on every call. The drawing functions are private to this source, so an icon
// can be reached from outside only through an entry here. The names are plain text with no tie to
// the function names: "mimblet", for example, is drawn by drawCatFace.
std::vector<Piece> feedIcons() {
    return {
        icon("wobblefish_bay", drawFish),      icon("crumbcake_castle", drawCake),
        icon("zigzag_zeppelin", drawZeppelin), icon("pebble_pirates", drawPirates),
        icon("moonbeam_melody", drawMoon),     icon("froggle_hop", drawFrog),
        icon("cloud_knitter", drawCloud),      icon("lantern_lane", drawLantern),
        icon("snowpaw_sled", drawPaw),         icon("pocket_orchard", drawApple),
        icon("tiny_tram_town", drawTram),      icon("starlit_stacker", drawStacker),
        icon("mimblet", drawCatFace),
    };
}

} // namespace artgen
