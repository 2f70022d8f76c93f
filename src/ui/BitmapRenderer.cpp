/*
 * Draws filled rectangles and pictures into a CPU bitmap. A draw scales its logical rectangle to
 * target pixels, cuts it to the current clip, turns what is left into whole pixel ranges, then
 * samples, colours and blends pixel by pixel. Plain unsmoothed pictures leave that path for an
 * integer loop that reuses one scratch table. The clip stack is shared by the draws that follow a
 * push, so pushes and pops have to pair up.
 */
#include "ui/BitmapRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

namespace {

struct Rgba {
    float r, g, b, a; // 0..255, straight alpha
};

Rgba unpack(uint32_t argb) {
    return {float((argb >> 16) & 0xff), float((argb >> 8) & 0xff), float(argb & 0xff),
            float(argb >> 24)};
}

// Rounds to nearest and clamps, so a value just outside 0..255 cannot spill into the neighbouring
// channel's bits.
uint32_t pack(const Rgba& c) {
    auto ch = [](float v) { return uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
    return (ch(c.a) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// The pixel columns (or rows) whose centres lie in [from, to).
void span(float from, float to, int& first, int& end) {
    // The range is half open and decided by pixel centres, so rectangles that share an edge
    // neither overlap nor leave a gap. From 0.5 to 2.5 gives columns 0 and 1; the next rectangle,
    // starting at 2.5, takes column 2.
    first = int(std::ceil(from - 0.5f));
    end = int(std::ceil(to - 0.5f));
}

// "Over" compositing of a straight-alpha colour onto a straight-alpha pixel.
void blendOver(uint8_t* px, const Rgba& c) {
    const float sa = c.a / 255.0f;
    // Leaving here also keeps outA above zero for the division in mix.
    if (sa <= 0) return;
    const float da = px[3] / 255.0f;
    const float outA = sa + da * (1 - sa);
    // Each colour is weighted by its own alpha and divided by the combined one. White at alpha 128
    // over opaque black has outA 1 and gives 255 * 128 / 255 = 128.
    auto mix = [&](float s, uint8_t d) { return (s * sa + float(d) * da * (1 - sa)) / outA; };
    const float r = mix(c.r, px[0]), g = mix(c.g, px[1]), b = mix(c.b, px[2]);
    px[0] = uint8_t(std::clamp(std::lround(r), 0L, 255L));
    px[1] = uint8_t(std::clamp(std::lround(g), 0L, 255L));
    px[2] = uint8_t(std::clamp(std::lround(b), 0L, 255L));
    px[3] = uint8_t(std::clamp(std::lround(outA * 255), 0L, 255L));
}

// There is no bounds check, so callers clamp x and y to the bitmap first.
Rgba texel(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.data() + (std::size_t(y) * b.width() + x) * 4;
    return {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
}

// Bilinear sample with premultiplied weights (no dark fringes at transparent edges), kept
// inside the source rectangle so neighbouring sheet regions never bleed in.
Rgba bilinear(const Bitmap& b, float u, float v, int x0, int y0, int x1, int y1) {
    // Texel centres lie at half units, so this shift makes whole numbers fall on centres: u = 2.5
    // becomes 2, fx is 0 and only column 2 has any weight.
    u -= 0.5f;
    v -= 0.5f;
    const int ix = int(std::floor(u)), iy = int(std::floor(v));
    const float fx = u - float(ix), fy = v - float(iy);
    Rgba acc{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            if (w <= 0) continue;
            // Clamping repeats the edge texel where the 2 x 2 block reaches past the source
            // rectangle.
            const Rgba t = texel(b, std::clamp(ix + i, x0, x1 - 1), std::clamp(iy + j, y0, y1 - 1));
            // Weighting the colour by alpha gives a transparent texel no say in it. Halfway
            // between opaque red and a transparent texel, the alpha is 127.5 and the red is still
            // 255 after the division below.
            const float wa = w * t.a;
            acc.r += t.r * wa;
            acc.g += t.g * wa;
            acc.b += t.b * wa;
            acc.a += wa;
        }
    if (acc.a <= 0) return {0, 0, 0, 0};
    return {acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, acc.a};
}

} // namespace

// The target must not be null: density, clipping and drawing all dereference it.
BitmapRenderer::BitmapRenderer(BitmapPtr target) : target_(std::move(target)) {}

Rect BitmapRenderer::clip() const {
    const Rect all{0, 0, float(target_->width()), float(target_->height())};
    // Intersecting with the whole target keeps the pixel loops from indexing outside its buffer.
    return clips_.empty() ? all : clips_.back().intersect(all);
}

// The sign of a width or height survives the scaling, and drawBitmap relies on that to detect
// mirroring.
Rect BitmapRenderer::toPixels(const Rect& r) const {
    const float d = target_->density();
    return d == 1 ? r : Rect{r.x * d, r.y * d, r.w * d, r.h * d};
}

void BitmapRenderer::pushClip(const Rect& r) {
    // The stored clip is in pixels and already cut by the outer ones, so the last entry alone
    // describes the current clip.
    clips_.push_back(clip().intersect(toPixels(r)));
}

void BitmapRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void BitmapRenderer::fillRect(const Rect& logical, uint32_t argb, float alpha) {
    const Rect r = toPixels(logical).intersect(clip());
    if (r.empty()) return;
    int x0, x1, y0, y1;
    span(r.x, r.x + r.w, x0, x1);
    span(r.y, r.y + r.h, y0, y1);
    Rgba c = unpack(argb);
    c.a *= std::clamp(alpha, 0.0f, 1.0f);
    // This raises the target's version once per fill, even when the rectangle slips between pixel
    // centres and the loops write nothing, as from 0.6 to 1.4.
    uint8_t* pixels = target_->mutableData();
    const bool opaqueTarget = target_->opaque();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* px = pixels + (std::size_t(y) * target_->width() + x) * 4;
            blendOver(px, c);
            if (opaqueTarget) px[3] = 255;
        }
}

void BitmapRenderer::drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& logical,
                                const DrawStyle& style) {
    const Rect dst = toPixels(logical);
    // A zero-sized destination would divide by zero in kx and ky. Only the destination can mirror;
    // a source without positive size draws nothing.
    if (dst.w == 0 || dst.h == 0 || src.w <= 0 || src.h <= 0) return;
    // A negative size mirrors; normalise the destination and remember the flip.
    const bool flipX = dst.w < 0, flipY = dst.h < 0;
    const Rect d{flipX ? dst.x + dst.w : dst.x, flipY ? dst.y + dst.h : dst.y, std::fabs(dst.w),
                 std::fabs(dst.h)};
    // Only the loop bounds come from r. Sampling is measured from the unclipped d, so a clip hides
    // part of the picture without shifting it.
    const Rect r = d.intersect(clip());
    if (r.empty()) return;
    int x0, x1, y0, y1;
    span(r.x, r.x + r.w, x0, x1);
    span(r.y, r.y + r.h, y0, y1);
    // The integer source rectangle that sampling stays inside.
    const int sx0 = std::clamp(int(std::floor(src.x)), 0, bitmap.width());
    const int sy0 = std::clamp(int(std::floor(src.y)), 0, bitmap.height());
    const int sx1 = std::clamp(int(std::ceil(src.x + src.w)), 0, bitmap.width());
    const int sy1 = std::clamp(int(std::ceil(src.y + src.h)), 0, bitmap.height());
    if (sx1 <= sx0 || sy1 <= sy0) return;
    // Source pixels per target pixel. Ten source pixels across twenty give 0.5, so targets 0 and 1
    // sample at 0.25 and 0.75, both inside texel 0.
    const float kx = src.w / d.w, ky = src.h / d.h;
    const float alpha = std::clamp(style.alpha, 0.0f, 1.0f);
    const bool plainColour = !style.matrix && style.colorTransform.isIdentity();
    uint8_t* pixels = target_->mutableData();
    const bool opaqueTarget = target_->opaque();
    if (!style.smooth && plainColour && alpha >= 1) {
        drawNearestPlain(bitmap, src, d, flipX, flipY, x0, x1, y0, y1, sx0, sy0, sx1, sy1);
        return;
    }
    for (int y = y0; y < y1; ++y) {
        float fy = (float(y) + 0.5f - d.y) * ky;
        if (flipY) fy = src.h - fy;
        const float v = src.y + fy;
        for (int x = x0; x < x1; ++x) {
            float fx = (float(x) + 0.5f - d.x) * kx;
            if (flipX) fx = src.w - fx;
            const float u = src.x + fx;
            Rgba c = style.smooth ? bilinear(bitmap, u, v, sx0, sy0, sx1, sy1)
                                  : texel(bitmap, std::clamp(int(std::floor(u)), sx0, sx1 - 1),
                                          std::clamp(int(std::floor(v)), sy0, sy1 - 1));
            if (c.a <= 0) continue;
            if (!plainColour) {
                // The filter matrix first, then the colour transform, as the screen does.
                uint32_t p = pack(c);
                if (style.matrix) p = style.matrix->apply(p);
                p = style.colorTransform.apply(p);
                c = unpack(p);
            }
            c.a *= alpha;
            uint8_t* px = pixels + (std::size_t(y) * target_->width() + x) * 4;
            blendOver(px, c);
            if (opaqueTarget) px[3] = 255;
        }
    }
}

// The common case of the screen (plain pictures, no tint, no fade, no smoothing) in integer
// arithmetic with the source column of every target column worked out once.
void BitmapRenderer::drawNearestPlain(const Bitmap& bitmap, const Rect& src, const Rect& d,
                                      bool flipX, bool flipY, int x0, int x1, int y0, int y1,
                                      int sx0, int sy0, int sx1, int sy1) {
    const float kx = src.w / d.w, ky = src.h / d.h;
    // The table is indexed from x0 and keeps its storage between draws, so repeated draws seldom
    // allocate.
    columns_.resize(std::size_t(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        float fx = (float(x) + 0.5f - d.x) * kx;
        if (flipX) fx = src.w - fx;
        columns_[std::size_t(x - x0)] = std::clamp(int(std::floor(src.x + fx)), sx0, sx1 - 1);
    }
    uint8_t* pixels = target_->mutableData();
    const bool opaqueTarget = target_->opaque();
    const int tw = target_->width(), bw = bitmap.width();
    for (int y = y0; y < y1; ++y) {
        float fy = (float(y) + 0.5f - d.y) * ky;
        if (flipY) fy = src.h - fy;
        const int sy = std::clamp(int(std::floor(src.y + fy)), sy0, sy1 - 1);
        const uint8_t* row = bitmap.data() + std::size_t(sy) * bw * 4;
        uint8_t* out = pixels + (std::size_t(y) * tw + x0) * 4;
        for (int i = 0; i < x1 - x0; ++i, out += 4) {
            const uint8_t* in = row + std::size_t(columns_[std::size_t(i)]) * 4;
            const uint32_t sa = in[3];
            if (sa == 0) continue;
            if (sa == 255) {
                // Source and target share the same byte order, so an opaque pixel simply replaces
                // what was there.
                std::memcpy(out, in, 4);
                continue;
            }
            if (opaqueTarget || out[3] == 255) {
                // Over an opaque pixel: a plain mix, rounded.
                const uint32_t ia = 255 - sa;
                // Adding 127 before the division rounds to nearest. Source 200 at alpha 128 over
                // 100 gives (25600 + 12700 + 127) / 255 = 150.
                for (int c = 0; c < 3; ++c)
                    out[c] = uint8_t((uint32_t(in[c]) * sa + uint32_t(out[c]) * ia + 127) / 255);
                out[3] = 255;
                continue;
            }
            blendOver(out, {float(in[0]), float(in[1]), float(in[2]), float(sa)});
        }
    }
}

BitmapPtr BitmapRenderer::renderToBitmap(int width, int height, Bitmap::Kind kind,
                                         const std::function<void(Renderer&)>& draw,
                                         float density) {
    // Written as a negation so that NaN, like the default 0, falls back to this renderer's
    // density.
    if (!(density > 0)) density = this->density();
    auto out = std::make_shared<Bitmap>(pixelSize(float(width), density),
                                        pixelSize(float(height), density), kind,
                                        kind == Bitmap::Kind::Opaque ? 0xffffffffu : 0u);
    // This has to precede the drawing, because the offscreen renderer reads its scale from the
    // bitmap.
    out->setDensity(density);
    // The offscreen renderer starts with an empty clip stack, so clips active here do not cut the
    // new picture.
    BitmapRenderer offscreen(out);
    draw(offscreen);
    return out;
}

} // namespace ui
