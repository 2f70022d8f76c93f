// Glasses and masks over the eyes, and shoes on the two front paws.

#include "CatShape.h"
#include "Catalogue.h"
#include "Style.h"

#include <cmath>

namespace artgen {
namespace {

using namespace style;
// The eye centres lie at equal distances on both sides of the head's middle, and all the eyewear
// below is placed from these three values, so it follows the eyes if the cat's shape changes.
constexpr double LX = cat::kHeadX - cat::kEyeGap, RX = cat::kHeadX + cat::kEyeGap, EY = cat::kEyeY;

// ---------------------------------------------------------------------------------------
// Glasses
// ---------------------------------------------------------------------------------------

enum class Lens { Round, Square, Aviator, Heart, Star, CatEye, Shutter };

// The drawings fill this in by position, so the order of the fields matters. The size may be left
// out, but it has to be given to reach tintRight, as the 3-D glasses do with 1.0.
struct GlassSpec {
    Lens lens;
    Rgb frame;
    Rgb tint;        // lens colour; alpha < 1 lets the eyes show through
    double size = 1; // lens size
    // A negative red means that the right lens has no colour of its own and takes the tint;
    // drawGlasses tests for r >= 0.
    Rgb tintRight{-1, 0, 0, 0};
};

// Only adds the lens outline to the path; the caller fills, strokes or clips it, and must start
// from an empty path. `side` is -1 for the left lens and 1 for the right, and `s` scales the shape
// about the eye centre.
void lensPath(cairo_t* cr, Lens lens, double cx, double side, double s) {
    switch (lens) {
    case Lens::Round:
        circlePath(cr, cx, EY, 21 * s);
        break;
    case Lens::Square:
    case Lens::Shutter:
        roundedRectPath(cr, cx - 23 * s, EY - 17 * s, 46 * s, 34 * s, 7 * s);
        break;
    case Lens::Aviator:
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx - 22 * s, EY - 15 * s);
        cairo_line_to(cr, cx + 22 * s, EY - 15 * s);
        cairo_curve_to(cr, cx + 26 * s, EY + 4 * s, cx + side * 10 * s, EY + 24 * s,
                       cx - side * 2 * s, EY + 22 * s);
        cairo_curve_to(cr, cx - side * 18 * s, EY + 20 * s, cx - 26 * s, EY + 2 * s, cx - 22 * s,
                       EY - 15 * s);
        cairo_close_path(cr);
        break;
    case Lens::Heart:
        heartPath(cr, cx, EY + 1, 50 * s);
        break;
    case Lens::Star:
        starPath(cr, cx, EY + 2, 28 * s, 13 * s);
        break;
    case Lens::CatEye:
        cairo_new_sub_path(cr);
        // Every x offset is multiplied by `side`, so the two lenses mirror each other. At size 1
        // the right lens runs from 22 inside the eye centre to a tip 30 outside it and 20 above
        // it.
        cairo_move_to(cr, cx - side * 22 * s, EY - 6 * s);
        cairo_curve_to(cr, cx - side * 10 * s, EY - 16 * s, cx + side * 14 * s, EY - 18 * s,
                       cx + side * 30 * s, EY - 20 * s);
        cairo_curve_to(cr, cx + side * 26 * s, EY + 8 * s, cx + side * 10 * s, EY + 18 * s,
                       cx - side * 4 * s, EY + 16 * s);
        cairo_curve_to(cr, cx - side * 18 * s, EY + 14 * s, cx - side * 24 * s, EY + 4 * s,
                       cx - side * 22 * s, EY - 6 * s);
        cairo_close_path(cr);
        break;
    }
}

// Works from back to front: the bridge first, so that the lenses cover its ends, then for each
// lens the tint, the dark outline, the frame and last the slats or the shine.
void drawGlasses(cairo_t* cr, const GlassSpec& g) {
    // The bridge and the arms reaching back to the sides of the head.
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, LX + 14, EY - 8);
            cairo_curve_to(p, LX + 22, EY - 14, RX - 22, EY - 14, RX - 14, EY - 8);
        },
        8.0, kOutline);
    // The same curve again at half the width: 4 over 8 leaves a dark edge of 2 on each side of the
    // frame colour. The two curves must stay equal, or the edge becomes uneven.
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, LX + 14, EY - 8);
            cairo_curve_to(p, LX + 22, EY - 14, RX - 22, EY - 14, RX - 14, EY - 8);
        },
        4.0, g.frame);
    for (double side : {-1.0, 1.0}) {
        const double cx = side < 0 ? LX : RX;
        const Rgb tint = (side > 0 && g.tintRight.r >= 0) ? g.tintRight : g.tint;
        cairo_new_path(cr);
        lensPath(cr, g.lens, cx, side, g.size);
        setColor(cr, tint);
        // The path is kept here and by the next stroke, because the fill and both strokes share
        // it; the last stroke uses it up.
        cairo_fill_preserve(cr);
        setColor(cr, kOutline);
        cairo_set_line_width(cr, 9);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColor(cr, g.frame);
        // Both strokes are centred on the lens edge, so 4.5 over 9 leaves a dark line of 2.25
        // inside and outside the frame.
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
        if (g.lens == Lens::Shutter) {
            cairo_save(cr);
            // The stroke above emptied the path, so the lens is laid out again for the clip. A
            // clip can only shrink, so without the save and restore the right lens would be cut by
            // the left one's.
            lensPath(cr, g.lens, cx, side, g.size);
            cairo_clip(cr);
            strokeLine(
                cr,
                [&](cairo_t* p) {
                    // Five slats, 7 apart, from EY - 14 to EY + 14, which fits the half height of
                    // 17 at size 1. They run 30 to each side, past the lens's 23, and the clip
                    // trims them; the spacing does not follow g.size.
                    for (int i = -2; i <= 2; ++i) {
                        cairo_move_to(p, cx - 30, EY + i * 7);
                        cairo_line_to(p, cx + 30, EY + i * 7);
                    }
                },
                3.5, g.frame);
            cairo_restore(cr);
        } else {
            // A diagonal shine across the lens.
            cairo_save(cr);
            lensPath(cr, g.lens, cx, side, g.size);
            cairo_clip(cr);
            strokeLine(
                cr,
                [&](cairo_t* p) {
                    // The offsets do not use `side`, so the shine slants the same way in both
                    // lenses, as light from one source would.
                    cairo_move_to(p, cx - 16, EY + 2);
                    cairo_line_to(p, cx - 2, EY - 16);
                },
                4.0, Rgb{1, 1, 1, 0.55});
            cairo_restore(cr);
        }
    }
    cairo_new_path(cr);
}

