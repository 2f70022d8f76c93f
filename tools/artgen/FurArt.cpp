// The fur parts that change with the player's choice: ears, muzzles and tails, all in the
// base fur colour so the fur palette recolours them with the body. The mouth lines (nose and
// mouth, drawn in their own colours) are here too, since each pairs with one muzzle.

#include "CatShape.h"
#include "Catalogue.h"
#include "Style.h"

#include <cmath>

namespace artgen {
namespace {

using namespace style;
using cat::kHeadRx;
using cat::kHeadRy;
using cat::kHeadX;
using cat::kHeadY;

struct P {
    double x, y;
};
P lerp(P a, P b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// A point on the head's rim, `deg` degrees from the crown towards the right (negative: left).
P headRim(double deg) {
    const double a = deg * M_PI / 180.0;
    return {kHeadX + kHeadRx * std::sin(a), kHeadY - kHeadRy * std::cos(a)};
}

// ---------------------------------------------------------------------------------------
// Ears
// ---------------------------------------------------------------------------------------

enum class EarDecor { None, Tuft, Fold, Notch, Fluff, Curl, Heart };

// One ear of a pair, drawn for the right side and mirrored for the left. The ear rises from
// two points on the head's rim to a tip; its sides bow outward by a fraction of their length.
struct EarSpec {
    double innerDeg, outerDeg; // where the ear meets the head
    double tipDx, tipY;        // the tip, from the head's centre line
    double bowOuter, bowInner; // how round each side is
    EarDecor decor = EarDecor::None;
    double innerScale = 0.62; // the pink inner ear relative to the ear
};

// The cubic from a to b whose control points are pushed sideways by bow x length, away from c.
void bowedCurve(cairo_t* cr, P a, P b, double bow, P away) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    const P mid = lerp(a, b, 0.5);
    if ((mid.x - away.x) * nx + (mid.y - away.y) * ny < 0) {
        nx = -nx;
        ny = -ny;
    }
    const P c1 = lerp(a, b, 0.3), c2 = lerp(a, b, 0.7);
    cairo_curve_to(cr, c1.x + nx * bow * len, c1.y + ny * bow * len, c2.x + nx * bow * len,
                   c2.y + ny * bow * len, b.x, b.y);
}

struct EarGeometry {
    P outer, tip, inner, centre;
};

EarGeometry earGeometry(const EarSpec& e, double side) {
    P outer = headRim(side * e.outerDeg), inner = headRim(side * e.innerDeg);
    P tip{kHeadX + side * e.tipDx, e.tipY};
    P centre{(outer.x + inner.x + tip.x) / 3, (outer.y + inner.y + tip.y) / 3 + 8};
    return {outer, tip, inner, centre};
}

void earPath(cairo_t* cr, const EarGeometry& g, const EarSpec& e) {
    cairo_move_to(cr, g.outer.x, g.outer.y);
    bowedCurve(cr, g.outer, g.tip, e.bowOuter, g.centre);
    bowedCurve(cr, g.tip, g.inner, e.bowInner, g.centre);
    // Close well inside the head, so the base is hidden by it whichever is on top.
    cairo_line_to(cr, kHeadX, kHeadY);
    cairo_close_path(cr);
}

EarGeometry shrink(const EarGeometry& g, double k) {
    auto in = [&](P p) { return lerp(g.centre, p, k); };
    EarGeometry s{in(g.outer), in(g.tip), in(g.inner), g.centre};
    s.outer.y += 14;
    s.inner.y += 14;
    return s;
}

void drawEarPair(cairo_t* cr, const EarSpec& e) {
    const Rgb innerColour = kFurLight.mix(kPink, 0.45);
    for (double side : {-1.0, 1.0}) {
        const EarGeometry g = earGeometry(e, side);
        paintShape(
            cr, [&](cairo_t* c) { earPath(c, g, e); }, kFur, 7);
        const EarGeometry in = shrink(g, e.innerScale);
        paintShape(
            cr, [&](cairo_t* c) { earPath(c, in, e); }, innerColour, 0, kDetailWidth);
        switch (e.decor) {
        case EarDecor::Tuft: {
            // A lynx tuft: a dark flame rising from the tip.
            paintShape(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, g.tip.x - 9, g.tip.y + 14);
                    cairo_curve_to(c, g.tip.x - 6, g.tip.y - 10, g.tip.x + side * 4, g.tip.y - 26,
                                   g.tip.x + side * 14, g.tip.y - 36);
                    cairo_curve_to(c, g.tip.x + side * 6, g.tip.y - 14, g.tip.x + 10, g.tip.y - 4,
                                   g.tip.x + 9, g.tip.y + 14);
                    cairo_close_path(c);
                },
                kFurShade.darker(0.35), 0, kDetailWidth);
            break;
        }
        case EarDecor::Fold: {
            // The top half of the ear folds forward: cut it away above the fold line and lay
            // it down again, mirrored across that line.
            const P a = lerp(g.outer, g.tip, 0.5), b = lerp(g.inner, g.tip, 0.5);
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            double nx = -dy / len, ny = dx / len;
            if (nx * (g.tip.x - a.x) + ny * (g.tip.y - a.y) < 0) {
                nx = -nx;
                ny = -ny;
            }
            cairo_save(cr);
            cairo_new_path(cr);
            // The cut reaches well past both sides, so no corner of the upright ear is left
            // standing beside the folded flap.
            cairo_move_to(cr, a.x - dx * 0.6, a.y - dy * 0.6);
            cairo_line_to(cr, b.x + dx * 0.6, b.y + dy * 0.6);
            cairo_line_to(cr, b.x + dx * 0.6 + nx * 200, b.y + dy * 0.6 + ny * 200);
            cairo_line_to(cr, a.x - dx * 0.6 + nx * 200, a.y - dy * 0.6 + ny * 200);
            cairo_close_path(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_restore(cr);
            const double d = (g.tip.x - a.x) * nx + (g.tip.y - a.y) * ny;
            const P folded{g.tip.x - 2 * d * nx, g.tip.y - 2 * d * ny};
            // The flap is as wide as the ear where it folds (its outer side bows out past a),
            // so it covers the whole cut and the ear reads as folded, not cut off.
            const P outerFold{a.x - dx * 0.3, a.y - dy * 0.3},
                innerFold{b.x + dx * 0.12, b.y + dy * 0.12};
            paintShape(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, outerFold.x, outerFold.y);
                    bowedCurve(c, outerFold, folded, 0.1, g.centre);
                    bowedCurve(c, folded, innerFold, 0.08, g.centre);
                    cairo_close_path(c);
                },
                kFur.lighter(0.06), 4);
            break;
        }
        case EarDecor::Notch: {
            // A tomcat's nick out of the outer edge.
            const P n = lerp(g.outer, g.tip, 0.55);
            cairo_save(cr);
            circlePath(cr, n.x + side * 3, n.y, 9);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_restore(cr);
            strokeLine(
                cr,
                [&](cairo_t* c) {
                    cairo_arc(c, n.x + side * 3, n.y, 9, side > 0 ? M_PI * 0.5 : -M_PI * 0.5,
                              side > 0 ? M_PI * 1.5 : M_PI * 0.5);
                },
                kOutlineWidth);
            break;
        }
        case EarDecor::Fluff: {
            // Tufts of light fur spilling out of the inner ear.
            strokeLine(
                cr,
                [&](cairo_t* c) {
                    for (int i = 0; i < 3; ++i) {
                        const P base = lerp(in.inner, in.outer, 0.25 + i * 0.25);
                        cairo_move_to(c, base.x, base.y - 4);
                        cairo_curve_to(c, base.x, base.y - 20, in.tip.x, in.tip.y + 20 + i * 6,
                                       in.tip.x + side * (i - 1) * 6, in.tip.y + 8 + i * 6);
                    }
                },
                3.0, kFurLight.lighter(0.5));
            break;
        }
        case EarDecor::Curl: {
            // The tip curls back outward in a little roll, showing its pink inside.
            const P roll{g.tip.x + side * 8, g.tip.y + 10};
            paintShape(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, g.tip.x - side * 6, g.tip.y + 14);
                    cairo_curve_to(c, g.tip.x - side * 4, g.tip.y - 4, roll.x + side * 14,
                                   roll.y - 14, roll.x + side * 10, roll.y + 4);
                    cairo_curve_to(c, roll.x + side * 6, roll.y + 12, roll.x - side * 4, roll.y + 8,
                                   roll.x, roll.y + 2);
                    cairo_close_path(c);
                },
                kFur, 3, kDetailWidth + 1);
            paintShape(
                cr, [&](cairo_t* c) { circlePath(c, roll.x + side * 4, roll.y - 1, 4); },
                innerColour, 0, 0);
            break;
        }
        case EarDecor::Heart:
        case EarDecor::None:
            break;
        }
    }
    cat::tuckBehind(cr, cat::headPath);
}

