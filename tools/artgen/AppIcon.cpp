#include "AppIcon.h"

#include "Style.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// The drawing is laid out on a 100 x 100 grid and scaled to the size asked for.
constexpr double kGrid = 100.0;

void earPath(cairo_t* cr, double side) {
    cairo_move_to(cr, 50 + side * 14, 34);
    cairo_line_to(cr, 50 + side * 34, 14);
    cairo_line_to(cr, 50 + side * 38, 44);
    cairo_close_path(cr);
}

} // namespace

Surface drawAppIcon(int size) {
    Surface surface = newSurface(size, size);
    drawOn(surface.get(), [size](cairo_t* cr) {
        const double scale = size / kGrid;
        cairo_scale(cr, scale, scale);
        // The outline is 3 units of the grid, but never thinner than one pixel, so the
        // small icons keep a visible edge.
        const double line = std::max(3.0, 1.0 / scale);

        roundedRectPath(cr, 4, 4, 92, 92, 20);
        setColor(cr, style::kTeal);
        cairo_fill(cr);

        for (double side : {-1.0, 1.0}) {
            paintShape(
                cr, [side](cairo_t* c) { earPath(c, side); }, style::kFur, 0, line);
        }
        paintShape(
            cr, [](cairo_t* c) { ellipsePath(c, 50, 56, 34, 28); }, style::kFur, 0, line);

        // Eyes, nose and cheeks: the features that still read at 16 pixels.
        for (double side : {-1.0, 1.0}) {
            paintShape(
                cr, [side](cairo_t* c) { ellipsePath(c, 50 + side * 13, 50, 5.5, 7); },
                style::kBlack, 0, 0.01);
            if (size >= 32) {
                circlePath(cr, 50 + side * 11.5, 47.5, 1.8);
                setColor(cr, style::kWhite);
                cairo_fill(cr);
            }
        }
        cairo_move_to(cr, 45, 60);
        cairo_line_to(cr, 55, 60);
        cairo_line_to(cr, 50, 66);
        cairo_close_path(cr);
        setColor(cr, style::kPink);
        cairo_fill(cr);
        if (size >= 48) {
            cairo_set_line_width(cr, 1.6);
            setColor(cr, style::kOutline);
            for (double side : {-1.0, 1.0}) {
                for (double dy : {-3.0, 3.0}) {
                    cairo_move_to(cr, 50 + side * 20, 64);
                    cairo_line_to(cr, 50 + side * 36, 64 + dy * 1.5);
                }
            }
            cairo_stroke(cr);
        }
    });
    return surface;
}

} // namespace artgen