// Paints the whole mask first, then cuts the eye holes out of it, then draws their rims.
// masquerade builds on it too.
void domino(cairo_t* cr, const Rgb& c) {
    auto mask = [](cairo_t* p) {
        // The outline starts in the dip of the brow, goes round the left eye, under the middle and
        // back round the right eye. Each point has its mirror image about kHeadX, so change both
        // halves together.
        cairo_move_to(p, cat::kHeadX, EY - 14);
        cairo_curve_to(p, cat::kHeadX - 30, EY - 30, LX - 34, EY - 28, LX - 42, EY - 6);
        cairo_curve_to(p, LX - 40, EY + 18, LX - 10, EY + 28, cat::kHeadX - 6, EY + 14);
        cairo_curve_to(p, cat::kHeadX - 2, EY + 10, cat::kHeadX + 2, EY + 10, cat::kHeadX + 6,
                       EY + 14);
        cairo_curve_to(p, RX + 10, EY + 28, RX + 40, EY + 18, RX + 42, EY - 6);
        cairo_curve_to(p, RX + 34, EY - 28, cat::kHeadX + 30, EY - 30, cat::kHeadX, EY - 14);
        cairo_close_path(p);
    };
    paintShape(cr, mask, c, 5);
    cairo_save(cr);
    // CLEAR erases to transparent instead of painting, whatever the source colour. It also removes
    // anything drawn earlier inside the two ellipses, so the mask has to come before whatever
    // should stay visible there. The restore brings back the normal operator for the rims.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    ellipsePath(cr, LX, EY + 1, 13, 11);
    ellipsePath(cr, RX, EY + 1, 13, 11);
    cairo_fill(cr);
    cairo_restore(cr);
    // The rims must follow the clearing, which would otherwise wipe out the inner half of each
    // line.
    strokeLine(
        cr,
        [](cairo_t* p) {
            ellipsePath(p, LX, EY + 1, 13, 11);
            ellipsePath(p, RX, EY + 1, 13, 11);
        },
        3.5);
}

