#pragma once

// The one drawing style of the game, shared by everything the art generator draws: bold dark
// warm outlines, flat colours with one soft shade, friendly rounded shapes. Every piece of
// art goes through these helpers so the cat, its items and the buttons look like one family.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace artgen {

// A colour with straight alpha, channels 0..1. A fur tone is one the fur palette recolours
// on the cat (the coat and its markings); every other colour (outlines, the pink inside an
// ear) keeps its own. Shades of a fur tone are fur tones; a mix is one only of two fur tones.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
    bool fur = false;

    // 0xRRGGBB with full alpha.
    static constexpr Rgb hex(uint32_t v, double alpha = 1.0) {
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, alpha};
    }
    constexpr Rgb furTone() const { return {r, g, b, a, true}; }
    // Mixes towards black (amount > 0) by that fraction; the colour keeps its hue.
    constexpr Rgb darker(double amount) const {
        return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a, fur};
    }
    // Mixes towards white by that fraction.
    constexpr Rgb lighter(double amount) const {
        return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a, fur};
    }
    constexpr Rgb withAlpha(double alpha) const { return {r, g, b, alpha, fur}; }
    constexpr Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t,
                fur && o.fur};
    }
};

// How a fur part is being painted. The game draws a fur layer as its coat through the fur
// colour with the rest (outlines, inner ears) over it unfiltered; the two pictures come from
// painting the same drawing several times, each time with the colours changed as below and
// every shape, alpha and operator the same, so they add up to the whole drawing exactly.
enum class FurPass {
    Whole,        // every colour as it is
    CoatOnly,     // fur tones as they are, every other colour not painted at all
    DetailColour, // fur tones black, every other colour as it is
    DetailWeight, // fur tones black, every other colour white: how much of a pixel is detail
};
// Per thread: the densities and families are drawn on threads of their own.
inline thread_local FurPass furPass = FurPass::Whole;

// The colour actually painted for `c` in the current pass.
inline Rgb painted(const Rgb& c) {
    switch (furPass) {
    case FurPass::Whole:
        return c;
    case FurPass::CoatOnly:
        return c.fur ? c : c.withAlpha(0);
    case FurPass::DetailColour:
        return c.fur ? Rgb{0, 0, 0, c.a} : c;
    case FurPass::DetailWeight:
        return c.fur ? Rgb{0, 0, 0, c.a} : Rgb{1, 1, 1, c.a};
    }
    return c;
}

namespace style {

// Outline: a dark warm brown, nearly black, so it reads on every fur colour and background.
inline constexpr Rgb kOutline = Rgb::hex(0x2A1A17);
// Outline widths in pixels at the game's own art scale: the main contour of a shape, the
// inner detail lines (whiskers, seams, folds), and the contour of small pieces (thumbnails
// are scaled down from the items, so they keep the proportions of the big ones).
inline constexpr double kOutlineWidth = 4.0;
inline constexpr double kDetailWidth = 2.5;
inline constexpr double kSmallOutlineWidth = 2.5;
// The one soft shade: this much darker than the flat colour, on the side away from the light
// (the light comes from the upper left).
inline constexpr double kShadeAmount = 0.18;
// A small highlight where a surface is shiny (glasses, bells, buttons).
inline constexpr double kHighlightAmount = 0.55;

// The cat's base fur colour: a low-saturation warm grey that the fur palette turns into
// greys, browns, creams and soft pinks. Every fur part is drawn in exactly these tones.
inline constexpr Rgb kFur = Rgb::hex(0xB08A8A).furTone();
inline constexpr Rgb kFurShade = Rgb::hex(0x916E6F).furTone();
inline constexpr Rgb kFurLight = Rgb::hex(0xD2B7B4).furTone();

// A few shared palette colours so buttons and items pick from one family.
inline constexpr Rgb kCream = Rgb::hex(0xFFF3DC);
inline constexpr Rgb kWhite = Rgb::hex(0xFFFFFF);
inline constexpr Rgb kPink = Rgb::hex(0xF28FA5);
inline constexpr Rgb kRed = Rgb::hex(0xE24B4B);
inline constexpr Rgb kOrange = Rgb::hex(0xF59A3A);
inline constexpr Rgb kYellow = Rgb::hex(0xFFD447);
inline constexpr Rgb kGreen = Rgb::hex(0x6CC36A);
inline constexpr Rgb kTeal = Rgb::hex(0x3FB8B0);
inline constexpr Rgb kBlue = Rgb::hex(0x4A90E2);
inline constexpr Rgb kNavy = Rgb::hex(0x2F4A8A);
inline constexpr Rgb kPurple = Rgb::hex(0x9B6BD6);
inline constexpr Rgb kBrown = Rgb::hex(0x8A5A3B);
inline constexpr Rgb kGold = Rgb::hex(0xF2C230);
inline constexpr Rgb kSilver = Rgb::hex(0xC9CED6);
inline constexpr Rgb kBlack = Rgb::hex(0x2B2B33);

} // namespace style