void drawHeartEars(cairo_t* cr) {
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, kHeadX + side * 64, 112);
        cairo_rotate(cr, side * 0.35);
        paintShape(
            cr, [](cairo_t* c) { heartPath(c, 0, 0, 78); }, kFur, 6);
        paintShape(
            cr, [](cairo_t* c) { heartPath(c, 0, 6, 44); }, kFurLight.mix(kPink, 0.5), 0,
            kDetailWidth);
        cairo_restore(cr);
    }
    cat::tuckBehind(cr, cat::headPath);
}

// A long, rounded ear as a bent tube: used for the very tall pair and the hanging ones.
void drawLongEars(cairo_t* cr, P root, P c1, P c2, P tip, double width, double gapFromCentre) {
    for (double side : {-1.0, 1.0}) {
        auto mx = [&](P p) { return P{kHeadX + side * (p.x - kHeadX + gapFromCentre), p.y}; };
        const P r = mx(root), a = mx(c1), b = mx(c2), t = mx(tip);
        auto tube = [&](cairo_t* c) {
            cairo_move_to(c, r.x, r.y);
            cairo_curve_to(c, a.x, a.y, b.x, b.y, t.x, t.y);
        };
        strokeLine(cr, tube, width + 2 * kOutlineWidth, kOutline);
        strokeLine(cr, tube, width, kFur);
        cairo_save(cr);
        cairo_translate(cr, -side * width * 0.12, width * 0.05);
        strokeLine(cr, tube, width * 0.42, kFurLight.mix(kPink, 0.45));
        cairo_restore(cr);
    }
    cat::tuckBehind(cr, cat::headPath);
}