// The strap goes first so that the frame covers its middle. Its dark line is 18 wide under 11 of
// colour, which leaves 3.5 at each edge, and it is 1 longer at both ends.
void goggles(cairo_t* cr, const Rgb& strap, const Rgb& lens) {
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, cat::kHeadX - 64, EY - 2);
            cairo_line_to(p, cat::kHeadX + 64, EY - 2);
        },
        18.0, kOutline);
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, cat::kHeadX - 63, EY - 2);
            cairo_line_to(p, cat::kHeadX + 63, EY - 2);
        },
        11.0, strap);
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, LX - 34, EY - 24, RX - LX + 68, 46, 22); }, kSilver,
        4);
    // The lens is one pane across both eyes, set inside the silver frame by 8 at the left and
    // right and by 7 at the top and bottom.
    paintShape(
        cr, [](cairo_t* p) { roundedRectPath(p, LX - 26, EY - 17, RX - LX + 52, 32, 16); }, lens, 0,
        3.0);
    glint(cr, LX - 10, EY - 7, 5, 0.7);
}

void monocle(cairo_t* cr) {
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, RX + 16, EY + 14);
            cairo_curve_to(p, RX + 30, EY + 50, RX - 10, EY + 66, RX + 6, EY + 92);
        },
        2.5, kGold.darker(0.3));
    cairo_new_path(cr);
    circlePath(cr, RX, EY, 22);
    setColor(cr, Rgb{0.85, 0.95, 1.0, 0.3});
    cairo_fill_preserve(cr);
    // The path has to survive this call, since the gold stroke below follows the same circle.
    outlinePreserve(cr, 9);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    glint(cr, RX - 8, EY - 8, 4, 0.6);
}

void masquerade(cairo_t* cr) {
    domino(cr, kPurple);
    // Feathers rising from the mask's right corner.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // With the origin moved to the feathers' common root, turning by -0.3, 0 and 0.3 radians
        // fans them out from that point. The save and restore keep the turns from adding up.
        cairo_translate(cr, RX + 22, EY - 18);
        cairo_rotate(cr, -0.3 + i * 0.3);
        paintShape(
            cr, [](cairo_t* p) { ellipsePath(p, 0, -34, 8, 34); }, i == 1 ? kTeal : kPink, 0, 2.5);
        // The feather reaches from the root to 68 above it, and its quill stops 4 short of the
        // tip.
        strokeLine(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, 0);
                cairo_line_to(p, 0, -64);
            },
            2.0);
        cairo_restore(cr);
    }
    // Three gold beads along the brow; the outer two sit 2.4 lower than the middle one (24 * 0.1).
    for (double dx : {-24.0, 0.0, 24.0})
        paintShape(
            cr,
            [dx](cairo_t* p) {
                circlePath(p, cat::kHeadX + dx, EY - 18 + std::abs(dx) * 0.1, 3.2);
            },
            kGold, 0, 1.5);
}

