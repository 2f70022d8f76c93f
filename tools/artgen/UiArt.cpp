#include "UiArt.h"

#include "Style.h"

#include <cmath>
#include <cstdint>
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
    explicit Scatter(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    // A number in [lo, hi).
    double next(double lo, double hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * ((state_ >> 8) / double(1u << 24));
    }

private:
    uint32_t state_;
};

// --- text --------------------------------------------------------------------------------

// Sets `text` as paths, centred on (cx, cy) by its capital height, filled in `fill` over a
// dark outline; a label wider than maxW is set smaller until it fits.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxW,
           const Rgb& fill, double outline = 3.0, const char* face = kLabelFace) {
    cairo_save(cr);
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (ext.x_advance > maxW) {
        size *= maxW / ext.x_advance;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    cairo_text_extents_t cap;
    cairo_text_extents(cr, "H", &cap);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - ext.x_bearing - ext.width / 2, cy - cap.y_bearing / 2);
    cairo_text_path(cr, text.c_str());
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
    auto path = [=](cairo_t* c) { roundedRectPath(c, x, y, w, h, r); };
    paintShape(cr, path, fill, std::min(w, h) * 0.09, line);
    // A soft light band along the top edge makes the plate look pressable.
    cairo_save(cr);
    roundedRectPath(cr, x + r * 0.55, y + line * 0.9 + 1, w - r * 1.1, std::max(2.0, h * 0.16), h * 0.08);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

void roundPlate(cairo_t* cr, double cx, double cy, double r, const Rgb& fill, double line = kPlateLine) {
    paintShape(cr, [=](cairo_t* c) { circlePath(c, cx, cy, r); }, fill, r * 0.16, line);
    glint(cr, cx - r * 0.45, cy - r * 0.5, r * 0.16, 0.6);
}

// --- icons, in a 100 x 100 design box --------------------------------------------------------

// Runs `draw` with the user space mapped so the 100 x 100 box lands on a size x size square
// centred at (cx, cy). The lambda receives the outline width in box units.
void inBox(cairo_t* cr, double cx, double cy, double size, const std::function<void(double)>& draw) {
    cairo_save(cr);
    cairo_translate(cr, cx - size / 2, cy - size / 2);
    cairo_scale(cr, size / 100.0, size / 100.0);
    draw(kIconLine * 100.0 / size);
    cairo_restore(cr);
}

// A thick outlined tube along a path: the outline stroked wide, the colour stroked narrower.
void tube(cairo_t* cr, const PathFn& path, double width, double lw, const Rgb& fill) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, kOutline);
    cairo_set_line_width(cr, width + 2 * lw);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Unions of round blobs (clouds, paint, bushes): every blob's outline first, then every fill,
// so only the contour of the whole is drawn.
void blobs(cairo_t* cr, const PathFn& path, const Rgb& fill, double lw, const Rgb& line = kOutline) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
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
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paintShape(cr, board, Rgb::hex(0xF2C98E), 5, lw);
    cairo_restore(cr);
    const std::pair<double, double> spots[] = {{32, 34}, {54, 27}, {74, 38}, {52, 52}};
    const Rgb paints[] = {style::kRed, style::kYellow, style::kBlue, style::kFur};
    for (int i = 0; i < 4; ++i)
        paintShape(cr, [&](cairo_t* c) { circlePath(c, spots[i].first, spots[i].second, 9); }, paints[i], 2, lw);
}

// The upper half of a cat head with ears: shared by the ears icon and the home pictures.
void iconEars(cairo_t* cr, double lw) {
    auto ear = [](cairo_t* c, double s) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 50 + s * 10, 58);
        cairo_curve_to(c, 50 + s * 14, 36, 50 + s * 26, 18, 50 + s * 38, 10);
        cairo_curve_to(c, 50 + s * 44, 24, 50 + s * 46, 44, 50 + s * 42, 62);
        cairo_close_path(c);
    };
    for (double s : {-1.0, 1.0}) {
        paintShape(cr, [&](cairo_t* c) { ear(c, s); }, style::kFur, 4, lw);
        paintShape(cr, [&](cairo_t* c) {
            cairo_move_to(c, 50 + s * 18, 54);
            cairo_curve_to(c, 50 + s * 21, 40, 50 + s * 28, 28, 50 + s * 35, 22);
            cairo_curve_to(c, 50 + s * 38, 32, 50 + s * 39, 46, 50 + s * 37, 58);
            cairo_close_path(c);
        }, style::kPink, 0, 0);
    }
    paintShape(cr, [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 10, 92);
        cairo_curve_to(c, 10, 60, 28, 44, 50, 44);
        cairo_curve_to(c, 72, 44, 90, 60, 90, 92);
        cairo_close_path(c);
    }, style::kFur, 5, lw);
}

