// Eyes, chest markings and tattoos: the small pieces in their own colours (the fur palette
// leaves them alone).

#include "CatShape.h"
#include "Catalogue.h"
#include "Style.h"

#include <cmath>

namespace artgen {
namespace {

using namespace style;
using cat::kEyeGap;
using cat::kEyeY;
using cat::kHeadX;

// ---------------------------------------------------------------------------------------
// Eyes
// ---------------------------------------------------------------------------------------

enum class Pupil { Round, Slit, Heart, Star, Spiral, Dot, Big };
// Open has no branch of its own in oneEye, Closed returns there before the white is drawn, and
// Lashes is drawn late because its strokes reach outside the eye.
enum class Lid { Open, Sleepy, Angry, Sad, Closed, Lashes };

// One pair of eyes, as plain data that oneEye turns into shapes. eyeDrawings fills it by position,
// so the field order is part of its contract: {amber, Slit, Open, 15, 14, 0, 0.25} sets rx 15, ry
// 14, look 0 and slant 0.25. A new field belongs at the end, or those lists would set the wrong
// values.
struct EyeSpec {
    Rgb iris;
    Pupil pupil = Pupil::Round;
    Lid lid = Lid::Open;
    double rx = 16, ry = 20;    // the white of one eye
    // Not mirrored, so both pupils move the same way: -1 with rx 15 shifts them 5.25 to the left.
    double look = 0;            // pupils shifted sideways (-1..1)
    // In radians. oneEye turns the two eyes in opposite directions by this angle.
    double slant = 0;           // outer corners raised (almond eyes)
    Rgb irisRight{-1, 0, 0, 0}; // a second iris colour for odd eyes (r < 0: same as left)
    // Drawn under the left eye of the picture, the pass with side < 0.
    bool tear = false;
    bool winkRight = false;
};

// Takes the eye's centre in the holder's space, because it runs before oneEye moves the origin.
// The ends lie 3 below y and the control points 9 above, so the arch peaks 6 above y.
void closedEye(cairo_t* cr, double x, double y, double rx) {
    strokeLine(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x - rx, y + 3);
            cairo_curve_to(c, x - rx * 0.5, y - 9, x + rx * 0.5, y - 9, x + rx, y + 3);
        },
        4.5);
}