// Wide ears that stand out sideways like wings.
void drawWingEars(cairo_t* cr) {
    for (double side : {-1.0, 1.0}) {
        auto mx = [&](double x) { return kHeadX + side * x; };
        auto path = [&](cairo_t* c) {
            cairo_move_to(c, mx(60), 140);
            cairo_curve_to(c, mx(110), 120, mx(140), 112, mx(164), 116);
            cairo_curve_to(c, mx(160), 170, mx(140), 230, mx(96), 262);
            cairo_line_to(c, mx(20), 200);
            cairo_close_path(c);
        };
        paintShape(cr, path, kFur, 8);
        auto inner = [&](cairo_t* c) {
            cairo_move_to(c, mx(90), 150);
            cairo_curve_to(c, mx(120), 138, mx(145), 132, mx(164), 134);
            cairo_curve_to(c, mx(156), 172, mx(140), 210, mx(104), 238);
            cairo_close_path(c);
        };
        paintShape(cr, inner, kFurLight.mix(kPink, 0.45), 0, kDetailWidth);
    }
    cat::tuckBehind(cr, cat::headPath);
}

Drawing ear(EarSpec e) {
    return [e](cairo_t* cr) { drawEarPair(cr, e); };
}

} // namespace

std::vector<Drawing> earDrawings() {
    using D = EarDecor;
    return {
        ear({14, 62, 64, 62, 0.06, 0.04}),                // 0 classic pointed
        ear({12, 64, 70, 78, 0.32, 0.28, D::None, 0.58}), // 1 round teddy ears
        ear({16, 62, 80, 46, 0.14, 0.05, D::Fold}),       // 2 folded forward
        ear({14, 58, 62, 48, 0.03, 0.02, D::Tuft}),       // 3 lynx tufts
        ear({10, 52, 58, 22, 0.05, 0.03}),                // 4 long and upright
        ear({20, 58, 70, 92, 0.08, 0.06, D::None, 0.55}), // 5 small kitten ears
        [](cairo_t* cr) {                                 // 6 very tall, rabbit-like
            drawLongEars(cr, {kHeadX + 20, 140}, {kHeadX + 22, 90}, {kHeadX + 12, 30},
                         {kHeadX + 16, 24}, 34, 6);
        },
        ear({18, 74, 112, 60, 0.02, 0.10, D::None, 0.6}), // 7 wide bat ears
        [](cairo_t* cr) {                                 // 8 hanging, spaniel-like
            drawLongEars(cr, {kHeadX + 60, 140}, {kHeadX + 110, 130}, {kHeadX + 130, 190},
                         {kHeadX + 120, 230}, 40, 0);
        },
        ear({14, 60, 60, 64, 0.07, 0.04, D::Curl}),        // 9 curled tips
        ear({8, 66, 80, 40, 0.04, 0.10, D::Fluff, 0.6}),   // 10 big fox ears
        drawWingEars,                                      // 11 very wide, like wings
        ear({6, 64, 86, 28, 0.18, 0.14, D::None, 0.6}),    // 12 big fennec ears
        ear({14, 62, 66, 60, 0.06, 0.04, D::Notch}),       // 13 a tomcat's nicked ears
        drawHeartEars,                                     // 14 heart-shaped
        ear({16, 70, 112, 84, 0.16, 0.04}),                // 15 splayed out sideways
        ear({14, 60, 62, 50, 0.10, 0.06, D::Fluff}),       // 16 fluffy inner tufts
        ear({22, 70, 78, 70, 0.12, -0.04, D::Tuft, 0.58}), // 17 swept-back with tufts
    };
}

