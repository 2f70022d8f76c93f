#pragma once

// Owned cairo image surfaces and the few pixel operations the generator needs: measuring
// what was drawn, cutting it out, scaling it down for a thumbnail, writing it as PNG.

#include <cairo.h>

#include <memory>
#include <string>

namespace artgen {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    friend bool operator==(const Box&, const Box&) = default;
};

// A clear ARGB32 surface.
Surface newSurface(int w, int h);
int surfaceWidth(cairo_surface_t* s);
int surfaceHeight(cairo_surface_t* s);

// Runs `draw` on a fresh context of the surface, with the context saved and restored so a
// drawing cannot leak state into the next one.
template <class F> void drawOn(cairo_surface_t* s, F&& draw) {
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
}

// The smallest box holding every pixel whose alpha is above `threshold` (an empty box when
// nothing was drawn).
Box alphaBounds(cairo_surface_t* s, int threshold = 0);

// A copy of the box of `s`; parts outside `s` come out clear.
Surface cropSurface(cairo_surface_t* s, const Box& box);

// `s` scaled by one factor so it fits inside maxW x maxH, drawn smoothly; the result's size
// is the scaled size rounded to whole pixels (at least 1 x 1).
Surface scaleToFit(cairo_surface_t* s, int maxW, int maxH);

// `s` scaled to cover w x h exactly, keeping proportions and cutting the overflow evenly.
Surface scaleToCover(cairo_surface_t* s, int w, int h);

// Pastes `src` at (x, y) over `dst`.
void blit(cairo_surface_t* dst, cairo_surface_t* src, double x, double y);

// Writes a PNG; throws std::runtime_error naming the file when cairo fails.
void writePng(cairo_surface_t* s, const std::string& path);

} // namespace artgen