void iconMouth(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 50, 50, 44, 38); }, style::kFur, 5, lw);
    blobs(cr, [](cairo_t* c) {
        circlePath(c, 37, 58, 16);
        circlePath(c, 63, 58, 16);
    }, style::kCream, lw);
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 50, 74, 9, 9); }, style::kRed.lighter(0.15), 0, lw);
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 41, 40);
        cairo_line_to(c, 59, 40);
        cairo_line_to(c, 50, 50);
        cairo_close_path(c);
    }, style::kPink.darker(0.1), 0, lw);
    strokeLine(cr, [](cairo_t* c) {
        cairo_move_to(c, 50, 50);
        cairo_line_to(c, 50, 58);
        cairo_move_to(c, 34, 58);
        cairo_curve_to(c, 38, 66, 48, 66, 50, 58);
        cairo_curve_to(c, 52, 66, 62, 66, 66, 58);
    }, lw);
    strokeLine(cr, [](cairo_t* c) {
        for (double s : {-1.0, 1.0}) {
            cairo_move_to(c, 50 + s * 22, 52);
            cairo_line_to(c, 50 + s * 48, 46);
            cairo_move_to(c, 50 + s * 22, 60);
            cairo_line_to(c, 50 + s * 48, 62);
        }
    }, lw * 0.8);
}

void iconEyes(cairo_t* cr, double lw) {
    for (double x : {28.0, 72.0}) {
        paintShape(cr, [=](cairo_t* c) { ellipsePath(c, x, 50, 20, 26); }, style::kWhite, 0, lw);
        paintShape(cr, [=](cairo_t* c) { ellipsePath(c, x + 3, 53, 14, 19); }, style::kGreen, 3, 0);
        paintShape(cr, [=](cairo_t* c) { ellipsePath(c, x + 3, 54, 6, 14); }, style::kBlack, 0, 0);
        glint(cr, x - 2, 43, 5, 0.95);
    }
}

void iconChest(cairo_t* cr, double lw) {
    // A small sitting cat whose cream bib with a heart is the point of the picture.
    for (double sgn : {-1.0, 1.0})
        paintShape(cr, [=](cairo_t* c) {
            cairo_move_to(c, 50 + sgn * 8, 20);
            cairo_line_to(c, 50 + sgn * 20, 4);
            cairo_line_to(c, 50 + sgn * 23, 26);
            cairo_close_path(c);
        }, style::kFur, 0, lw);
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 50, 72, 34, 26); }, style::kFur, 5, lw);
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 50, 30, 22, 19); }, style::kFur, 4, lw);
    for (double sgn : {-1.0, 1.0})
        paintShape(cr, [=](cairo_t* c) { circlePath(c, 50 + sgn * 8, 29, 3.2); }, kOutline, 0, 0);
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 50, 50);
        cairo_curve_to(c, 66, 52, 70, 76, 62, 94);
        cairo_line_to(c, 38, 94);
        cairo_curve_to(c, 30, 76, 34, 52, 50, 50);
        cairo_close_path(c);
    }, style::kCream, 3, lw);
    paintShape(cr, [](cairo_t* c) { heartPath(c, 50, 71, 18); }, style::kPink, 0, lw * 0.8);
}