// Draws one eye; side is -1 for the left of the picture and 1 for the right, and works as a factor
// that mirrors offsets and angles. The order matters: white, then iris, pupil and lid clipped to
// the white, then the rim over their cut edges, then lashes and tear, which lie partly outside the
// eye.
void oneEye(cairo_t* cr, const EyeSpec& e, double side) {
    const double x = kHeadX + side * kEyeGap, y = kEyeY;
    const Rgb iris = (side > 0 && e.irisRight.r >= 0) ? e.irisRight : e.iris;
    // Returns before the first cairo_save, so the saves and restores stay balanced. A closed or
    // winking eye therefore gets no pupil, lashes or tear.
    if (e.lid == Lid::Closed || (side > 0 && e.winkRight)) {
        closedEye(cr, x, y, e.rx);
        return;
    }
    cairo_save(cr);
    // From here to the last restore the eye's centre is the origin, so the shapes use small
    // offsets that turn together with the slant.
    cairo_translate(cr, x, y);
    // With y pointing down, a negative angle turns anticlockwise on screen. The right eye gets
    // -slant and the left +slant, which lifts the outer corner of both.
    cairo_rotate(cr, -side * e.slant);
    // The same ellipse serves as the filled white, the clip and the final rim, so the three edges
    // coincide.
    auto white = [&](cairo_t* c) { ellipsePath(c, 0, 0, e.rx, e.ry); };
    paintShape(cr, white, kWhite, 0, 3.5);
    // A second save, just for the clip: its restore can lift the clip while the moved and turned
    // axes stay in force for the rim and lashes.
    cairo_save(cr);
    white(cr);
    cairo_clip(cr);
    // The look shift is shared and the 1.5 goes outwards on both sides. For look -1 and rx 15 the
    // left pupil lands at -6.75 and the right one at -3.75.
    const double px = e.look * e.rx * 0.35 + side * 1.5, py = 2;
    // The iris's half width. With rx 16 it is 11.84, or 14.4 for Big; the pupil and glint sizes
    // below scale with it.
    const double ir = e.rx * (e.pupil == Pupil::Big ? 0.9 : 0.74);
    // The iris comes first and the second switch lays the pupil on top. Spiral and Dot depart from
    // the plain iris here, and the default covers the other kinds.
    switch (e.pupil) {
    case Pupil::Spiral:
        strokeLine(
            cr,
            [&](cairo_t* c) {
                // Sixty straight segments stand in for the curve. The angle ends at 18 radians, a
                // little under three turns, while the radius grows from 1 to 14.8. These sizes
                // don't follow rx, so in a smaller eye the clip would trim the outer turn.
                for (int i = 0; i <= 60; ++i) {
                    const double a = i * 0.3, r = 1 + i * 0.23;
                    if (i == 0)
                        cairo_move_to(c, px + r * std::cos(a), py + r * std::sin(a));
                    else
                        cairo_line_to(c, px + r * std::cos(a), py + r * std::sin(a));
                }
            },
            2.2, iris.darker(0.3));
        break;
    // No iris: the second switch draws one dark ellipse sized from rx and ry instead of from ir.
    case Pupil::Dot:
        break;
    default:
        paintShape(
            cr, [&](cairo_t* c) { ellipsePath(c, px, py, ir, ir * 1.08); }, iris, 3, 0);
        break;
    }
    const Rgb dark = kBlack;
    switch (e.pupil) {
    case Pupil::Round:
    case Pupil::Big:
        paintShape(
            cr, [&](cairo_t* c) { ellipsePath(c, px, py, ir * 0.55, ir * 0.6); }, dark, 0, 0);
        // The glint's offsets are not multiplied by side, so it sits at the upper left in both
        // eyes, as if lit from one direction.
        glint(cr, px - ir * 0.35, py - ir * 0.4, ir * 0.3);
        if (e.pupil == Pupil::Big) glint(cr, px + ir * 0.35, py + ir * 0.35, ir * 0.15);
        break;
    case Pupil::Slit:
        // Tall and thin: for rx 14, ir is 10.36 and the slit's half sizes are about 2.1 by 8.8.
        paintShape(
            cr, [&](cairo_t* c) { ellipsePath(c, px, py, ir * 0.2, ir * 0.85); }, dark, 0, 0);
        glint(cr, px - ir * 0.4, py - ir * 0.45, ir * 0.22);
        break;
    case Pupil::Heart:
        paintShape(
            cr, [&](cairo_t* c) { heartPath(c, px, py, ir * 1.3); }, Rgb::hex(0xD9254F), 0, 0);
        glint(cr, px - ir * 0.3, py - ir * 0.35, ir * 0.2);
        break;
    case Pupil::Star:
        paintShape(
            cr, [&](cairo_t* c) { starPath(c, px, py, ir * 0.8, ir * 0.36); }, kYellow.lighter(0.3),
            0, 0);
        break;
    case Pupil::Dot:
        // For the button eyes, with rx 12 and ry 14, this gives half sizes of 6.6 by 7, centred 4
        // below the middle of the eye.
        paintShape(
            cr, [&](cairo_t* c) { ellipsePath(c, px, py + 2, e.rx * 0.55, e.ry * 0.5); }, dark, 0,
            0);
        glint(cr, px - 3, py - 2, 2.6);
        break;
    // The first switch has already drawn the whole spiral, so nothing goes over it.
    case Pupil::Spiral:
        break;
    }
    // Lids are fur-less shapes in the outline colour so they read on any fur.
    switch (e.lid) {
    // The rectangle overshoots the eye by 4 at the top and sides and ends at y = -2; the clip cuts
    // it to the eye's curve. The line at -1, 3.5 thick, then covers its straight lower edge.
    case Lid::Sleepy:
        paintShape(
            cr,
            [&](cairo_t* c) { cairo_rectangle(c, -e.rx - 4, -e.ry - 4, e.rx * 2 + 8, e.ry + 2); },
            Rgb::hex(0xC9B9B4), 0, 0);
        strokeLine(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -e.rx, -1);
                cairo_line_to(c, e.rx, -1);
            },
            3.5);
        break;
    case Lid::Angry:
        paintShape(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -e.rx - 4, -e.ry - 4);
                cairo_line_to(c, e.rx + 4, -e.ry - 4);
                cairo_line_to(c, side * (e.rx + 4), -e.ry - 4);
                cairo_line_to(c, -side * (e.rx + 4), -e.ry * 0.1);
                cairo_line_to(c, side * (e.rx + 4), -e.ry * 0.7);
                cairo_close_path(c);
            },
            Rgb::hex(0xC9B9B4), 0, 0);
        strokeLine(
            cr,
            [&](cairo_t* c) {
                // -side is the end nearer the nose. With ry 20 the brow line runs from 2 above the
                // centre there to 14 above at the outer end, so it drops towards the nose.
                cairo_move_to(c, -side * (e.rx + 1), -e.ry * 0.1);
                cairo_line_to(c, side * (e.rx + 1), -e.ry * 0.7);
            },
            3.5);
        break;
    case Lid::Sad:
        paintShape(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -e.rx - 4, -e.ry - 4);
                cairo_line_to(c, e.rx + 4, -e.ry - 4);
                cairo_line_to(c, side * (e.rx + 4), -e.ry * 0.2);
                cairo_line_to(c, -side * (e.rx + 4), -e.ry * 0.75);
                cairo_close_path(c);
            },
            Rgb::hex(0xC9B9B4), 0, 0);
        strokeLine(
            cr,
            [&](cairo_t* c) {
                // The opposite slope to the angry lid: with ry 19 the line is 14.25 above the
                // centre near the nose and falls to 3.8 above at the outer end.
                cairo_move_to(c, -side * (e.rx + 1), -e.ry * 0.75);
                cairo_line_to(c, side * (e.rx + 1), -e.ry * 0.2);
            },
            3.5);
        break;
    // Open and Lashes arrive here and leave the eye uncovered.
    default:
        break;
    }
    // Lifts the clip, which would otherwise cut off the outer half of the rim's stroke and the
    // whole of the lashes.
    cairo_restore(cr);
    // Cairo's current path is not part of what save and restore handle, so it is cleared by hand
    // to keep leftover segments out of the rim.
    cairo_new_path(cr);
    white(cr);
    outlinePreserve(cr, 3.5);
    cairo_new_path(cr);
    if (e.lid == Lid::Lashes)
        strokeLine(
            cr,
            [&](cairo_t* c) {
                for (int i = 0; i < 3; ++i) {
                    // Angles start at the top of the eye and fan towards the outer corner: about
                    // 29, 47 and 65 degrees from the vertical. A lash starts on the rim and ends
                    // on an ellipse 4 wider and 6 taller.
                    const double a = -M_PI / 2 + side * (0.5 + i * 0.32);
                    cairo_move_to(c, e.rx * std::cos(a), e.ry * std::sin(a));
                    cairo_line_to(c, (e.rx + 4) * std::cos(a), (e.ry + 6) * std::sin(a));
                }
            },
            3.0);
    // Back to the holder's axes, which is why the tear below is placed from x and y again and
    // hangs straight whatever the slant.
    cairo_restore(cr);
    if (e.tear && side < 0)
        paintShape(
            cr,
            [&](cairo_t* c) {
                // With rx 15 and ry 18 the tear starts 6.75 left of the eye's centre and 12 below
                // it, and is 12 tall. It comes last so that it lies over the rim.
                const double tx = x - e.rx * 0.45, ty = y + e.ry - 6;
                cairo_move_to(c, tx, ty);
                cairo_curve_to(c, tx + 6, ty + 7, tx + 5, ty + 12, tx, ty + 12);
                cairo_curve_to(c, tx - 5, ty + 12, tx - 6, ty + 7, tx, ty);
                cairo_close_path(c);
            },
            Rgb::hex(0x8FD3F5), 0, 2.5);
}