// ---------------------------------------------------------------------------------------
// Muzzles and mouth lines: index k of each is one expression.
// ---------------------------------------------------------------------------------------

namespace {

struct MuzzleSpec {
    double cheekRx = 37, cheekRy = 25, spread = 36; // the two cheek puffs
    double chin = 0; // extra height below the cheeks for an open mouth
};

void drawMuzzle(cairo_t* cr, const MuzzleSpec& m) {
    const double y = cat::kNoseY + 14;
    auto shape = [&](cairo_t* c) {
        ellipsePath(c, kHeadX - m.spread, y, m.cheekRx, m.cheekRy);
        ellipsePath(c, kHeadX + m.spread, y, m.cheekRx, m.cheekRy);
        if (m.chin > 0)
            ellipsePath(c, kHeadX, y + m.cheekRy * 0.5, m.spread * 0.75, m.cheekRy * 0.5 + m.chin);
    };
    // The two puffs and the chin are one shape, with no seam between them.
    paintUnion(cr, shape, kFurLight);
    // Whisker spots.
    for (double side : {-1.0, 1.0})
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            circlePath(cr, kHeadX + side * (m.spread + 4 + (i == 1 ? 10 : 0)), y - 6 + i * 7, 2.6);
            setColor(cr, kFurShade.darker(0.3));
            cairo_fill(cr);
        }
}