void iconTail(cairo_t* cr, double lw) {
    // A fluffy tail curling up from the lower left: a chain of puffs along a curve, thin at
    // the root and full at the tip, with a cream tip.
    auto at = [](double t) {
        const double p[4][2] = {{12, 88}, {78, 96}, {86, 44}, {64, 18}};
        double u = 1 - t;
        double x = u * u * u * p[0][0] + 3 * u * u * t * p[1][0] + 3 * u * t * t * p[2][0] + t * t * t * p[3][0];
        double y = u * u * u * p[0][1] + 3 * u * u * t * p[1][1] + 3 * u * t * t * p[2][1] + t * t * t * p[3][1];
        return std::pair{x, y};
    };
    auto puffs = [&](double from, double to, cairo_t* c, double inset = 0) {
        for (int i = 0; i <= 24; ++i) {
            double t = i / 24.0;
            if (t < from || t > to)
                continue;
            auto [x, y] = at(t);
            circlePath(c, x, y, 7 + 8 * t - inset);
        }
    };
    blobs(cr, [&](cairo_t* c) { puffs(0, 1, c); }, style::kFur, lw);
    blobs(cr, [&](cairo_t* c) { puffs(0.93, 1, c, 3); }, style::kCream, 0);
    strokeLine(cr, [&](cairo_t* c) {
        for (double t : {0.35, 0.55, 0.72}) {
            auto [x, y] = at(t);
            auto [x2, y2] = at(t + 0.02);
            double dx = x2 - x, dy = y2 - y, n = std::hypot(dx, dy), r = (7 + 8 * t) * 0.8;
            cairo_move_to(c, x - dy / n * r, y + dx / n * r);
            cairo_line_to(c, x + dy / n * r, y - dx / n * r);
        }
    }, lw * 1.2, style::kFurShade.darker(0.15));
}

void iconHat(cairo_t* cr, double lw) {
    const Rgb felt = style::kPurple.darker(0.25);
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 50, 80, 44, 12); }, felt, 3, lw);
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 24, 78);
        cairo_line_to(c, 28, 18);
        cairo_curve_to(c, 40, 12, 60, 12, 72, 18);
        cairo_line_to(c, 76, 78);
        cairo_curve_to(c, 60, 86, 40, 86, 24, 78);
        cairo_close_path(c);
    }, felt, 5, lw);
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 26, 56);
        cairo_curve_to(c, 40, 62, 60, 62, 74, 56);
        cairo_line_to(c, 75, 70);
        cairo_curve_to(c, 60, 76, 40, 76, 25, 70);
        cairo_close_path(c);
    }, style::kRed, 0, lw);
    paintShape(cr, [](cairo_t* c) { starPath(c, 62, 66, 7, 3); }, style::kYellow, 0, lw * 0.7);
}

void iconTattoo(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) { heartPath(c, 50, 46, 72); }, style::kRed, 5, lw);
    // A ribbon banner across the heart, the classic tattoo motif.
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 8, 50);
        cairo_curve_to(c, 30, 44, 70, 44, 92, 50);
        cairo_line_to(c, 86, 60);
        cairo_line_to(c, 92, 70);
        cairo_curve_to(c, 70, 64, 30, 64, 8, 70);
        cairo_line_to(c, 14, 60);
        cairo_close_path(c);
    }, style::kBlue.lighter(0.25), 2, lw);
    strokeLine(cr, [](cairo_t* c) {
        cairo_move_to(c, 34, 58);
        cairo_line_to(c, 66, 58);
    }, lw * 0.9, style::kBlue.darker(0.45));
}

void iconCollar(cairo_t* cr, double lw) {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paintShape(cr, [](cairo_t* c) {
        ellipsePath(c, 50, 40, 42, 24);
        ellipsePath(c, 50, 36, 31, 14);
    }, style::kRed, 3, lw);
    cairo_restore(cr);
    // Studs on the band.
    for (double x : {20.0, 35.0, 65.0, 80.0}) {
        double y = 40 + 20 * std::sqrt(std::max(0.0, 1 - std::pow((x - 50) / 42, 2)));
        glint(cr, x, y - 3, 3, 0.9);
    }
    paintShape(cr, [](cairo_t* c) { circlePath(c, 50, 74, 17); }, style::kGold, 4, lw);
    strokeLine(cr, [](cairo_t* c) {
        cairo_move_to(c, 36, 72);
        cairo_line_to(c, 64, 72);
    }, lw);
    paintShape(cr, [](cairo_t* c) { circlePath(c, 50, 81, 3.5); }, kOutline, 0, 0);
    glint(cr, 43, 66, 4);
}