// The spec is copied into the returned drawing, which outlives the caller's local variable. The
// two eyes are drawn separately, left then right.
Drawing eyes(EyeSpec e) {
    return [e](cairo_t* cr) {
        oneEye(cr, e, -1);
        oneEye(cr, e, 1);
    };
}

} // namespace

// The place in the returned list is the number in the comments beside the entries, so inserting or
// reordering renumbers the eyes after it. The first entry is also the eye of the default cat,
// which takes front().
std::vector<Drawing> eyeDrawings() {
    const Rgb green = Rgb::hex(0x7CC85A), blue = Rgb::hex(0x56A8E8), amber = Rgb::hex(0xE7A83A),
              violet = Rgb::hex(0x9C72D9), hazel = Rgb::hex(0xA98A4A), teal = Rgb::hex(0x3FB8B0);
    EyeSpec e;
    std::vector<Drawing> out;
    auto add = [&](EyeSpec s) { out.push_back(eyes(s)); };
    // Fields left out keep the defaults of EyeSpec: here a round pupil, an open lid and a 16 by 20
    // white.
    add({green});                                          // 0 big green eyes
    add({blue});                                           // 1 blue
    add({amber, Pupil::Slit, Lid::Open, 15, 14, 0, 0.25}); // 2 amber almonds
    add({green, Pupil::Round, Lid::Sleepy});               // 3 sleepy
    add({green, Pupil::Round, Lid::Closed});               // 4 happy closed
    {
        // The flags at the end of the struct are set by name, which avoids spelling out every
        // field before them.
        EyeSpec w{blue};
        w.winkRight = true;
        add(w); // 5 a wink
    }
    add({kPink, Pupil::Heart});                                // 6 hearts
    add({Rgb::hex(0x4A74D9), Pupil::Star});                    // 7 starry
    add({Rgb::hex(0xE8D13A), Pupil::Slit, Lid::Open, 14, 18}); // 8 yellow cat's eyes
    add({violet, Pupil::Big, Lid::Open, 16, 20});              // 9 big shiny eyes
    {
        EyeSpec odd{blue};
        // Green, red and blue values are at least 0, so the colour passes the r >= 0 test in
        // oneEye and replaces blue on the right side only.
        odd.irisRight = amber;
        add(odd); // 10 odd eyes
    }
    add({Rgb::hex(0xD96A3A), Pupil::Slit, Lid::Angry});  // 11 grumpy
    add({hazel, Pupil::Big, Lid::Sad, 15, 19});          // 12 pleading
    add({violet, Pupil::Spiral});                        // 13 dizzy
    add({teal, Pupil::Round, Lid::Lashes, 14, 17});      // 14 lashes
    add({kBlack, Pupil::Dot, Lid::Open, 12, 14});        // 15 button eyes
    add({green, Pupil::Round, Lid::Open, 15, 18, -1.0}); // 16 a sideways look
    {
        EyeSpec t{blue, Pupil::Big, Lid::Sad, 15, 18};
        t.tear = true;
        add(t); // 17 teary
    }
    (void)e;
    return out;
}

// ---------------------------------------------------------------------------------------
// Chest markings, on the belly below the chin; kept inside the body's outline.
// ---------------------------------------------------------------------------------------