const MuzzleSpec kMuzzles[9] = {
    {},               // 0 smile
    {38, 24, 34, 0},  // 1 grin
    {36, 25, 37, 18}, // 2 open
    {37, 25, 36, 12}, // 3 tongue
    {37, 26, 36, 6},  // 4 fangs
    {35, 25, 38, 14}, // 5 surprised
    {37, 25, 36, 0},  // 6 smirk
    {36, 26, 37, 22}, // 7 laughing
    {36, 27, 37, 4},  // 8 pout
};

const Rgb kNose = Rgb::hex(0xE8788E);
const Rgb kMouthInside = Rgb::hex(0x7A2432);
const Rgb kTongue = Rgb::hex(0xF27C8E);

void nose(cairo_t* cr) {
    const double x = kHeadX, y = cat::kNoseY;
    paintShape(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x - 12, y - 6);
            cairo_curve_to(c, x - 12, y - 10, x + 12, y - 10, x + 12, y - 6);
            cairo_curve_to(c, x + 12, y + 0, x + 3, y + 7, x, y + 7);
            cairo_curve_to(c, x - 3, y + 7, x - 12, y + 0, x - 12, y - 6);
            cairo_close_path(c);
        },
        kNose, 3, 3.0);
    glint(cr, x - 5, y - 4, 2.4, 0.7);
}

// The cat's "w": two arcs from the nose outward, the ends lifted by `lift`.
void wMouth(cairo_t* cr, double halfWidth, double lift, double depth) {
    const double x = kHeadX, y = cat::kNoseY + 7;
    strokeLine(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x, y);
            cairo_line_to(c, x, y + 8);
            for (double side : {-1.0, 1.0}) {
                cairo_move_to(c, x, y + 8);
                cairo_curve_to(c, x + side * halfWidth * 0.2, y + 8 + depth,
                               x + side * halfWidth * 0.8, y + 8 + depth, x + side * halfWidth,
                               y + 8 - lift);
            }
        },
        3.5);
}

// An open mouth: a dark rounded opening below the nose, with an optional tongue.
void openMouth(cairo_t* cr, double halfWidth, double top, double depth, bool tongue, bool fangs) {
    const double x = kHeadX, y = cat::kNoseY + top;
    auto opening = [&](cairo_t* c) {
        cairo_move_to(c, x - halfWidth, y);
        cairo_curve_to(c, x - halfWidth * 0.4, y + 4, x + halfWidth * 0.4, y + 4, x + halfWidth, y);
        cairo_curve_to(c, x + halfWidth, y + depth, x - halfWidth, y + depth, x - halfWidth, y);
        cairo_close_path(c);
    };
    paintShape(cr, opening, kMouthInside, 0, 3.5);
    if (tongue) {
        cairo_save(cr);
        opening(cr);
        cairo_clip(cr);
        paintShape(
            cr,
            [&](cairo_t* c) {
                ellipsePath(c, x, y + depth * 0.78, halfWidth * 0.62, depth * 0.32);
            },
            kTongue, 0, 2.5);
        cairo_restore(cr);
        cairo_new_path(cr);
        opening(cr);
        outlinePreserve(cr, 3.5);
        cairo_new_path(cr);
    }
    if (fangs)
        for (double side : {-1.0, 1.0})
            paintShape(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x + side * halfWidth * 0.55 - 5, y + 2);
                    cairo_line_to(c, x + side * halfWidth * 0.55, y + 12);
                    cairo_line_to(c, x + side * halfWidth * 0.55 + 5, y + 2);
                    cairo_close_path(c);
                },
                kWhite, 0, 2.0);
    strokeLine(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x, cat::kNoseY + 7);
            cairo_line_to(c, x, y + 2);
        },
        3.5);
}

} // namespace