void iconSunglasses(cairo_t* cr, double lw) {
    strokeLine(cr, [](cairo_t* c) {
        cairo_move_to(c, 8, 36);
        cairo_line_to(c, 2, 30);
        cairo_move_to(c, 92, 36);
        cairo_line_to(c, 98, 30);
        cairo_move_to(c, 42, 42);
        cairo_curve_to(c, 46, 36, 54, 36, 58, 42);
    }, lw * 1.6);
    for (double x : {26.0, 74.0}) {
        paintShape(cr, [=](cairo_t* c) { roundedRectPath(c, x - 20, 32, 40, 34, 14); }, style::kBlack, 4, lw);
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
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 10, 72);
        cairo_curve_to(c, 8, 54, 14, 40, 22, 30);
        cairo_line_to(c, 46, 32);
        cairo_curve_to(c, 50, 46, 62, 52, 80, 56);
        cairo_curve_to(c, 94, 60, 96, 70, 92, 74);
        cairo_close_path(c);
    }, style::kBlue, 4, lw);
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 6, 70, 90, 14, 7); }, style::kWhite, 2, lw);
    strokeLine(cr, [](cairo_t* c) {
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(c, 32 + i * 9, 40 + i * 5);
            cairo_line_to(c, 42 + i * 9, 36 + i * 5);
        }
    }, lw, style::kWhite);
    paintShape(cr, [](cairo_t* c) { circlePath(c, 20, 48, 6); }, style::kYellow, 0, lw * 0.8);
}

void iconLandscape(cairo_t* cr, double lw) {
    auto frame = [](cairo_t* c) { roundedRectPath(c, 6, 14, 88, 72, 12); };
    cairo_save(cr);
    cairo_new_path(cr);
    frame(cr);
    cairo_clip(cr);
    setColor(cr, Rgb::hex(0x9ED8F5));
    cairo_paint(cr);
    paintShape(cr, [](cairo_t* c) { circlePath(c, 72, 34, 10); }, style::kYellow, 0, lw * 0.7);
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 0, 70);
        cairo_curve_to(c, 20, 46, 40, 46, 60, 66);
        cairo_curve_to(c, 72, 56, 88, 54, 100, 62);
        cairo_line_to(c, 100, 100);
        cairo_line_to(c, 0, 100);
        cairo_close_path(c);
    }, style::kGreen, 4, lw * 0.8);
    cairo_restore(cr);
    cairo_new_path(cr);
    frame(cr);
    outlinePreserve(cr, lw);
    cairo_new_path(cr);
}

void iconSpeech(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) {
        roundedRectPath(c, 8, 12, 84, 62, 18);
        cairo_move_to(c, 24, 70);
        cairo_line_to(c, 18, 94);
        cairo_line_to(c, 44, 72);
    }, style::kWhite, 0, 0);
    // One contour for box and tail.
    cairo_new_path(cr);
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
    label(cr, "T", 50, 43, 58, 64, style::kRed, 0);
}

void iconCamera(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 30, 18, 28, 16, 4); }, style::kSilver.darker(0.2), 0, lw);
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 6, 28, 88, 58, 12); }, style::kSilver, 5, lw);
    paintShape(cr, [](cairo_t* c) { circlePath(c, 50, 57, 22); }, style::kBlack, 0, lw);
    paintShape(cr, [](cairo_t* c) { circlePath(c, 50, 57, 13); }, style::kBlue.darker(0.2), 3, 0);
    glint(cr, 44, 51, 5);
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 74, 36, 12, 8, 3); }, style::kYellow, 0, lw * 0.7);
}

void iconArrow(cairo_t* cr, double lw, bool right) {
    cairo_save(cr);
    if (!right) {
        cairo_translate(cr, 100, 0);
        cairo_scale(cr, -1, 1);
    }
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 12, 38);
        cairo_line_to(c, 50, 38);
        cairo_line_to(c, 50, 16);
        cairo_line_to(c, 90, 50);
        cairo_line_to(c, 50, 84);
        cairo_line_to(c, 50, 62);
        cairo_line_to(c, 12, 62);
        cairo_close_path(c);
    }, style::kWhite, 0, lw);
    cairo_restore(cr);
}

