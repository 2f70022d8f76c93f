#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace artgen {

Surface newSurface(int w, int h) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(w) + " x " + std::to_string(h) + " surface");
    return s;
}

int surfaceWidth(cairo_surface_t* s) { return cairo_image_surface_get_width(s); }
int surfaceHeight(cairo_surface_t* s) { return cairo_image_surface_get_height(s); }

Box alphaBounds(cairo_surface_t* s, int threshold) {
    cairo_surface_flush(s);
    const int w = surfaceWidth(s), h = surfaceHeight(s), stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if (static_cast<int>(row[x] >> 24) > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Surface cropSurface(cairo_surface_t* s, const Box& box) {
    Surface out = newSurface(box.w, box.h);
    drawOn(out.get(), [&](cairo_t* cr) {
        cairo_set_source_surface(cr, s, -box.x, -box.y);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
    return out;
}

static Surface scaled(cairo_surface_t* s, int w, int h, double k, double ox, double oy) {
    Surface out = newSurface(w, h);
    drawOn(out.get(), [&](cairo_t* cr) {
        cairo_translate(cr, ox, oy);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, s, 0, 0);
        // GOOD filters with a proper box average when shrinking, so thin outlines stay smooth.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, surfaceWidth(s), surfaceHeight(s));
        cairo_fill(cr);
    });
    return out;
}

Surface scaleToFit(cairo_surface_t* s, int maxW, int maxH) {
    const int sw = surfaceWidth(s), sh = surfaceHeight(s);
    const double k = std::min(static_cast<double>(maxW) / sw, static_cast<double>(maxH) / sh);
    const int w = std::clamp(static_cast<int>(std::lround(sw * k)), 1, maxW);
    const int h = std::clamp(static_cast<int>(std::lround(sh * k)), 1, maxH);
    // Scale each axis onto the rounded size so the picture fills it edge to edge.
    Surface out = newSurface(w, h);
    drawOn(out.get(), [&](cairo_t* cr) {
        cairo_scale(cr, static_cast<double>(w) / sw, static_cast<double>(h) / sh);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Padding, not transparency, beyond the edges, or a filled edge would fade out.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, sw, sh);
        cairo_fill(cr);
    });
    return out;
}

Surface scaleToCover(cairo_surface_t* s, int w, int h) {
    const int sw = surfaceWidth(s), sh = surfaceHeight(s);
    const double k = std::max(static_cast<double>(w) / sw, static_cast<double>(h) / sh);
    return scaled(s, w, h, k, (w - sw * k) / 2, (h - sh * k) / 2);
}

void blit(cairo_surface_t* dst, cairo_surface_t* src, double x, double y) {
    drawOn(dst, [&](cairo_t* cr) {
        cairo_set_source_surface(cr, src, x, y);
        cairo_paint(cr);
    });
}

void writePng(cairo_surface_t* s, const std::string& path) {
    cairo_surface_flush(s);
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

} // namespace artgen