void sleepMask(cairo_t* cr) {
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, cat::kHeadX - 66, EY - 6);
            cairo_line_to(p, cat::kHeadX + 66, EY - 6);
        },
        12.0, kOutline);
    strokeLine(
        cr,
        [](cairo_t* p) {
            cairo_move_to(p, cat::kHeadX - 65, EY - 6);
            cairo_line_to(p, cat::kHeadX + 65, EY - 6);
        },
        6.0, kPink.darker(0.2));
    paintShape(
        cr,
        [](cairo_t* p) {
            // Both pads are centred 4 outside the eyes, and the bar between them closes the gap
            // over the nose. The embroidered eyes below use the same shift, so the two must change
            // together.
            ellipsePath(p, LX - 4, EY, 34, 22);
            ellipsePath(p, RX + 4, EY, 34, 22);
            roundedRectPath(p, LX, EY - 18, RX - LX, 30, 10);
        },
        kPink.lighter(0.3), 5);
    // Closed eyes embroidered on the mask.
    strokeLine(
        cr,
        [](cairo_t* p) {
            for (double cx : {LX - 4, RX + 4}) {
                cairo_move_to(p, cx - 14, EY);
                // The control points lie 9 below the ends, which makes the lid line sag by three
                // quarters of that, 6.75, at its middle.
                cairo_curve_to(p, cx - 6, EY + 9, cx + 6, EY + 9, cx + 14, EY);
            }
        },
        3.0);
}

Drawing glasses(GlassSpec g) {
    // The spec is captured by copy because the drawing runs later, when the caller's temporary is
    // gone.
    return [g](cairo_t* cr) { drawGlasses(cr, g); };
}

} // namespace

// The numbers beside the entries are their places in the list, from 0, so an entry put in the
// middle shifts all those after it.
std::vector<Drawing> sunglassDrawings() {
    const Rgb dark{0.12, 0.12, 0.16, 0.92};
    return {
        glasses({Lens::Round, kBlack, dark}),                       // 0 round sunglasses
        glasses({Lens::Aviator, kGold, Rgb{0.25, 0.3, 0.35, 0.9}}), // 1 aviators
        glasses({Lens::Heart, kRed, Rgb{0.9, 0.25, 0.4, 0.85}}),    // 2 heart glasses
        glasses({Lens::Star, kYellow, Rgb{0.2, 0.45, 0.9, 0.85}}),  // 3 star glasses
        glasses({Lens::Square, kBlack, dark}),                      // 4 square shades
        glasses({Lens::Round, Rgb::hex(0x8A5A3B), Rgb{0.85, 0.95, 1.0, 0.25},
                 0.95}),                                           // 5 reading glasses
        glasses({Lens::CatEye, kPink, Rgb{0.35, 0.1, 0.3, 0.85}}), // 6 cat-eye glasses
        glasses({Lens::Square, kWhite, Rgb{0.85, 0.2, 0.2, 0.7}, 1.0,
                 Rgb{0.2, 0.5, 0.95, 0.7}}),               // 7 3-D glasses
        glasses({Lens::Shutter, kGreen, Rgb{0, 0, 0, 0}}), // 8 shutter shades
        [](cairo_t* cr) { domino(cr, kBlack); },           // 9 hero mask
        [](cairo_t* cr) {
            goggles(cr, kOrange, Rgb{0.4, 0.75, 0.95, 0.85});
        },                                                         // 10 ski goggles
        [](cairo_t* cr) { monocle(cr); },                          // 11 monocle
        [](cairo_t* cr) { masquerade(cr); },                       // 12 masquerade mask
        [](cairo_t* cr) { sleepMask(cr); },                        // 13 sleep mask
        glasses({Lens::Round, kPurple, Rgb{0.95, 0.6, 0.2, 0.8}}), // 14 round orange shades
    };
}

// ---------------------------------------------------------------------------------------
// Shoes, one on each front paw.
// ---------------------------------------------------------------------------------------