void iconSpeaker(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 12, 38);
        cairo_line_to(c, 30, 38);
        cairo_line_to(c, 54, 16);
        cairo_line_to(c, 54, 84);
        cairo_line_to(c, 30, 62);
        cairo_line_to(c, 12, 62);
        cairo_close_path(c);
    }, style::kWhite, 0, lw);
    strokeLine(cr, [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 56, 50, 16, -0.8, 0.8);
        cairo_new_sub_path(c);
        cairo_arc(c, 56, 50, 30, -0.8, 0.8);
    }, lw * 2.6);
    strokeLine(cr, [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 56, 50, 16, -0.8, 0.8);
        cairo_new_sub_path(c);
        cairo_arc(c, 56, 50, 30, -0.8, 0.8);
    }, lw * 1.0, style::kWhite);
}

void iconNote(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 36, 72);
        cairo_line_to(c, 36, 20);
        cairo_line_to(c, 80, 10);
        cairo_line_to(c, 80, 64);
        cairo_line_to(c, 72, 64);
        cairo_line_to(c, 72, 28);
        cairo_line_to(c, 44, 34);
        cairo_line_to(c, 44, 72);
        cairo_close_path(c);
    }, style::kWhite, 0, lw);
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 30, 74, 14, 11); }, style::kWhite, 0, lw);
    paintShape(cr, [](cairo_t* c) { ellipsePath(c, 66, 66, 14, 11); }, style::kWhite, 0, lw);
}

// The "off" mark over a sound icon: a red bar from upper left to lower right.
void strikeThrough(cairo_t* cr, double lw) {
    tube(cr, [](cairo_t* c) {
        cairo_move_to(c, 14, 14);
        cairo_line_to(c, 86, 86);
    }, 10, lw, style::kRed);
}

void iconReset(cairo_t* cr, double lw) {
    auto arc = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 50, 52, 28, -0.25 * M_PI, 1.45 * M_PI);
    };
    tube(cr, arc, 11, lw, style::kWhite);
    paintShape(cr, [](cairo_t* c) {
        double a = -0.25 * M_PI;
        double x = 50 + 28 * std::cos(a), y = 52 + 28 * std::sin(a);
        cairo_move_to(c, x - 20, y - 6);
        cairo_line_to(c, x + 14, y - 16);
        cairo_line_to(c, x + 6, y + 18);
        cairo_close_path(c);
    }, style::kWhite, 0, lw);
}

void iconHeart(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) { heartPath(c, 50, 52, 74); }, style::kWhite, 0, lw);
}

// A generic "share" glyph: three dots joined by two lines.
void iconShare(cairo_t* cr, double lw) {
    auto links = [](cairo_t* c) {
        cairo_move_to(c, 70, 26);
        cairo_line_to(c, 32, 50);
        cairo_line_to(c, 70, 74);
    };
    tube(cr, links, 8, lw, style::kWhite);
    for (auto [x, y] : {std::pair{70.0, 26.0}, std::pair{32.0, 50.0}, std::pair{70.0, 74.0}})
        paintShape(cr, [=](cairo_t* c) { circlePath(c, x, y, 13); }, style::kWhite, 0, lw);
}

void iconEnvelope(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 10, 22, 80, 56, 8); }, style::kWhite, 4, lw);
    strokeLine(cr, [](cairo_t* c) {
        cairo_move_to(c, 14, 28);
        cairo_line_to(c, 50, 56);
        cairo_line_to(c, 86, 28);
        cairo_move_to(c, 14, 74);
        cairo_line_to(c, 40, 50);
        cairo_move_to(c, 86, 74);
        cairo_line_to(c, 60, 50);
    }, lw);
}

void iconBin(cairo_t* cr, double lw) {
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 38, 10, 24, 12, 4); }, style::kWhite, 0, lw);
    paintShape(cr, [](cairo_t* c) {
        cairo_move_to(c, 22, 30);
        cairo_line_to(c, 78, 30);
        cairo_line_to(c, 72, 90);
        cairo_line_to(c, 28, 90);
        cairo_close_path(c);
    }, style::kWhite, 4, lw);
    paintShape(cr, [](cairo_t* c) { roundedRectPath(c, 14, 18, 72, 14, 5); }, style::kWhite, 0, lw);
    strokeLine(cr, [](cairo_t* c) {
        for (double x : {40.0, 50.0, 60.0}) {
            cairo_move_to(c, x, 42);
            cairo_line_to(c, x, 80);
        }
    }, lw);
}