inline void setColor(cairo_t* cr, const Rgb& c) {
    const Rgb p = painted(c);
    cairo_set_source_rgba(cr, p.r, p.g, p.b, p.a);
}

// Path helpers: each adds a closed sub-path and draws nothing.
inline void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::max(0.0, std::min({r, w / 2, h / 2}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

inline void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

inline void circlePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// A star with `points` tips, outer radius ro and inner radius ri, first tip straight up.
inline void starPath(cairo_t* cr, double cx, double cy, double ro, double ri, int points = 5) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double ang = -M_PI / 2 + i * M_PI / points;
        double rad = (i % 2 == 0) ? ro : ri;
        if (i == 0)
            cairo_move_to(cr, cx + rad * std::cos(ang), cy + rad * std::sin(ang));
        else
            cairo_line_to(cr, cx + rad * std::cos(ang), cy + rad * std::sin(ang));
    }
    cairo_close_path(cr);
}

// A heart whose bounding box is centred on (cx, cy), size s wide.
inline void heartPath(cairo_t* cr, double cx, double cy, double s) {
    double h = s * 0.9;
    double top = cy - h / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, top + h * 0.28);
    cairo_curve_to(cr, cx, top - h * 0.05, cx - s * 0.55, top - h * 0.05, cx - s * 0.5,
                   top + h * 0.35);
    cairo_curve_to(cr, cx - s * 0.45, top + h * 0.6, cx - s * 0.1, top + h * 0.8, cx, top + h);
    cairo_curve_to(cr, cx + s * 0.1, top + h * 0.8, cx + s * 0.45, top + h * 0.6, cx + s * 0.5,
                   top + h * 0.35);
    cairo_curve_to(cr, cx + s * 0.55, top - h * 0.05, cx, top - h * 0.05, cx, top + h * 0.28);
    cairo_close_path(cr);
}

// Strokes the current path with the outline colour, keeping the path.
inline void outlinePreserve(cairo_t* cr, double width = style::kOutlineWidth,
                            const Rgb& c = style::kOutline) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
}

// The usual way to finish a shape: `path` adds the shape's outline to the context; the shape
// is filled flat, gets its one soft shade (the fill colour darkened, offset down and right
// by `shadeOffset` and clipped to the shape, so the shade hugs the lower-right edge), and is
// outlined. A shadeOffset of 0 leaves the shape flat.
inline void paintShape(cairo_t* cr, const std::function<void(cairo_t*)>& path, const Rgb& fill,
                       double shadeOffset = 0.0, double outlineWidth = style::kOutlineWidth) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    if (shadeOffset > 0) {
        cairo_save(cr);
        cairo_clip(cr);
        // Everything inside the shape but outside the same shape moved up-left gets the shade.
        cairo_new_path(cr);
        cairo_rectangle(cr, -10000, -10000, 20000, 20000);
        cairo_translate(cr, -shadeOffset, -shadeOffset);
        path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setColor(cr, fill.darker(style::kShadeAmount));
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        path(cr);
    }
    if (outlineWidth > 0) outlinePreserve(cr, outlineWidth);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Like paintShape for a shape made of several overlapping parts (puffs, petals): the parts
// are filled as one, so only the outline of the whole shows, with no seams inside.
inline void paintUnion(cairo_t* cr, const std::function<void(cairo_t*)>& parts, const Rgb& fill,
                       double outlineWidth = style::kOutlineWidth) {
    cairo_save(cr);
    cairo_push_group(cr);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    parts(cr);
    setColor(cr, style::kOutline);
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Strokes an open line (a whisker, a seam) in the outline colour.
inline void strokeLine(cairo_t* cr, const std::function<void(cairo_t*)>& path,
                       double width = style::kDetailWidth, const Rgb& c = style::kOutline) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    outlinePreserve(cr, width, c);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// A shiny dot: a small light ellipse, for glints on eyes, glasses, bells and buttons.
inline void glint(cairo_t* cr, double cx, double cy, double r, double alpha = 0.85) {
    cairo_save(cr);
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, r, r * 0.8);
    setColor(cr, Rgb{1, 1, 1, alpha});
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace artgen