std::vector<Drawing> mouthDrawings() {
    std::vector<Drawing> out;
    for (const MuzzleSpec& m : kMuzzles)
        out.push_back([m](cairo_t* cr) { drawMuzzle(cr, m); });
    return out;
}

std::vector<Drawing> mouthlineDrawings() {
    return {
        [](cairo_t* cr) {
            wMouth(cr, 22, 2, 9);
            nose(cr);
        },                // 0 smile
        [](cairo_t* cr) { // 1 grin: a wide upturned smile
            wMouth(cr, 34, 10, 14);
            nose(cr);
        },
        [](cairo_t* cr) {
            openMouth(cr, 16, 18, 26, false, false);
            nose(cr);
        },                // 2 open
        [](cairo_t* cr) { // 3 tongue poking out
            wMouth(cr, 22, 2, 9);
            const double x = kHeadX + 6, y = cat::kNoseY + 24;
            paintShape(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x - 10, y - 2);
                    cairo_curve_to(c, x - 12, y + 18, x + 12, y + 18, x + 10, y - 2);
                    cairo_close_path(c);
                },
                kTongue, 3, 3.0);
            strokeLine(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x, y + 1);
                    cairo_line_to(c, x, y + 8);
                },
                2.0);
            wMouth(cr, 22, 2, 9);
            nose(cr);
        },
        [](cairo_t* cr) {
            openMouth(cr, 24, 16, 14, false, true);
            nose(cr);
        },                // 4 fangs
        [](cairo_t* cr) { // 5 surprised "o"
            strokeLine(
                cr,
                [](cairo_t* c) {
                    cairo_move_to(c, kHeadX, cat::kNoseY + 7);
                    cairo_line_to(c, kHeadX, cat::kNoseY + 14);
                },
                3.5);
            paintShape(
                cr, [](cairo_t* c) { ellipsePath(c, kHeadX, cat::kNoseY + 28, 10, 13); },
                kMouthInside, 0, 3.5);
            nose(cr);
        },
        [](cairo_t* cr) { // 6 smirk: one side lifted
            const double x = kHeadX, y = cat::kNoseY + 15;
            strokeLine(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x, y - 8);
                    cairo_line_to(c, x, y);
                    // A flat left side and a right corner pulled well up, with a dimple, so the
                    // smirk still reads apart from the smile in a small thumbnail.
                    cairo_move_to(c, x - 28, y + 4);
                    cairo_curve_to(c, x - 10, y + 8, x + 12, y + 8, x + 26, y - 14);
                    cairo_move_to(c, x + 21, y - 17);
                    cairo_curve_to(c, x + 26, y - 15, x + 30, y - 12, x + 31, y - 6);
                },
                4.0);
            nose(cr);
        },
        [](cairo_t* cr) {
            openMouth(cr, 30, 14, 38, true, false);
            nose(cr);
        },                // 7 laughing
        [](cairo_t* cr) { // 8 pout: a little kiss
            const double x = kHeadX, y = cat::kNoseY + 26;
            strokeLine(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x, cat::kNoseY + 7);
                    cairo_line_to(c, x, y - 9);
                    cairo_move_to(c, x - 6, y - 9);
                    cairo_curve_to(c, x + 10, y - 11, x + 10, y - 1, x, y);
                    cairo_curve_to(c, x + 10, y + 1, x + 10, y + 11, x - 6, y + 9);
                },
                3.5);
            nose(cr);
        },
    };
}

// ---------------------------------------------------------------------------------------
// Tails
// ---------------------------------------------------------------------------------------

