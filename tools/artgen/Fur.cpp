/*
 * Splits a fur drawing into a coat that takes the fur colour and a detail layer that keeps its
 * own, and puts the two together again in a chosen colour. splitFur runs the same drawing three
 * times, switching the shared furPass between runs, and works out the detail from the last two
 * pictures. addRim may then darken the edge of that detail in place, and furInColour filters the
 * coat alone before laying the detail over it. The pixel loops work on premultiplied 32-bit pixels
 * with alpha in the top byte.
 */
#include "Fur.h"

#include "Style.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace artgen {

// A copy of s through the colour matrix, as the game's renderer filters a fur layer.
Surface filtered(cairo_surface_t* s, const ui::ColorMatrix& m) {
    Surface out = newSurface(surfaceWidth(s), surfaceHeight(s));
    // Pending drawing must reach memory before the pixels are read directly; the mark_dirty at the
    // end tells cairo that the copy was written behind its back.
    cairo_surface_flush(s);
    const int w = surfaceWidth(s), h = surfaceHeight(s);
    const int sstride = cairo_image_surface_get_stride(s),
              dstride = cairo_image_surface_get_stride(out.get());
    const unsigned char* src = cairo_image_surface_get_data(s);
    unsigned char* dst = cairo_image_surface_get_data(out.get());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(src + y * sstride);
        auto* o = reinterpret_cast<uint32_t*>(dst + y * dstride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x], a = p >> 24;
            // An empty pixel has no colour to recover, and the division by alpha below would be by
            // zero.
            if (a == 0) {
                o[x] = 0;
                continue;
            }
            // The matrix works on straight colour, so alpha is divided out first, rounding to
            // nearest: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap keeps a
            // channel above its alpha from spilling into the next byte.
            auto un = [&](int shift) {
                return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
            };
            const uint32_t straight = (a << 24) | (un(16) << 16) | (un(8) << 8) | un(0);
            const uint32_t q = m.apply(straight), qa = q >> 24;
            // Premultiplied again with the alpha that came out of the matrix, which may differ
            // from the one that went in.
            auto pre = [&](int shift) { return (((q >> shift) & 0xFF) * qa + 127) / 255; };
            o[x] = (qa << 24) | (pre(16) << 16) | (pre(8) << 8) | pre(0);
        }
    }
    cairo_surface_mark_dirty(out.get());
    return out;
}

namespace {

// The box of the drawing in one pass of the fur split.
Surface drawPass(const std::function<void(cairo_t*)>& drawing, const Box& box, double scale,
                 FurPass pass) {
    Surface s = newSurface(static_cast<int>(std::lround(box.w * scale)),
                           static_cast<int>(std::lround(box.h * scale)));
    // The pass is shared state, so the earlier value is put back once the drawing has run.
    const FurPass before = furPass;
    furPass = pass;
    drawOn(s.get(), [&](cairo_t* cr) {
        // Scale comes before translate, so the box offset is in drawing units: with scale 0.5 and
        // box.x 100, a point at x = 120 lands on pixel 10.
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -box.x, -box.y);
        drawing(cr);
    });
    furPass = before;
    return s;
}

} // namespace

FurParts splitFur(const std::function<void(cairo_t*)>& drawing, const Box& box, double scale) {
    FurParts parts{drawPass(drawing, box, scale, FurPass::CoatOnly), nullptr};
    // Compositing is linear in the colours painted: with the fur tones painted black, what is
    // left of a pixel is the detail's share of it, premultiplied, and painting the detail
    // white instead gives that share's alpha.
    Surface colour = drawPass(drawing, box, scale, FurPass::DetailColour);
    Surface weight = drawPass(drawing, box, scale, FurPass::DetailWeight);
    const int w = surfaceWidth(colour.get()), h = surfaceHeight(colour.get());
    const int stride = cairo_image_surface_get_stride(colour.get());
    unsigned char* c = cairo_image_surface_get_data(colour.get());
    const unsigned char* k = cairo_image_surface_get_data(weight.get());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(c + y * stride);
        const auto* share = reinterpret_cast<const uint32_t*>(k + y * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t s = share[x];
            const uint32_t a = std::max({(s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF});
            const uint32_t p = row[x];
            auto ch = [&](int shift) {
                // A premultiplied channel may not exceed its alpha, and the two pictures are
                // rounded separately: a colour of 101 against a share of 100 becomes 100.
                return std::min<uint32_t>((p >> shift) & 0xFF, a) << shift;
            };
            row[x] = (a << 24) | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(colour.get());
    parts.detail = std::move(colour);
    return parts;
}

void addRim(FurParts& parts, double width) {
    cairo_surface_t* coat = parts.coat.get();
    cairo_surface_t* detail = parts.detail.get();
    cairo_surface_flush(coat);
    cairo_surface_flush(detail);
    const int w = surfaceWidth(coat), h = surfaceHeight(coat);
    // One stride and one size serve both pictures, so coat and detail must match, as splitFur
    // makes them.
    const int stride = cairo_image_surface_get_stride(coat);
    const unsigned char* c = cairo_image_surface_get_data(coat);
    unsigned char* dt = cairo_image_surface_get_data(detail);
    const auto alphaAt = [&](const unsigned char* data, int x, int y) {
        return reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24;
    };
    // The silhouette: coat and detail together.
    std::vector<uint32_t> shape(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = alphaAt(c, x, y), b = alphaAt(dt, x, y);
            // Coverage of one layer over the other: two alphas of 128 give 255 - 127 * 127 / 255 =
            // 192. It is taken for the whole picture first, so rim pixels written later never grow
            // a rim themselves.
            shape[static_cast<size_t>(y * w + x)] = 255 - (255 - a) * (255 - b) / 255;
        }
    // Grown by a disc of the rim's width, its edge smoothed over the last half pixel.
    const int reach = static_cast<int>(std::ceil(width + 0.5));
    const Rgb rim = style::kOutline;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t inside = shape[static_cast<size_t>(y * w + x)];
            if (inside == 255) continue;
            double grown = 0;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    const double cover = std::clamp(width + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
                    grown =
                        std::max(grown, cover * shape[static_cast<size_t>(sy * w + sx)] / 255.0);
                }
            // Only outside the silhouette, under what detail is there already.
            const double a = grown * (255 - inside) / 255.0;
            if (a <= 0) continue;
            uint32_t& p = reinterpret_cast<uint32_t*>(dt + y * stride)[x];
            // The rim goes beneath the existing detail, so it only fills the share that the
            // detail's alpha leaves free.
            const double keep = 1 - double(p >> 24) / 255;
            auto add = [&](int shift, double v) {
                const double under = v * a * rim.a * 255 * keep;
                return static_cast<uint32_t>(std::min(255.0, ((p >> shift) & 0xFF) + under + 0.5))
                       << shift;
            };
            p = add(24, 1.0) | add(16, rim.r) | add(8, rim.g) | add(0, rim.b);
        }
    cairo_surface_mark_dirty(detail);
}

Surface furInColour(const FurParts& parts, const ui::ColorMatrix& m) {
    Surface out = filtered(parts.coat.get(), m);
    blit(out.get(), parts.detail.get(), 0, 0);
    return out;
}

ui::ColorMatrix furMatrix(const FurRow& r) {
    return ui::ColorMatrix::adjustColor(r.brightness, r.contrast, r.hue, r.saturation);
}

} // namespace artgen