void iconCross(cairo_t* cr, double lw, const Rgb& fill) {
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

struct Category {
    const char* name; // the middle of the region name: btn<name>On / btn<name>Off
    IconFn icon;
};

constexpr Category kCategories[] = {
    {"Cat", iconPalette},       {"Ears", iconEars},         {"Mouth", iconMouth},
    {"Eye", iconEyes},          {"Chest", iconChest},       {"Tail", iconTail},
    {"Hat", iconHat},           {"Tattoo", iconTattoo},     {"Collar", iconCollar},
    {"Sunglasses", iconSunglasses}, {"Shoes", iconShoes}, {"Background", iconLandscape},
};

const Rgb kPlateOff = Rgb::hex(0xE9E1F2);
const Rgb kPlateOn = style::kYellow;

Piece categoryButton(const Category& cat, bool on) {
    Piece p{std::string("btn") + cat.name + (on ? "On" : "Off"), 62, on ? 64 : 62, {}};
    IconFn icon = cat.icon;
    p.draw = [icon, on](cairo_t* cr) {
        if (on) {
            // A warm glow around a bright plate that stands 2 pixels taller: the chosen category.
            roundedRectPath(cr, 0, 0, 62, 64, 18);
            cairo_set_source_rgba(cr, 1.0, 0.93, 0.55, 0.75);
            cairo_fill(cr);
            plate(cr, 3.5, 3, 55, 58, 14, kPlateOn);
            inBox(cr, 31, 31.5, 42, [&](double lw) { icon(cr, lw); });
        } else {
            plate(cr, 3.5, 3.5, 55, 55, 14, kPlateOff);
            inBox(cr, 31, 30.5, 38, [&](double lw) { icon(cr, lw); });
        }
    };
    return p;
}

// A plate button with an icon in the middle.
Piece iconButton(const std::string& name, int w, int h, const Rgb& fill, IconFn icon, double iconSize) {
    return {name, w, h, [=](cairo_t* cr) {
        plate(cr, 2, 2, w - 4, h - 4, std::min(w, h) * 0.28, fill);
        inBox(cr, w / 2.0, h / 2.0 - 0.5, iconSize, [&](double lw) { icon(cr, lw); });
    }};
}

// A round button (the 48 x 48 family) with an icon.
Piece roundButton(const std::string& name, int size, const Rgb& fill, const std::function<void(cairo_t*, double)>& icon,
                  double iconSize) {
    return {name, size, size, [=](cairo_t* cr) {
        roundPlate(cr, size / 2.0, size / 2.0, size / 2.0 - 2, fill);
        inBox(cr, size / 2.0, size / 2.0, iconSize, [&](double lw) { icon(cr, lw); });
    }};
}

// A pill with a word on it: the home and pop-up buttons.
Piece wordButton(const std::string& name, int w, int h, const Rgb& fill, const std::string& word, double fontSize) {
    return {name, w, h, [=](cairo_t* cr) {
        plate(cr, 2, 2, w - 4, h - 5, (h - 5) / 2.0, fill);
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
            cairo_translate(c, cx, cy);
            cairo_scale(c, rx, ry);
            cairo_new_sub_path(c);
            cairo_arc(c, 0, 0, 1, 0.66 * M_PI, 2.52 * M_PI);
            cairo_restore(c);
            cairo_line_to(c, 10, 166);
            cairo_close_path(c);
        });
    }};
}

Piece bubbleCloud() {
    return {"bubble2", 210, 197, [](cairo_t* cr) {
        // The puffs lie on an ellipse; the stroke-then-fill of all of them gives one cloud.
        auto cloud = [](cairo_t* c) {
            const double cx = 106, cy = 80, rx = 66, ry = 40;
            const int n = 11;
            for (int i = 0; i < n; ++i) {
                double a = 2 * M_PI * i / n;
                double r = (i % 2 == 0) ? 30 : 26;
                circlePath(c, cx + rx * std::cos(a), cy + ry * std::sin(a), r);
            }
            ellipsePath(c, cx, cy, rx + 6, ry + 6);
        };
        cairo_save(cr);
        cairo_translate(cr, 6, 6);
        blobs(cr, cloud, Rgb::hex(0xE4EAF3), 0);
        cairo_restore(cr);
        blobs(cr, cloud, style::kWhite, kBubbleLine);
        // The trail of small puffs down towards the speaker.
        for (auto [x, y, r] : {std::tuple{44.0, 158.0, 12.0}, std::tuple{22.0, 182.0, 7.5}}) {
            paintShape(cr, [=](cairo_t* c) { circlePath(c, x, y, r); }, style::kWhite, 3, kBubbleLine * 0.8);
        }
    }};
}