namespace {

enum class Shoe { Sneaker, Boot, RainBoot, Slipper, Sandal, MaryJane, Skate, Cowboy, Clog };

// Filled in by position as well. The soles take a darker or lighter shade of `main`, except the
// sneaker's white one, and the skate has a silver plate instead.
struct ShoeSpec {
    Shoe kind;
    Rgb main;
    Rgb accent;
};

// The shoes stand 4 below the cat's own floor line. y grows downwards, so kFloor - 52 is 52 above
// the ground.
constexpr double kFloor = cat::kFloorY + 4;

// The underside rests on kFloor and the thickness grows upwards; a corner radius of half of it
// rounds the ends. At 104 wide it stands out 2 on each side of a toe box, and it is painted after
// the toe to cover its lower edge.
void sole(cairo_t* cr, double cx, const Rgb& c, double thick) {
    paintShape(
        cr, [=](cairo_t* p) { roundedRectPath(p, cx - 52, kFloor - thick, 104, thick, thick / 2); },
        c, 0, 3.5);
}

// The toe box: a rounded dome over the paw, from the floor up to `top`.
void toe(cairo_t* cr, double cx, double top, const Rgb& c) {
    paintShape(
        cr,
        [=](cairo_t* p) {
            cairo_move_to(p, cx - 50, kFloor - 4);
            // `top` is the height of the control points, which the curve does not reach: the dome
            // peaks three quarters of the way up from its base. For the sneaker, with top at
            // kFloor - 52, the peak is at kFloor - 40.
            cairo_curve_to(p, cx - 52, top, cx + 52, top, cx + 50, kFloor - 4);
            cairo_close_path(p);
        },
        c, 6);
}

// Where the cat's front leg stands over the paw at cx: a little inside it, towards the body.
double legX(double cx, double side) {
    // Takes 8 off on the right paw (side 1) and adds 8 on the left (side -1), so both legs move
    // towards the middle.
    return cx - side * 8;
}

// A boot's shaft sits on the cat's front leg, its sides drawn where the leg's own outlines
// are, so the leg goes down into the boot; it flares out only above them.
void leg(cairo_t* cr, double cx, double side, double top, const Rgb& c, double flare = 0) {
    const double x = legX(cx, side), w = cat::kLegHalfW;
    paintShape(
        cr,
        [=](cairo_t* p) {
            // The flare narrows to the leg's width over the first 30, then the sides run straight
            // down to the paw. A flare of 8 makes the opening 16 wider than the leg. `top` + 30
            // has to stay above kPawY, or the sides would fold back.
            cairo_move_to(p, x - w - flare, top);
            cairo_line_to(p, x + w + flare, top);
            cairo_line_to(p, x + w, top + 30);
            cairo_line_to(p, x + w, cat::kPawY);
            cairo_line_to(p, x - w, cat::kPawY);
            cairo_line_to(p, x - w, top + 30);
            cairo_close_path(p);
        },
        c, 6);
}

// A boot's foot: the paw's own round shape a little larger, so the shaft joins it along the
// paw's curve; cut flat where the sole goes on.
void bootToe(cairo_t* cr, double cx, const Rgb& c) {
    cairo_save(cr);
    // The height is written as bottom minus top, so the clip ends at kFloor - 4. Even the thinnest
    // sole, 7 thick, then covers the flat cut.
    cairo_rectangle(cr, cx - 80, cat::kPawY - 60, 160, kFloor - 4 - (cat::kPawY - 60));
    cairo_clip(cr);
    paintShape(
        cr, [=](cairo_t* p) { ellipsePath(p, cx, cat::kPawY, cat::kPawRx + 6, cat::kPawRy + 6); },
        c, 6);
    cairo_restore(cr);
}

// Paints one shoe from back to front, with heights counted up from kFloor. `cx` is the paw's
// centre and `side` is -1 or 1; details multiplied by it are mirrored between the paws, the others
// look the same on both.
void oneShoe(cairo_t* cr, const ShoeSpec& s, double cx, double side) {
    switch (s.kind) {
    case Shoe::Sneaker:
        toe(cr, cx, kFloor - 52, s.main);
        sole(cr, cx, kWhite, 12);
        paintShape(
            cr, [=](cairo_t* p) { ellipsePath(p, cx - side * 22, kFloor - 22, 14, 7); }, s.accent,
            0, 2.0);
        strokeLine(
            cr,
            [=](cairo_t* p) {
                for (int i = 0; i < 3; ++i) {
                    cairo_move_to(p, cx - 12, kFloor - 44 + i * 7);
                    cairo_line_to(p, cx + 12, kFloor - 40 + i * 7);
                }
            },
            2.5, kWhite);
        break;
    case Shoe::Boot: {
        const double x = legX(cx, side), w = cat::kLegHalfW + 6;
        leg(cr, cx, side, kFloor - 86, s.main);
        bootToe(cr, cx, s.main);
        sole(cr, cx, s.main.darker(0.45), 9);
        // The cuff reaches from kFloor - 92 to kFloor - 78 and so hides the shaft's upper edge at
        // kFloor - 86; it stands out 6 beyond the leg on each side.
        paintShape(
            cr, [=](cairo_t* p) { roundedRectPath(p, x - w, kFloor - 92, 2 * w, 14, 7); }, s.accent,
            0, 3.0);
        break;
    }
    case Shoe::RainBoot: {
        const double x = legX(cx, side);
        leg(cr, cx, side, kFloor - 80, s.main, 4);
        bootToe(cr, cx, s.main);
        sole(cr, cx, s.main.darker(0.35), 8);
        glint(cr, x - 12, kFloor - 64, 4, 0.7);
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, x + side * 8, kFloor - 60, 8); }, s.accent, 0, 2.0);
        break;
    }
    case Shoe::Slipper:
        toe(cr, cx, kFloor - 48, s.main);
        sole(cr, cx, s.main.lighter(0.5), 8);
        // The dome peaks at kFloor - 37, so the pompom, centred at kFloor - 40, sits on its crest
        // and rises above it.
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, cx, kFloor - 40, 13); }, s.accent, 3);
        break;
    case Shoe::Sandal:
        sole(cr, cx, s.main.darker(0.2), 10);
        // Two straps crossing over the paw, which shows between them.
        for (double tilt : {-0.35, 0.35}) {
            cairo_save(cr);
            // The origin moves to the crossing point and the strap is centred on it, so the two
            // tilts, about 20 degrees each way, make an even cross.
            cairo_translate(cr, cx, kFloor - 26);
            cairo_rotate(cr, tilt);
            paintShape(
                cr, [](cairo_t* p) { roundedRectPath(p, -40, -5, 80, 10, 5); }, s.main, 0, 2.5);
            cairo_restore(cr);
        }
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, cx + side * 30, kFloor - 30, 6); }, s.accent, 0,
            2.0);
        break;
    case Shoe::MaryJane:
        toe(cr, cx, kFloor - 40, s.main);
        sole(cr, cx, s.main.darker(0.4), 7);
        // The strap's lower edge is at kFloor - 42 and the toe peaks at kFloor - 31, which leaves
        // an open gap of 11 between them.
        paintShape(
            cr, [=](cairo_t* p) { roundedRectPath(p, cx - 36, kFloor - 50, 72, 8, 4); }, s.main, 0,
            2.5);
        paintShape(
            cr, [=](cairo_t* p) { circlePath(p, cx + side * 26, kFloor - 46, 5); }, s.accent, 0,
            2.0);
        glint(cr, cx - 20, kFloor - 28, 4, 0.6);
        break;
    case Shoe::Skate: {
        const double x = legX(cx, side);
        leg(cr, cx, side, kFloor - 90, s.main);
        bootToe(cr, cx, s.main);
        paintShape(
            cr, [=](cairo_t* p) { roundedRectPath(p, cx - 50, kFloor - 18, 100, 10, 4); }, kSilver,
            0, 3.0);
        // The wheels overlap the plate's lower edge by 3 and reach 7 below kFloor, so this shoe
        // needs more room beneath it than the others.
        for (double dx : {-32.0, 32.0})
            paintShape(
                cr, [=](cairo_t* p) { circlePath(p, cx + dx, kFloor - 2, 9); }, s.accent, 0, 3.0);
        strokeLine(
            cr,
            [=](cairo_t* p) {
                // The laces are centred on the shaft at x, not on the paw at cx, since they run
                // down the leg part.
                for (int i = 0; i < 4; ++i) {
                    cairo_move_to(p, x - 10, kFloor - 82 + i * 12);
                    cairo_line_to(p, x + 10, kFloor - 78 + i * 12);
                }
            },
            2.5, kWhite);
        break;
    }
    case Shoe::Cowboy: {
        const double x = legX(cx, side);
        leg(cr, cx, side, kFloor - 88, s.main, 8);
        bootToe(cr, cx, s.main);
        paintShape(
            cr,
            [=](cairo_t* p) {
                // The heel block is 14 high, and the sole, painted next in the same shade, covers
                // its lower half.
                cairo_move_to(p, cx + side * 24, kFloor - 14);
                cairo_line_to(p, cx + side * 44, kFloor - 14);
                cairo_line_to(p, cx + side * 40, kFloor);
                cairo_line_to(p, cx + side * 26, kFloor);
                cairo_close_path(p);
            },
            s.main.darker(0.4), 0, 3.0);
        sole(cr, cx, s.main.darker(0.4), 7);
        strokeLine(
            cr,
            [=](cairo_t* p) {
                cairo_move_to(p, x - 12, kFloor - 80);
                cairo_curve_to(p, x - 18, kFloor - 62, x + 18, kFloor - 62, x + 12, kFloor - 48);
            },
            3.0, s.accent);
        paintShape(
            cr, [=](cairo_t* p) { starPath(p, x, kFloor - 66, 8, 3.5); }, s.accent, 0, 1.5);
        break;
    }
    case Shoe::Clog:
        paintShape(
            cr,
            [=](cairo_t* p) {
                cairo_move_to(p, cx - 50, kFloor - 6);
                cairo_curve_to(p, cx - 54, kFloor - 60, cx + 54, kFloor - 60, cx + 50, kFloor - 6);
                cairo_close_path(p);
            },
            s.main, 6);
        sole(cr, cx, s.main.darker(0.3), 14);
        for (int i = 0; i < 3; ++i)
            paintShape(
                cr,
                [=](cairo_t* p) {
                    // The middle hole sits 4 higher than its neighbours, to follow the curve of
                    // the dome.
                    circlePath(p, cx - 16 + i * 16, kFloor - 40 + (i == 1 ? -4 : 0), 4.5);
                },
                s.accent, 0, 1.5);
        break;
    }
}

