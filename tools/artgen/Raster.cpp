/*
 * Creates cairo image surfaces, measures and resamples them, and writes them out as PNG. The
 * cropping and scaling functions get their target from newSurface and fill it through drawOn, so
 * the source is left as it was. The entry points that read pixel memory directly, alphaBounds and
 * writePng, flush the surface first so that pending drawing is in the buffer. For a PNG, writePng
 * owns the file and the libpng state, writeRows drives the encoder, and straightRow converts one
 * line at a time.
 */
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <png.h>

namespace artgen {

Surface newSurface(int w, int h) {
    // Sides of zero or less become 1, so an empty box still yields a surface that can be drawn on.
    // Cairo reports failure through the surface's status and not by a null pointer, hence the
    // check that follows.
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h)));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(w) + " x " +
                                 std::to_string(h) + " surface");
    return s;
}

int surfaceWidth(cairo_surface_t* s) {
    return cairo_image_surface_get_width(s);
}
int surfaceHeight(cairo_surface_t* s) {
    return cairo_image_surface_get_height(s);
}

Box alphaBounds(cairo_surface_t* s, int threshold) {
    cairo_surface_flush(s);
    const int w = surfaceWidth(s), h = surfaceHeight(s), stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The bounds start inverted, so the first pixel found sets all four, and x1 still at -1
    // afterwards means none was found. Both ends are inclusive: columns 3 to 7 give a width of 5.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Pixels are read as 32-bit words with alpha in the top byte, so the surface must be
            // ARGB32.
            if (static_cast<int>(row[x] >> 24) > threshold) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Surface cropSurface(cairo_surface_t* s, const Box& box) {
    Surface out = newSurface(box.w, box.h);
    drawOn(out.get(), [&](cairo_t* cr) {
        // Shifting the source by minus the box's corner brings that corner to the origin: with
        // box.x = 30, source column 30 lands in column 0.
        cairo_set_source_surface(cr, s, -box.x, -box.y);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    });
    return out;
}

// The offset is applied before the scale, so ox and oy count output pixels, not source pixels.
// Whatever falls outside w x h is cut off by the surface's edge.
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
    // Rounding can reach zero for a very thin picture: 300 x 1 into 100 x 100 gives k = 1/3 and a
    // height of 0, raised to 1. Both limits must be at least 1 for the clamps to be valid. A k
    // above 1 enlarges a small source.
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
    // For 200 x 100 onto 50 x 50, k is 0.5 and the scaled width 100, so ox is -25 and 25 pixels
    // are lost on each side.
    return scaled(s, w, h, k, (w - sw * k) / 2, (h - sh * k) / 2);
}

void blit(cairo_surface_t* dst, cairo_surface_t* src, double x, double y) {
    drawOn(dst, [&](cairo_t* cr) {
        // The context's default operator is OVER, so clear parts of the source leave the
        // destination showing.
        cairo_set_source_surface(cr, src, x, y);
        cairo_paint(cr);
    });
}

namespace {

// Rows of a cairo surface (premultiplied, native-endian ARGB words) as straight R, G, B, A.
void straightRow(const unsigned char* in, int w, unsigned char* out) {
    const auto* px = reinterpret_cast<const uint32_t*>(in);
    for (int x = 0; x < w; ++x, out += 4) {
        const uint32_t p = px[x];
        const uint32_t a = p >> 24;
        // A clear pixel has no colour to recover, and dividing by its alpha would be a division by
        // zero.
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        if (a == 255) {
            out[0] = static_cast<unsigned char>(p >> 16);
            out[1] = static_cast<unsigned char>(p >> 8);
            out[2] = static_cast<unsigned char>(p);
            out[3] = 255;
            continue;
        }
        // Undoes the premultiplication, with a / 2 added to round to nearest: a channel of 64 at
        // alpha 128 becomes 16384 / 128 = 128. A premultiplied channel is at most its alpha, so
        // the result stays within 255.
        auto un = [a](uint32_t c) { return static_cast<unsigned char>((c * 255 + a / 2) / a); };
        out[0] = un((p >> 16) & 0xff);
        out[1] = un((p >> 8) & 0xff);
        out[2] = un(p & 0xff);
        out[3] = static_cast<unsigned char>(a);
    }
}

// Releases whatever writePng managed to open, on success and on a throw alike; the null defaults
// mark what was never created.
struct PngWriter {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file) std::fclose(file);
    }
};

// libpng reports errors by a long jump; the caller turns the result into an exception.
bool writeRows(PngWriter& w, cairo_surface_t* s, std::vector<unsigned char>& row) {
    // An error in any libpng call below returns here a second time. Only plain values live in this
    // function, and the row buffer belongs to the caller, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(w.png))) return false;
    const int width = surfaceWidth(s), height = surfaceHeight(s),
              stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    png_init_io(w.png, w.file);
    // Flat cartoon colours compress well without any filter at a low level (smaller files
    // than with the cheap filter, even), and the game's decoder then has no rows to
    // unfilter; the default adaptive filtering at level 6 costs several times the time for a
    // few per cent.
    png_set_compression_level(w.png, 1);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(w.png, w.info);
    for (int y = 0; y < height; ++y) {
        straightRow(data + static_cast<size_t>(y) * static_cast<size_t>(stride), width, row.data());
        png_write_row(w.png, row.data());
    }
    png_write_end(w.png, w.info);
    return true;
}

} // namespace

void writePng(cairo_surface_t* s, const std::string& path) {
    cairo_surface_flush(s);
    // straightRow understands only 32-bit ARGB words, so other formats go through cairo's own
    // writer.
    if (cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) {
        if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
            throw std::runtime_error("cannot write " + path);
        return;
    }
    PngWriter w;
    std::vector<unsigned char> row(static_cast<size_t>(surfaceWidth(s)) * 4);
    w.file = std::fopen(path.c_str(), "wb");
    // Each step runs only if the one before succeeded, so a null info below stands for a failure
    // in any of the three.
    if (w.file) w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (w.png) w.info = png_create_info_struct(w.png);
    // Flushing here brings out write errors still held in the stdio buffer, such as a full disk,
    // while they can still be thrown.
    if (!w.info || !writeRows(w, s, row) || std::fflush(w.file) != 0)
        throw std::runtime_error("cannot write " + path);
}

} // namespace artgen