Piece bubbleRect() {
    return {"bubble3", 208, 177, [](cairo_t* cr) {
        bubbleShape(cr, [](cairo_t* c) {
            const double x = 4, y = 4, w = 198, h = 138, r = 26;
            cairo_new_sub_path(c);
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
            for (int i = 0; i < tips * 2; ++i) {
                double a = M_PI * i / tips;
                bool tip = i % 2 == 0;
                double k = tip ? 1.0 : 0.8;
                // Irregular tips look shouted rather than stamped.
                if (tip)
                    k -= 0.06 * ((i * 7) % 3);
                double x = cx + rx * k * std::cos(a), y = cy + ry * k * std::sin(a);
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

} // namespace

std::vector<Piece> navigationPieces() {
    std::vector<Piece> out;
    for (bool on : {true, false})
        for (const auto& cat : kCategories)
            out.push_back(categoryButton(cat, on));
    out.push_back(categoryPanel());

    const Rgb arrowGreen = style::kGreen;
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
    out.push_back(wordButton("btnStartOver", 146, 51, style::kOrange, "Start over", 24));

    out.push_back(wordButton("btnStart", 190, 60, style::kGreen, "Start", 32));
    out.push_back(wordButton("btnGallery", 190, 60, style::kBlue, "Gallery", 32));
    out.push_back(wordButton("btnMoregames", 190, 60, style::kPurple, "More games", 30));

    out.push_back(wordButton("btnYes", 118, 58, style::kGreen, "Yes", 30));
    out.push_back(wordButton("btnNo", 118, 58, style::kRed, "No", 30));
    out.push_back(wordButton("btnDone", 118, 58, style::kGreen, "Done", 30));
    out.push_back(wordButton("btnCancel", 118, 58, style::kRed, "Cancel", 28));

    const Rgb soundOn = style::kTeal;
    const Rgb soundOff = style::kTeal.mix(Rgb::hex(0xA8A8B0), 0.65);
    out.push_back(roundButton("btnFxOn", 48, soundOn, iconSpeaker, 30));
    out.push_back(roundButton("btnFxOff", 48, soundOff, [](cairo_t* cr, double lw) {
        iconSpeaker(cr, lw);
        strikeThrough(cr, lw);
    }, 30));
    out.push_back(roundButton("btnMusicOn", 48, soundOn, iconNote, 30));
    out.push_back(roundButton("btnMusicOff", 48, soundOff, [](cairo_t* cr, double lw) {
        iconNote(cr, lw);
        strikeThrough(cr, lw);
    }, 30));
    out.push_back(roundButton("btnReset", 48, style::kOrange, iconReset, 30));

    out.push_back(roundButton("btnFavorite", 48, style::kPink, iconHeart, 30));
    out.push_back(roundButton("btnFacebook", 48, Rgb::hex(0x3B6FD4), iconShare, 28));
    out.push_back(roundButton("btnMail", 48, style::kOrange, iconEnvelope, 32));
    out.push_back(roundButton("btnDelete", 48, style::kRed, iconBin, 30));
    out.push_back({"btnClose", 34, 33, [](cairo_t* cr) {
        roundPlate(cr, 17, 16.5, 14.5, style::kRed, 2.6);
        inBox(cr, 17, 16.5, 19, [&](double lw) { iconCross(cr, lw, style::kWhite); });
    }});

    out.push_back(bubbleRound());
    out.push_back(bubbleCloud());
    out.push_back(bubbleRect());
    out.push_back(bubbleBurst());
    return out;
}

std::vector<Piece> backgrounds() { return {}; }

std::vector<Piece> singlePictures() { return {}; }

} // namespace artgen