Drawing shoes(ShoeSpec s) {
    return [s](cairo_t* cr) {
        oneShoe(cr, s, cat::kPawLeftX, -1);
        oneShoe(cr, s, cat::kPawRightX, 1);
    };
}

} // namespace

std::vector<Drawing> shoeDrawings() {
    using S = Shoe;
    // Three colourings for each of the nine kinds, 27 in all; the drawings come out in this order.
    const ShoeSpec specs[] = {
        {S::Sneaker, kRed, kWhite},   {S::Sneaker, kBlue, kYellow},   {S::Sneaker, kGreen, kWhite},
        {S::Boot, kBrown, kCream},    {S::Boot, kBlack, kRed},        {S::Boot, kPurple, kWhite},
        {S::RainBoot, kYellow, kRed}, {S::RainBoot, kRed, kWhite},    {S::RainBoot, kTeal, kYellow},
        {S::Slipper, kPink, kWhite},  {S::Slipper, kBlue, kWhite},    {S::Slipper, kCream, kPink},
        {S::Sandal, kBrown, kGold},   {S::Sandal, kOrange, kYellow},  {S::Sandal, kTeal, kPink},
        {S::MaryJane, kRed, kGold},   {S::MaryJane, kBlack, kSilver}, {S::MaryJane, kPink, kWhite},
        {S::Skate, kWhite, kPink},    {S::Skate, kBlue, kYellow},     {S::Skate, kPurple, kGreen},
        {S::Cowboy, kBrown, kGold},   {S::Cowboy, kBlack, kRed},      {S::Cowboy, kRed, kCream},
        {S::Clog, kYellow, kRed},     {S::Clog, kGreen, kWhite},      {S::Clog, kOrange, kBlue},
    };
    std::vector<Drawing> out;
    for (const auto& s : specs)
        out.push_back(shoes(s));
    return out;
}

} // namespace artgen