namespace {

// The y in the holder's space from which the patterns measure downwards.
constexpr double kChestTop = 280;

// Where the front legs' outlines begin, and the belly between the legs' inner outlines.
constexpr double kLegsBegin = cat::kLegLineTop - 14;
// The 8 moves from the paw's centre to the leg's centre, as kTatX does on the other side. Adding
// half the leg's width and half the outline gives the inner edge of the line.
constexpr double kBellyLeft = cat::kPawLeftX + 8 + cat::kLegHalfW + style::kOutlineWidth / 2;
constexpr double kBellyRight = cat::kPawRightX - 8 - cat::kLegHalfW - style::kOutlineWidth / 2;
// Stops 4 above the top of the paws' ellipses.
constexpr double kBellyBottom = cat::kPawY - cat::kPawRy - 4;

// Markings are on the chest, above the front legs, and on the belly between them, down to
// the paws: never on a leg, nor on the flanks beside the legs, where only slivers of a
// pattern would show. Each pattern is drawn to lie whole in this area; the clip only gives
// the edges where a pattern goes behind a leg.
void clipToChest(cairo_t* cr) {
    // Cairo can only shrink a clip until a restore, so the caller must save first, as chest does.
    // A path left over from earlier drawing would become part of the clip, hence the new path.
    cairo_new_path(cr);
    cat::torsoPath(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Both rectangles go into one path, so they count as a union: full width above the legs, the
    // belly strip below. The second cairo_clip then intersects that union with the torso.
    cairo_rectangle(cr, 0, 0, cat::kHolderW, kLegsBegin);
    cairo_rectangle(cr, kBellyLeft, kLegsBegin, kBellyRight - kBellyLeft,
                    kBellyBottom - kLegsBegin);
    cairo_clip(cr);
}

// Wraps a marking so that its clip ends with it; without the restore, later drawing on the same
// context would be cut to the chest too. The function is copied in, so the result can be kept
// after this call returns.
Drawing chest(std::function<void(cairo_t*)> f) {
    return [f](cairo_t* cr) {
        cairo_save(cr);
        clipToChest(cr);
        f(cr);
        cairo_restore(cr);
    };
}

} // namespace

std::vector<Drawing> chestDrawings() {
    // The lambdas take x by value because they run after this function has returned.
    const double x = cat::kBodyX;
    return {
        chest([x](cairo_t* cr) { // 0 a white bib
            paintShape(
                cr,
                [x](cairo_t* c) {
                    // Its point narrows between the legs before they begin.
                    cairo_move_to(c, x - 36, kChestTop);
                    // The two curves mirror each other about x and meet in a point at kChestTop +
                    // 100, from a half width of 36 at the top.
                    cairo_curve_to(c, x - 28, kChestTop + 30, x - 12, kChestTop + 60, x,
                                   kChestTop + 100);
                    cairo_curve_to(c, x + 12, kChestTop + 60, x + 28, kChestTop + 30, x + 36,
                                   kChestTop);
                    cairo_close_path(c);
                },
                kWhite, 5, kDetailWidth);
        }),
        chest([x](cairo_t* cr) { // 1 a cream belly
            // Round on the chest, narrowing to the belly's width where the legs begin.
            paintShape(
                cr,
                [x](cairo_t* c) {
                    // Half the gap between the legs, less 3 so that the patch's sides keep off the
                    // edge of the clip.
                    const double belly = (kBellyRight - kBellyLeft) / 2 - 3;
                    cairo_move_to(c, x - 28, kChestTop + 4);
                    cairo_curve_to(c, x - 10, kChestTop - 2, x + 10, kChestTop - 2, x + 28,
                                   kChestTop + 4);
                    // The half width goes from 28 to belly exactly where the legs begin, and from
                    // there the sides run straight down to kChestTop + 124 before the rounded end.
                    cairo_curve_to(c, x + 28, kChestTop + 30, x + belly, kLegsBegin - 24, x + belly,
                                   kLegsBegin);
                    cairo_line_to(c, x + belly, kChestTop + 124);
                    cairo_curve_to(c, x + belly, kChestTop + 138, x - belly, kChestTop + 138,
                                   x - belly, kChestTop + 124);
                    cairo_line_to(c, x - belly, kLegsBegin);
                    cairo_curve_to(c, x - belly, kLegsBegin - 24, x - 28, kChestTop + 30, x - 28,
                                   kChestTop + 4);
                    cairo_close_path(c);
                },
                kCream, 5, kDetailWidth);
        }),
        chest([x](cairo_t* cr) { // 2 brown spots
            // Three on the chest and two down the belly, each whole between the legs.
            const double spots[][3] = {
                {-26, 20, 10}, {18, 30, 12}, {-4, 50, 8}, {0, 82, 10}, {3, 116, 8}};
            // The three numbers are the offset from x, the offset from kChestTop and the half
            // width; the height is 0.85 of the width. {18, 30, 12} gives a spot centred at (x +
            // 18, 310), with half sizes 12 by 10.2.
            for (const auto& s : spots)
                paintShape(
                    cr,
                    [&](cairo_t* c) {
                        ellipsePath(c, x + s[0], kChestTop + s[1], s[2], s[2] * 0.85);
                    },
                    kBrown, 0, 0);
        }),
        chest([x](cairo_t* cr) { // 3 tabby stripes
            // Wide across the chest, short down the belly, where they fit between the legs.
            for (int i = 0; i < 5; ++i) {
                // Stripes at 294, 318, 342, 366 and 390.
                const double y = kChestTop + 14 + i * 24;
                // The change to the short stripe comes 6 before the legs begin, so that a wide
                // stripe's thickness and sag don't run into them.
                const double half = y < kLegsBegin - 6 ? 38 : (kBellyRight - kBellyLeft) / 2 - 5;
                // Scales the sag with the width so that short stripes keep the same shape. At half
                // = 38 the middle hangs 6 below the ends; at half = 19 it would hang 3.
                const double dip = half / 38;
                strokeLine(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, x - half, y);
                        cairo_curve_to(c, x - half * 0.53, y + 10 * dip, x - half * 0.21,
                                       y + 12 * dip, x, y + 6 * dip);
                        cairo_curve_to(c, x + half * 0.21, y + 12 * dip, x + half * 0.53,
                                       y + 10 * dip, x + half, y);
                    },
                    7, Rgb::hex(0x5A3E36));
            }
        }),
        chest([x](cairo_t* cr) { // 4 a heart patch
            paintShape(
                cr, [x](cairo_t* c) { heartPath(c, x, kChestTop + 34, 60); }, kWhite, 5,
                kDetailWidth);
            // Same centre at half the size, and drawn second, so the white heart remains as a
            // border round the pink one.
            paintShape(
                cr, [x](cairo_t* c) { heartPath(c, x, kChestTop + 34, 30); }, kPink.lighter(0.3), 0,
                0);
        }),
        chest([x](cairo_t* cr) { // 5 a tuxedo shirt front with buttons
            paintShape(
                cr,
                [x](cairo_t* c) {
                    // Narrowing to the belly's width where the legs begin.
                    const double belly = (kBellyRight - kBellyLeft) / 2 - 2;
                    // The straight sides meet the belly's width at kLegsBegin, then fall
                    // vertically to kChestTop + 140.
                    cairo_move_to(c, x - 28, kChestTop);
                    cairo_line_to(c, x + 28, kChestTop);
                    cairo_line_to(c, x + belly, kLegsBegin);
                    cairo_line_to(c, x + belly, kChestTop + 140);
                    cairo_line_to(c, x - belly, kChestTop + 140);
                    cairo_line_to(c, x - belly, kLegsBegin);
                    cairo_close_path(c);
                },
                kWhite, 5, kDetailWidth);
            // Buttons at 314, 344 and 374, drawn over the shirt on its centre line.
            for (int i = 0; i < 3; ++i)
                paintShape(
                    cr, [&](cairo_t* c) { circlePath(c, x, kChestTop + 34 + i * 30, 5); }, kBlack,
                    0, 0);
        }),
    };
}