namespace {

enum class TailDecor { Plain, Stripes, LightTip, DarkTip, Fluffy, Tuft, Heart, Ball, Arrow };

struct TailSpec {
    // The tail's spine from the root behind the body: root, two control points, tip (offsets
    // from the root).
    P c1, c2, tip;
    double width;
    TailDecor decor = TailDecor::Plain;
    double taper = 1.0; // the tip's width relative to the root
};

P spinePoint(const TailSpec& t, double u) {
    const P p0{0, 0}, p1 = t.c1, p2 = t.c2, p3 = t.tip;
    const double a = (1 - u) * (1 - u) * (1 - u), b = 3 * (1 - u) * (1 - u) * u,
                 c = 3 * (1 - u) * u * u, d = u * u * u;
    return {cat::kTailRootX + a * p0.x + b * p1.x + c * p2.x + d * p3.x,
            cat::kTailRootY + a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// The tail is drawn as round dabs along its spine so it can taper: outline dabs first, then
// fur dabs, then a lighter band for the soft shade's opposite side.
void tube(cairo_t* cr, const TailSpec& t, const Rgb& fill, double grow, double from = 0,
          double to = 1) {
    const int steps = 90;
    setColor(cr, fill);
    for (int i = 0; i <= steps; ++i) {
        const double u = from + (to - from) * i / steps;
        const P p = spinePoint(t, u);
        double r = t.width / 2 * (1 - (1 - t.taper) * u);
        // A bushy tail has a scalloped edge: tufts every few steps along its length.
        if (t.decor == TailDecor::Fluffy) r *= 1 + 0.16 * std::abs(std::sin(u * M_PI * 6));
        r += grow;
        if (r <= 0) continue;
        cairo_new_path(cr);
        circlePath(cr, p.x, p.y, r);
        cairo_fill(cr);
    }
}

void drawTail(cairo_t* cr, const TailSpec& t) {
    cairo_push_group(cr);
    tube(cr, t, kOutline, kOutlineWidth);
    tube(cr, t, kFurShade, 0);
    cairo_save(cr);
    cairo_translate(cr, -t.width * 0.14, -t.width * 0.1);
    tube(cr, t, kFur, -t.width * 0.16, 0, 0.98);
    cairo_restore(cr);
    switch (t.decor) {
    case TailDecor::Stripes:
        for (double u : {0.3, 0.45, 0.6, 0.75, 0.9}) {
            const P a = spinePoint(t, u - 0.02), b = spinePoint(t, u + 0.02);
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            const double r = t.width / 2 * (1 - (1 - t.taper) * u);
            const P p = spinePoint(t, u);
            strokeLine(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, p.x - dy / len * r * 0.9, p.y + dx / len * r * 0.9);
                    cairo_line_to(c, p.x + dy / len * r * 0.9, p.y - dx / len * r * 0.9);
                },
                t.width * 0.16, kFurShade.darker(0.3));
        }
        break;
    case TailDecor::LightTip:
        tube(cr, t, kFurLight.lighter(0.4), -1.5, 0.82, 1.0);
        break;
    case TailDecor::DarkTip:
        tube(cr, t, kFurShade.darker(0.35), -1.5, 0.82, 1.0);
        break;
    case TailDecor::Tuft: {
        const P tip = spinePoint(t, 1.0);
        paintShape(
            cr,
            [&](cairo_t* c) {
                for (int i = 0; i < 5; ++i) {
                    const double a = -M_PI / 2 + (i - 2) * 0.45;
                    ellipsePath(c, tip.x + std::cos(a) * 12, tip.y + std::sin(a) * 12, 10, 10);
                }
            },
            kFurShade.darker(0.3), 0);
        break;
    }
    case TailDecor::Heart: {
        const P tip = spinePoint(t, 1.0);
        paintShape(
            cr, [&](cairo_t* c) { heartPath(c, tip.x, tip.y - 10, 36); }, kFur, 4);
        break;
    }
    case TailDecor::Ball: {
        const P tip = spinePoint(t, 1.0);
        paintShape(
            cr, [&](cairo_t* c) { circlePath(c, tip.x, tip.y, t.width * 0.9); }, kFurLight, 5);
        break;
    }
    case TailDecor::Arrow: {
        const P tip = spinePoint(t, 1.0), back = spinePoint(t, 0.94);
        const double a = std::atan2(tip.y - back.y, tip.x - back.x);
        cairo_save(cr);
        cairo_translate(cr, tip.x, tip.y);
        cairo_rotate(cr, a);
        paintShape(
            cr,
            [](cairo_t* c) {
                cairo_move_to(c, 22, 0);
                cairo_curve_to(c, 8, -6, -2, -16, -6, -18);
                cairo_curve_to(c, -2, -6, -2, 6, -6, 18);
                cairo_curve_to(c, -2, 16, 8, 6, 22, 0);
                cairo_close_path(c);
            },
            kFurShade, 0);
        cairo_restore(cr);
        break;
    }
    case TailDecor::Fluffy:
    case TailDecor::Plain:
        break;
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cat::tuckBehind(cr, cat::torsoPath);
}

Drawing tail(TailSpec t) {
    return [t](cairo_t* cr) { drawTail(cr, t); };
}

} // namespace

std::vector<Drawing> tailDrawings() {
    using D = TailDecor;
    // The root is low on the right of the body; the tips rise up the cat's right side.
    return {
        tail({{60, -10}, {70, -120}, {34, -150}, 26}),              // 0 a soft upward curve
        tail({{70, 0}, {80, -150}, {20, -140}, 24, D::Plain, 0.8}), // 1 hooked like a question mark
        tail({{40, -20}, {46, -120}, {40, -170}, 22}),              // 2 straight up
        tail({{70, -10}, {60, -110}, {26, -100}, 26, D::Stripes}),  // 3 striped curl
        tail({{66, 0}, {90, -100}, {40, -148}, 40, D::Fluffy, 0.9}),    // 4 bushy
        tail({{20, -4}, {28, -14}, {30, -20}, 28}),                     // 5 a short bob
        tail({{60, -10}, {70, -120}, {34, -150}, 26, D::LightTip}),     // 6 white-tipped
        tail({{40, -20}, {80, -130}, {60, -170}, 14, D::Tuft}),         // 7 a lion's tuft
        tail({{80, 0}, {100, -120}, {50, -150}, 44, D::LightTip, 0.7}), // 8 a fox's brush
        tail({{50, -10}, {70, -110}, {46, -140}, 18, D::Heart}),        // 9 heart at the tip
        tail({{80, -20}, {-10, -70}, {70, -140}, 24, D::Plain, 0.8}),   // 10 a wavy S
        tail({{50, -10}, {66, -100}, {50, -150}, 26, D::Stripes, 0.7}), // 11 ringed
        tail({{64, 10}, {90, -30}, {96, -90}, 22}),                     // 12 swishing out
        tail({{20, -4}, {40, -18}, {36, -28}, 26, D::Ball}),            // 13 a pompom
        tail({{60, -10}, {70, -120}, {34, -150}, 26, D::DarkTip}),      // 14 dark-tipped
        tail({{46, -10}, {60, -130}, {40, -168}, 16, D::Arrow, 0.7}),   // 15 a little devil's tail
        tail({{70, -10}, {40, -60}, {60, -90}, 22, D::Plain, 0.7}),     // 16 a zigzag flick
        tail({{30, -6}, {36, -16}, {32, -24}, 16, D::Plain}),           // 17 a tiny stub
        tail({{76, 0}, {96, -140}, {40, -150}, 36, D::Fluffy, 0.8}),    // 18 a plume
        tail({{60, 10}, {90, -40}, {40, -70}, 22, D::Stripes}),         // 19 a low striped curl
        tail({{56, -10}, {90, -120}, {30, -130}, 30, D::DarkTip, 0.8}), // 20 a curled dark tip
        tail({{40, -30}, {20, -100}, {60, -164}, 20, D::Heart, 0.85}),  // 21 a tall heart tail
        tail({{70, 6}, {100, -90}, {64, -130}, 28, D::Fluffy, 0.9}),    // 22 a round fluffy curl
    };
}

} // namespace artgen