// ---------------------------------------------------------------------------------------
// Tattoos: little ink drawings on the cat's right front leg.
// ---------------------------------------------------------------------------------------

namespace {

// The centre of the tattoo area: the middle of the right front leg, a little below where
// its side lines start, so even the long tattoos stay between them.
constexpr double kTatX = cat::kPawRightX - 8, kTatY = 372;
const Rgb kInk = Rgb::hex(0x23365E);

// Tattoos are drawn in tattoo ink: a navy line with flat traditional colours.
void inked(cairo_t* cr, const std::function<void(cairo_t*)>& path, const Rgb& fill) {
    // Calls path twice, once to fill and once to outline, so a path function must build the same
    // shape on each call. A shape made of several overlapping parts is also inked along the inner
    // overlaps, as with the flower's petals.
    paintShape(cr, path, fill, 0, 0);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    outlinePreserve(cr, 2.0, kInk);
    cairo_new_path(cr);
    cairo_restore(cr);
}

void inkLine(cairo_t* cr, const std::function<void(cairo_t*)>& path, double w = 2.0) {
    strokeLine(cr, path, w, kInk);
}

// A tattoo is ink on the skin of the leg: whatever its shape, it never crosses the leg's
// outline or runs over the paw.
Drawing onTheLeg(Drawing draw) {
    return [draw](cairo_t* cr) {
        cairo_save(cr);
        cairo_new_path(cr);
        // Half the leg's outline plus 1.5, so the ink stops a little short of the line's inner
        // edge.
        const double inset = kOutlineWidth / 2 + 1.5;
        // The height is the bottom minus the top: the area starts at kLegLineTop - 16 and ends
        // inset above the paw's ellipse. The long tattoos depend on this limit.
        roundedRectPath(cr, kTatX - cat::kLegHalfW + inset, cat::kLegLineTop - 16,
                        2 * (cat::kLegHalfW - inset),
                        cat::kPawY - cat::kPawRy - (cat::kLegLineTop - 16) - inset, 10);
        cairo_clip(cr);
        draw(cr);
        cairo_restore(cr);
    };
}

// Declared ahead so that tattooDrawings can come before the long list. The unnamed namespaces of
// one source file are the same namespace, so the later definition matches.
std::vector<Drawing> inkedTattoos();

} // namespace

std::vector<Drawing> tattooDrawings() {
    std::vector<Drawing> out;
    // The one place where the leg's clip is added, so a new entry in inkedTattoos gets it without
    // further work. The order is kept, and with it the numbers.
    for (Drawing& d : inkedTattoos())
        out.push_back(onTheLeg(std::move(d)));
    return out;
}

namespace {

std::vector<Drawing> inkedTattoos() {
    // The lambdas capture these locals by value with [=], since they are called after this
    // function ends. Offsets from x and y are in the holder's units, with y growing downwards.
    const double x = kTatX, y = kTatY;
    const Rgb red = Rgb::hex(0xD8343C), green = Rgb::hex(0x2E9E5A), yellow = Rgb::hex(0xF3C53A),
              blue = Rgb::hex(0x3C7FD0), black = kInk;
    return {
        [=](cairo_t* cr) {
            inked(
                cr, [=](cairo_t* c) { heartPath(c, x, y, 26); }, red);
        },                 // 0 heart
        [=](cairo_t* cr) { // 1 anchor
            inkLine(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x, y - 18);
                    cairo_line_to(c, x, y + 18);
                    cairo_move_to(c, x - 8, y - 10);
                    cairo_line_to(c, x + 8, y - 10);
                    cairo_move_to(c, x - 11, y + 8);
                    cairo_curve_to(c, x - 10, y + 18, x + 10, y + 18, x + 11, y + 8);
                },
                3.5);
            // Drawn after the shaft: the ring reaches down to y - 17 and covers the shaft's top
            // end at y - 18.
            inked(
                cr, [=](cairo_t* c) { circlePath(c, x, y - 21, 4); }, yellow);
        },
        [=](cairo_t* cr) {
            inked(
                cr, [=](cairo_t* c) { starPath(c, x, y, 15, 7); }, yellow);
        },                 // 2 star
        [=](cairo_t* cr) { // 3 fish
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x - 12, y);
                    cairo_curve_to(c, x - 4, y - 18, x + 4, y - 18, x + 6, y);
                    cairo_curve_to(c, x + 4, y + 18, x - 4, y + 18, x - 12, y);
                    // The tail starts a new subpath at x + 4, inside the body that ends at x + 6,
                    // so no gap shows. Both parts run clockwise, so their overlap stays filled
                    // under cairo's default winding rule.
                    cairo_move_to(c, x + 4, y);
                    cairo_line_to(c, x + 13, y - 9);
                    cairo_line_to(c, x + 13, y + 9);
                    cairo_close_path(c);
                },
                blue);
        },
        [=](cairo_t* cr) { // 4 paw print
            inked(
                cr,
                [=](cairo_t* c) {
                    ellipsePath(c, x, y + 5, 9, 8);
                    // The toes follow an arch: the outer two, at 9 either side, sit at y - 8 and
                    // the inner two at y - 11.
                    for (double dx : {-9.0, -3.0, 3.0, 9.0})
                        ellipsePath(c, x + dx, y - 8 - (std::abs(dx) < 5 ? 3 : 0), 3.2, 4);
                },
                black);
        },
        [=](cairo_t* cr) { // 5 lightning bolt
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x + 4, y - 22);
                    cairo_line_to(c, x - 9, y + 2);
                    cairo_line_to(c, x - 1, y + 2);
                    cairo_line_to(c, x - 5, y + 22);
                    cairo_line_to(c, x + 9, y - 4);
                    cairo_line_to(c, x + 1, y - 4);
                    cairo_close_path(c);
                },
                yellow);
        },
        [=](cairo_t* cr) { // 6 flower
            inked(
                cr,
                [=](cairo_t* c) {
                    for (int i = 0; i < 5; ++i) {
                        // Petals are 72 degrees apart, the first pointing straight up because of
                        // the -M_PI / 2. Their centres are about 8.2 apart with a radius of 6, so
                        // neighbours overlap.
                        const double a = i * 2 * M_PI / 5 - M_PI / 2;
                        circlePath(c, x + 7 * std::cos(a), y + 7 * std::sin(a), 6);
                    }
                },
                Rgb::hex(0xF07AA0));
            inked(
                cr, [=](cairo_t* c) { circlePath(c, x, y, 4); }, yellow);
        },
        [=](cairo_t* cr) { // 7 crescent moon
            inked(
                cr,
                [=](cairo_t* c) {
                    // The outer arc runs round the left side from 63 to 297 degrees. The smaller
                    // one, centred 6 to the right, comes back the other way and hollows it out,
                    // leaving a crescent 10 thick in the middle. Cairo joins the arcs' ends with
                    // short lines at the tips.
                    cairo_arc(c, x, y, 14, M_PI * 0.35, M_PI * 1.65);
                    cairo_arc_negative(c, x + 6, y, 10, M_PI * 1.5, M_PI * 0.5);
                    cairo_close_path(c);
                },
                yellow);
        },
        [=](cairo_t* cr) { // 8 music note
            inked(
                cr, [=](cairo_t* c) { ellipsePath(c, x - 5, y + 12, 7, 5.5); }, black);
            inkLine(
                cr,
                [=](cairo_t* c) {
                    // The stem stands just inside the right edge of the note's head, which reaches
                    // x + 2, and the flag continues the same stroke from its top.
                    cairo_move_to(c, x + 1, y + 12);
                    cairo_line_to(c, x + 1, y - 16);
                    cairo_curve_to(c, x + 8, y - 10, x + 12, y - 8, x + 10, y + 0);
                },
                3.0);
        },
        [=](cairo_t* cr) { // 9 diamond
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x, y - 16);
                    cairo_line_to(c, x + 12, y);
                    cairo_line_to(c, x, y + 16);
                    cairo_line_to(c, x - 12, y);
                    cairo_close_path(c);
                },
                Rgb::hex(0x7FD4F0));
        },
        [=](cairo_t* cr) { // 10 crown
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x - 13, y + 8);
                    cairo_line_to(c, x - 14, y - 10);
                    cairo_line_to(c, x - 6, y - 2);
                    cairo_line_to(c, x, y - 13);
                    cairo_line_to(c, x + 6, y - 2);
                    cairo_line_to(c, x + 14, y - 10);
                    cairo_line_to(c, x + 13, y + 8);
                    cairo_close_path(c);
                },
                yellow);
        },
        [=](cairo_t* cr) { // 11 fish bone
            inkLine(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x, y - 20);
                    cairo_line_to(c, x, y + 14);
                    // Rib pairs as shallow V shapes: the outer ends are 4 higher than the point
                    // where they meet the spine.
                    for (double dy : {-10.0, -3.0, 4.0}) {
                        cairo_move_to(c, x - 9, y + dy - 4);
                        cairo_line_to(c, x, y + dy);
                        cairo_line_to(c, x + 9, y + dy - 4);
                    }
                    cairo_move_to(c, x - 7, y + 22);
                    cairo_line_to(c, x, y + 14);
                    cairo_line_to(c, x + 7, y + 22);
                },
                3.0);
            // Drawn last to cover the spine's upper end at y - 20.
            inked(
                cr, [=](cairo_t* c) { ellipsePath(c, x, y - 22, 6, 5); }, kWhite);
        },
        [=](cairo_t* cr) { // 12 cherries
            inkLine(cr, [=](cairo_t* c) {
                // Both stems end at (x + 4, y - 18), where the leaf also starts. The cherries are
                // drawn afterwards and hide the lower ends of the stems.
                cairo_move_to(c, x - 7, y + 4);
                cairo_curve_to(c, x - 6, y - 6, x, y - 14, x + 4, y - 18);
                cairo_move_to(c, x + 8, y + 6);
                cairo_curve_to(c, x + 8, y - 4, x + 6, y - 12, x + 4, y - 18);
            });
            inked(
                cr,
                [=](cairo_t* c) {
                    circlePath(c, x - 7, y + 9, 6.5);
                    circlePath(c, x + 8, y + 11, 6.5);
                },
                red);
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x + 4, y - 18);
                    cairo_curve_to(c, x + 10, y - 24, x + 15, y - 20, x + 15, y - 16);
                    cairo_curve_to(c, x + 10, y - 14, x + 6, y - 15, x + 4, y - 18);
                    cairo_close_path(c);
                },
                green);
        },
        [=](cairo_t* cr) { // 13 balloon on a curly string, long
            inkLine(
                cr,
                [=](cairo_t* c) {
                    // The string comes first, so the balloon and its knot hide the end at y - 6.
                    cairo_move_to(c, x, y - 6);
                    cairo_curve_to(c, x + 8, y + 6, x - 8, y + 16, x, y + 26);
                    cairo_curve_to(c, x + 8, y + 34, x - 6, y + 40, x + 1, y + 46);
                },
                2.0);
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x, y - 6);
                    cairo_curve_to(c, x - 14, y - 10, x - 12, y - 32, x, y - 32);
                    cairo_curve_to(c, x + 12, y - 32, x + 14, y - 10, x, y - 6);
                    cairo_close_path(c);
                },
                red);
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x - 3, y - 2);
                    cairo_line_to(c, x + 3, y - 2);
                    cairo_line_to(c, x, y - 7);
                    cairo_close_path(c);
                },
                red);
            glint(cr, x - 4, y - 24, 2.6, 0.8);
        },
        [=](cairo_t*
                cr) { // 14 snake, long: a little smaller, so its head clears the top of the leg
            cairo_save(cr);
            // Shrinks about (x, y) and then moves down by 4: a height of y + d becomes y + 4 +
            // 0.92 * d. The head's top goes from y - 43 to about y - 35.6, while the tail's end
            // stays near y + 46.
            cairo_translate(cr, x, y + 4);
            cairo_scale(cr, 0.92, 0.92);
            cairo_translate(cr, -x, -y);
            inkLine(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x - 2, y - 34);
                    cairo_curve_to(c, x + 14, y - 20, x - 14, y - 6, x, y + 8);
                    cairo_curve_to(c, x + 14, y + 22, x - 14, y + 34, x + 2, y + 46);
                },
                7.5);
            // The same curve again, thinner and in green: 4.0 over 7.5 leaves a 1.75 ink border on
            // both sides. The two paths must stay identical, or the border becomes uneven.
            strokeLine(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x - 2, y - 34);
                    cairo_curve_to(c, x + 14, y - 20, x - 14, y - 6, x, y + 8);
                    cairo_curve_to(c, x + 14, y + 22, x - 14, y + 34, x + 2, y + 46);
                },
                4.0, green);
            inked(
                cr, [=](cairo_t* c) { ellipsePath(c, x - 3, y - 38, 6, 5); }, green);
            cairo_restore(cr);
        },
        [=](cairo_t* cr) { // 15 feather, long
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x, y - 34);
                    cairo_curve_to(c, x + 13, y - 16, x + 11, y + 18, x + 1, y + 30);
                    cairo_curve_to(c, x - 10, y + 16, x - 12, y - 16, x, y - 34);
                    cairo_close_path(c);
                },
                Rgb::hex(0x4FB3A9));
            inkLine(cr, [=](cairo_t* c) {
                // Drawn over the vane and on past its lower end at y + 30, which leaves 12 of bare
                // quill.
                cairo_move_to(c, x, y - 30);
                cairo_line_to(c, x + 1, y + 42);
            });
        },
        [=](cairo_t* cr) { // 16 rainbow with a cloud
            const Rgb bands[] = {red, Rgb::hex(0xF59A3A), yellow, green, blue};
            // Radii go from 13.4 down to 4.2 in steps of 2.3. The strokes are 2.5 wide, so
            // neighbouring bands overlap slightly and no fur shows between them. M_PI to 2 * M_PI
            // is the upper half, as y points down.
            for (int i = 0; i < 5; ++i)
                strokeLine(
                    cr,
                    [=](cairo_t* c) { cairo_arc(c, x - 1, y + 6, 13.4 - i * 2.3, M_PI, 2 * M_PI); },
                    2.5, bands[i]);
            inkLine(
                cr,
                [=](cairo_t* c) {
                    // The ink lines follow the outer and inner edges of the bands, at about 14.65
                    // and 2.95.
                    cairo_arc(c, x - 1, y + 6, 14.7, M_PI, 2 * M_PI);
                    // Without this, cairo would draw a straight line from the end of the first arc
                    // to the start of the second.
                    cairo_new_sub_path(c);
                    cairo_arc(c, x - 1, y + 6, 3.2, M_PI, 2 * M_PI);
                },
                1.6);
            // The cloud's puffs are one shape: inked round the outside only.
            cairo_push_group(cr);
            cairo_new_path(cr);
            circlePath(cr, x + 10, y + 6, 4.5);
            circlePath(cr, x + 14, y + 7, 3.5);
            circlePath(cr, x + 6, y + 8, 3.5);
            setColor(cr, kInk);
            cairo_set_line_width(cr, 2.0);
            // Stroke first, fill second, the reverse of inked: the white covers the inner half of
            // the line and the arcs inside the overlaps, leaving 1.0 of ink round the outside. The
            // path has to be preserved for that fill.
            cairo_stroke_preserve(cr);
            setColor(cr, kWhite);
            cairo_fill(cr);
            // Puts the finished cloud back as the source, so the paint lays it over the rainbow as
            // one picture, still within the leg's clip.
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        },
        [=](cairo_t* cr) { // 17 mouse
            inked(
                cr,
                [=](cairo_t* c) {
                    ellipsePath(c, x, y + 2, 9, 12);
                    circlePath(c, x - 7, y - 10, 5);
                    circlePath(c, x + 7, y - 10, 5);
                },
                Rgb::hex(0xA9A9B8));
            inkLine(cr, [=](cairo_t* c) {
                // The tail leaves from the lowest point of the body's ellipse, at y + 2 + 12.
                cairo_move_to(c, x, y + 14);
                cairo_curve_to(c, x + 8, y + 22, x - 8, y + 26, x + 2, y + 32);
            });
        },
        [=](cairo_t* cr) { // 18 heart and arrow
            inked(
                cr, [=](cairo_t* c) { heartPath(c, x, y, 22); }, red);
            inkLine(
                cr,
                [=](cairo_t* c) {
                    // Drawn after the heart, so the shaft passes over it. The barbs are separate
                    // strokes that start again from the tip at (x + 12, y - 14).
                    cairo_move_to(c, x - 12, y + 14);
                    cairo_line_to(c, x + 12, y - 14);
                    cairo_move_to(c, x + 12, y - 14);
                    cairo_line_to(c, x + 5, y - 13);
                    cairo_move_to(c, x + 12, y - 14);
                    cairo_line_to(c, x + 11, y - 7);
                },
                2.5);
        },
        [=](cairo_t* cr) { // 19 rose on a stem, long
            inkLine(
                cr,
                [=](cairo_t* c) {
                    // The stem starts inside the bloom, whose lower edge is at y - 4, so the bloom
                    // drawn later hides the joint.
                    cairo_move_to(c, x, y - 8);
                    cairo_curve_to(c, x - 4, y + 10, x + 4, y + 24, x, y + 40);
                },
                3.0);
            inked(
                cr,
                [=](cairo_t* c) {
                    cairo_move_to(c, x + 1, y + 18);
                    cairo_curve_to(c, x + 10, y + 10, x + 14, y + 16, x + 12, y + 20);
                    cairo_curve_to(c, x + 8, y + 22, x + 4, y + 22, x + 1, y + 18);
                    cairo_close_path(c);
                },
                green);
            inked(
                cr, [=](cairo_t* c) { circlePath(c, x, y - 14, 10); }, red);
            // Three quarters of a circle at half the bloom's radius, left open at the upper right
            // to suggest a curled petal.
            inkLine(
                cr, [=](cairo_t* c) { cairo_arc(c, x, y - 14, 5, 0, M_PI * 1.5); }, 2.0);
        },
    };
}

} // namespace

} // namespace artgen
