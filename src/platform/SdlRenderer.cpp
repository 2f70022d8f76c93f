#include "platform/SdlRenderer.h"

#include "platform/Occlusion.h"
#include "ui/ColorPass.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Bytes B, G, R, A: the 0xAARRGGBB words the screen uses on little-endian machines, so
// drawing a texture is a plain copy, while the colour pass can still write bytes.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_BGRA32;

bool isZero(const std::array<float, 20>& a) {
    return std::all_of(a.begin(), a.end(), [](float v) { return v == 0; });
}
bool isZero(const std::array<float, 8>& a) {
    return std::all_of(a.begin(), a.end(), [](float v) { return v == 0; });
}

// The matrix with its red and blue rows exchanged: it reads R, G, B, A and writes B, G, R, A,
// the texture's byte order, straight away.
ui::ColorMatrix writingTextureOrder(const std::array<float, 20>& matrix) {
    ui::ColorMatrix m;
    m.m = matrix;
    for (size_t k = 0; k < 5; ++k)
        std::swap(m.m[k], m.m[10 + k]);
    return m;
}

// SDL modulates colour and alpha by factors of at most 1 and adds nothing, so only such a
// transform can be left to the GPU (or the software blitter); anything else is a CPU pass.
bool modulationOnly(const ui::ColorTransform& t) {
    auto unit = [](float m) { return m >= 0 && m <= 1; };
    return t.redOffset == 0 && t.greenOffset == 0 && t.blueOffset == 0 && t.alphaOffset == 0 &&
           unit(t.redMultiplier) && unit(t.greenMultiplier) && unit(t.blueMultiplier) &&
           unit(t.alphaMultiplier);
}

Uint8 toByte(float unit) {
    return Uint8(std::clamp(std::lround(unit * 255), 0L, 255L));
}

// A pixel's four bytes as one word in memory order, on either byte order.
uint32_t wordOf(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
    const uint8_t b[4] = {b0, b1, b2, b3};
    uint32_t word;
    std::memcpy(&word, b, 4);
    return word;
}

// Four pixels as one value for the vector code of any machine.
using Words = uint32_t __attribute__((vector_size(16)));

// The 16-bit halves of each word exchanged: bytes 0 and 2, and 1 and 3, change places on
// either byte order.
inline Words halvesExchanged(Words px) {
    return (px << 16) | (px >> 16);
}

// turn(words) applied to count pixels of four bytes from in to out (the same place is fine),
// four pixels at a time, loaded and stored as one vector each; the last few are padded with
// bytes of 255, which leave an AND of the pixels as it is.
template <typename Turn> void turnPixels(const uint8_t* in, uint8_t* out, size_t count, Turn turn) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Words block;
        std::memcpy(&block, in + i * 4, sizeof block);
        block = turn(block);
        std::memcpy(out + i * 4, &block, sizeof block);
    }
    if (i == count) return;
    Words block;
    std::memset(&block, 0xff, sizeof block);
    std::memcpy(&block, in + i * 4, (count - i) * 4);
    block = turn(block);
    std::memcpy(out + i * 4, &block, (count - i) * 4);
}

// Bytes B, G, R, A from bytes R, G, B, A (or back), count pixels; whether every pixel is
// fully opaque. Exchanging the halves of a word brings byte 2 to byte 0 and back, on either
// byte order, and masks built from bytes pick which bytes to take from it.
bool swapRedBlue(const uint8_t* in, uint8_t* out, size_t count) {
    const uint32_t redBlue = wordOf(255, 0, 255, 0), greenAlpha = wordOf(0, 255, 0, 255);
    const uint32_t alphaByte = wordOf(0, 0, 0, 255);
    Words all = Words{} | alphaByte;
    turnPixels(in, out, count, [&](Words px) {
        all &= px;
        return (halvesExchanged(px) & redBlue) | (px & greenAlpha);
    });
    uint32_t every = alphaByte;
    for (int k = 0; k < 4; ++k)
        every &= all[k];
    return (every & alphaByte) == alphaByte;
}

// The pixels of a bitmap in the byte order of kTextureFormat, with the cached colour pass
// applied, written into out (reused from pass to pass, so no picture-sized allocation is made
// per pass). Reports whether every pixel came out fully opaque, so such pictures can be
// copied without blending.
void texturePixels(const ui::Bitmap& bitmap, const std::array<float, 20>& matrix,
                   const std::array<float, 8>& transform, std::vector<uint8_t>& out, bool& opaque) {
    const size_t count = size_t(bitmap.width()) * size_t(bitmap.height());
    out.resize(count * 4);
    const uint8_t* in = bitmap.data();
    uint8_t* px = out.data();
    if (!isZero(matrix)) {
        writingTextureOrder(matrix).applyTo(in, px, count);
    } else if (isZero(transform)) {
        // A plain picture (a new photo's fitted copy) in one pass of whole words, which the
        // compiler turns into vector code: red and blue change places, and the alpha of
        // every pixel is gathered on the way.
        opaque = swapRedBlue(in, px, count);
        return;
    } else {
        swapRedBlue(in, px, count);
    }
    if (!isZero(transform)) {
        const ui::ColorTransform t{transform[0], transform[1], transform[2], transform[3],
                                   transform[4], transform[5], transform[6], transform[7]};
        for (size_t i = 0; i < count * 4; i += 4) {
            uint32_t word = (uint32_t(px[i + 3]) << 24) | (uint32_t(px[i + 2]) << 16) |
                            (uint32_t(px[i + 1]) << 8) | px[i];
            word = t.apply(word);
            px[i] = uint8_t(word);
            px[i + 1] = uint8_t(word >> 8);
            px[i + 2] = uint8_t(word >> 16);
            px[i + 3] = uint8_t(word >> 24);
        }
    }
    uint8_t all = 0xff;
    for (size_t i = 3; i < count * 4; i += 4)
        all &= px[i];
    opaque = all == 0xff;
}

// The source rectangle of a draw in whole pixels, inside the bitmap; empty when nothing of
// the bitmap is drawn.
SDL_Rect sourcePixels(const ui::Bitmap& bitmap, const ui::Rect& src) {
    const int sx = std::clamp(int(std::floor(src.x)), 0, bitmap.width());
    const int sy = std::clamp(int(std::floor(src.y)), 0, bitmap.height());
    const int sw = std::clamp(int(std::lround(src.x + src.w)), sx, bitmap.width()) - sx;
    const int sh = std::clamp(int(std::lround(src.y + src.h)), sy, bitmap.height()) - sy;
    return {sx, sy, sw, sh};
}

} // namespace

// Takes down the calls of an offscreen picture's draw without drawing them, so the renderer
// can tell whether a kept target already holds that picture before it draws anything.
// Nested offscreen pictures are made at once, by the renderer itself.
class SdlRenderer::Recorder : public ui::Renderer {
  public:
    Recorder(SdlRenderer& owner, std::vector<Command>& out) : owner_(owner), out_(out) {}

    float density() const override { return owner_.density_; }
    void drawBitmap(const ui::Bitmap& bitmap, const ui::Rect& src, const ui::Rect& dst,
                    const ui::DrawStyle& style) override {
        Command& c = out_.emplace_back();
        c.op = Command::Op::Bitmap;
        c.bitmap = &bitmap;
        c.alive = bitmap.lifetime();
        c.id = bitmap.id();
        c.version = bitmap.version();
        c.src = src;
        c.dst = dst;
        if (style.matrix) {
            c.matrix = style.matrix->m;
            c.hasMatrix = true;
        }
        c.transform = style.colorTransform;
        c.alpha = style.alpha;
        c.smooth = style.smooth;
    }
    void fillRect(const ui::Rect& dst, uint32_t argb, float alpha) override {
        Command& c = out_.emplace_back();
        c.op = Command::Op::Fill;
        c.dst = dst;
        c.argb = argb;
        c.alpha = alpha;
    }
    void pushClip(const ui::Rect& clip) override {
        Command& c = out_.emplace_back();
        c.op = Command::Op::PushClip;
        c.dst = clip;
    }
    void popClip() override { out_.emplace_back().op = Command::Op::PopClip; }
    ui::BitmapPtr renderToBitmap(int width, int height, ui::Bitmap::Kind kind,
                                 const std::function<void(ui::Renderer&)>& draw,
                                 float density) override {
        return owner_.renderToBitmap(width, height, kind, draw, density);
    }

  private:
    SdlRenderer& owner_;
    std::vector<Command>& out_;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    tilesPay_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() {
    clearCache();
}

void SdlRenderer::clearCache() {
    for (auto& [key, entry] : cache_)
        SDL_DestroyTexture(entry.texture);
    cache_.clear();
    candidates_.clear();
    scaledPixels_.clear();
    bytes_ = 0;
    for (const Target& t : idleTargets_)
        SDL_DestroyTexture(t.texture);
    idleTargets_.clear();
    if (strip_.texture) SDL_DestroyTexture(strip_.texture);
    strip_ = {};
}

SDL_Texture* SdlRenderer::acquireTarget(int width, int height) {
    // The newest of the size first: it is the one most likely still warm. One that holds a
    // picture which may be asked for again (the last photo) is taken only when no other
    // of the size is idle.
    for (const bool holding : {false, true})
        for (auto it = idleTargets_.rbegin(); it != idleTargets_.rend(); ++it)
            if (it->width == width && it->height == height && it->drawn.valid == holding) {
                SDL_Texture* texture = it->texture;
                idleTargets_.erase(std::next(it).base());
                return texture;
            }
    return SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_TARGET, width, height);
}

bool SdlRenderer::Command::sameCall(const Command& o) const {
    return op == o.op && id == o.id && version == o.version && src == o.src && dst == o.dst &&
           hasMatrix == o.hasMatrix && matrix == o.matrix && transform == o.transform &&
           alpha == o.alpha && smooth == o.smooth && argb == o.argb;
}

std::optional<SdlRenderer::Target>
SdlRenderer::takeTargetHolding(int width, int height, float density, bool opaque,
                               const std::vector<Command>& commands) {
    for (auto it = idleTargets_.rbegin(); it != idleTargets_.rend(); ++it) {
        const Drawn& d = it->drawn;
        if (it->width != width || it->height != height || !d.valid || d.density != density ||
            d.opaque != opaque || d.commands.size() != commands.size() ||
            !std::equal(commands.begin(), commands.end(), d.commands.begin(),
                        [](const Command& a, const Command& b) { return a.sameCall(b); }))
            continue;
        Target target = std::move(*it);
        idleTargets_.erase(std::next(it).base());
        return target;
    }
    return std::nullopt;
}

void SdlRenderer::returnTarget(Target target) {
    idleTargets_.push_back(std::move(target));
    if (idleTargets_.size() > kIdleTargets) {
        SDL_DestroyTexture(idleTargets_.front().texture);
        idleTargets_.erase(idleTargets_.begin());
    }
}

SdlRenderer::Entry* SdlRenderer::find(const Key& key, uint64_t version) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return nullptr;
    if (it->second.version != version) {
        release(it);
        return nullptr;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void SdlRenderer::store(const ui::Bitmap& bitmap, const Key& key, SDL_Texture* texture,
                        size_t bytes, bool opaque, std::vector<Tile> tiles) {
    cache_[key] = Entry{texture, bitmap.version(),  bytes, frame_,
                        opaque,  bitmap.lifetime(), false, std::move(tiles)};
    bytes_ += bytes;
    trim();
}

namespace {

// Measured on SDL's software renderer (ARGB onto ARGB, 420 x 480): blending costs about
// 0.4 ns a clear pixel and 1.3 to 2.4 ns any other, a plain copy 0.1 ns, and a blit of its
// own about 0.1 us, some 64 blended pixels. The cat's two body layers in a photo, each about
// 110 us as one blit, come to about 55 and 35 us as tiles with bands of anything from 8 to
// 48 rows; 16 rows make some 60 tiles of each. Below some 64 K pixels a picture's blit costs
// a few microseconds, and what tiles would save is lost among the rest of a frame.
constexpr int kTileRows = 16;
constexpr size_t kTiledPixels = 64 * 1024;
// An opaque run narrower than this, or a clear gap between pixels that are not clear, saves
// less than the blit of its own it would take.
constexpr int kOpaqueRunColumns = 8;
constexpr int kClearGapColumns = 32;
constexpr size_t kBlitCostPixels = 64;

// The bits of 16 pixels of a row taken into the bits set in every pixel of their columns and
// in any. A block of a fixed length, apart from the rest, is what the compiler turns into
// vector code.
void gatherBits(const uint8_t* __restrict row, uint32_t* __restrict every,
                uint32_t* __restrict any) {
    for (size_t k = 0; k < 16; ++k) {
        uint32_t px;
        std::memcpy(&px, row + k * 4, 4);
        every[k] &= px;
        any[k] |= px;
    }
}

} // namespace

std::vector<SdlRenderer::Tile> SdlRenderer::tilesOf(const uint8_t* pixels, int width, int height,
                                                    size_t pitch) {
    if (width <= 0 || height <= 0 || size_t(width) * size_t(height) < kTiledPixels) return {};
    enum class Column : uint8_t { Clear, Blended, Opaque };
    struct Run {
        Column kind;
        int start;
        int end;
    };
    const uint32_t alpha = wordOf(0, 0, 0, 255);
    std::vector<uint32_t> every(static_cast<size_t>(width)), any(static_cast<size_t>(width));
    std::vector<Run> runs;
    std::vector<Tile> tiles;
    size_t blended = 0, opaque = 0;
    for (int top = 0; top < height; top += kTileRows) {
        const int rows = std::min(kTileRows, height - top);
        // Per column of the band, the bits set in every pixel and in any: alpha set in every
        // pixel is a column opaque throughout, alpha set in none a clear one.
        std::fill(every.begin(), every.end(), ~0u);
        std::fill(any.begin(), any.end(), 0u);
        for (int y = top; y < top + rows; ++y) {
            const uint8_t* row = pixels + size_t(y) * pitch;
            size_t x = 0;
            for (; x + 16 <= size_t(width); x += 16)
                gatherBits(row + x * 4, every.data() + x, any.data() + x);
            for (; x < size_t(width); ++x) {
                uint32_t px;
                std::memcpy(&px, row + x * 4, 4);
                every[x] &= px;
                any[x] |= px;
            }
        }
        runs.clear();
        for (int x = 0; x < width; ++x) {
            const Column kind = (any[size_t(x)] & alpha) == 0         ? Column::Clear
                                : (every[size_t(x)] & alpha) == alpha ? Column::Opaque
                                                                      : Column::Blended;
            if (runs.empty() || runs.back().kind != kind)
                runs.push_back({kind, x, x + 1});
            else
                runs.back().end = x + 1;
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            Run& run = runs[i];
            const int columns = run.end - run.start;
            const bool inside = i > 0 && i + 1 < runs.size();
            if ((run.kind == Column::Opaque && columns < kOpaqueRunColumns) ||
                (run.kind == Column::Clear && inside && columns < kClearGapColumns))
                run.kind = Column::Blended;
        }
        for (size_t i = 0; i < runs.size();) {
            const Column kind = runs[i].kind;
            const int start = runs[i].start;
            while (i < runs.size() && runs[i].kind == kind)
                ++i;
            if (kind == Column::Clear) continue;
            const Tile tile{start, top, runs[i - 1].end - start, rows, kind == Column::Opaque};
            (tile.opaque ? opaque : blended) += size_t(tile.w) * size_t(tile.h);
            tiles.push_back(tile);
        }
    }
    // The tiles pay when blending what they must, copying the rest and the blits themselves
    // come to at most half of blending the whole picture.
    const size_t cost = blended + opaque / 8 + tiles.size() * kBlitCostPixels;
    if (cost * 2 > size_t(width) * size_t(height)) return {};
    return tiles;
}

void SdlRenderer::release(std::map<Key, Entry>::iterator it) {
    SDL_DestroyTexture(it->second.texture);
    bytes_ -= it->second.bytes;
    cache_.erase(it);
    ++evictions_;
}

void SdlRenderer::trim() {
    // Textures drawn in the current frame are kept even over budget: dropping them would only
    // make the next frame upload them again.
    while (bytes_ > budget_) {
        auto oldest = cache_.end();
        for (auto it = cache_.begin(); it != cache_.end(); ++it)
            if (it->second.lastUsed < frame_ &&
                (oldest == cache_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        if (oldest == cache_.end()) return;
        release(oldest);
    }
}

// Whether the colour pass of a texture leaves every pixel's alpha as it was.
bool SdlRenderer::keepsAlpha(const Key& key) {
    const auto& m = key.matrix;
    const auto& t = key.transform;
    return (isZero(m) || (m[15] == 0 && m[16] == 0 && m[17] == 0 && m[18] == 1 && m[19] == 0)) &&
           (isZero(t) || (t[3] == 1 && t[7] == 0));
}

const SdlRenderer::Entry* SdlRenderer::pictureTexture(const ui::Bitmap& bitmap, const Key& key) {
    if (Entry* hit = find(key, bitmap.version())) return hit;
    const bool filtered = !isZero(key.matrix) || !isZero(key.transform);
    bool opaque = false;
    texturePixels(bitmap, key.matrix, key.transform, scratch_, opaque);
    SDL_Texture* texture = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC,
                                             bitmap.width(), bitmap.height());
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, scratch_.data(), bitmap.width() * 4);
    ++uploads_;
    if (filtered) ++filterPasses_;
    std::vector<Tile> tiles;
    if (!opaque && tilesPay_) {
        // The picture under another colour pass that keeps alpha (the fur layer in the colour
        // before) has the same tiles, so its pixels need not be looked at again.
        const auto sameAlpha = std::find_if(cache_.begin(), cache_.end(), [&](const auto& kept) {
            return kept.first.bitmap == key.bitmap && kept.first.width == 0 &&
                   kept.second.version == bitmap.version() && keepsAlpha(key) &&
                   keepsAlpha(kept.first);
        });
        tiles = sameAlpha != cache_.end() ? sameAlpha->second.tiles
                                          : tilesOf(scratch_.data(), bitmap.width(),
                                                    bitmap.height(), size_t(bitmap.width()) * 4);
    }
    store(bitmap, key, texture, scratch_.size(), opaque, std::move(tiles));
    return &cache_.find(key)->second;
}

const SdlRenderer::Entry* SdlRenderer::prescaledTexture(const ui::Bitmap& bitmap,
                                                        const Key& pictureKey, const Entry& picture,
                                                        const std::array<int, 4>& src, int w, int h,
                                                        bool smooth) {
    Key key = pictureKey;
    key.src = src;
    key.width = w;
    key.height = h;
    key.smooth = smooth;
    if (Entry* hit = find(key, bitmap.version())) return hit;

    // Only a size asked for in consecutive frames (or twice in one) earns a copy: a view whose
    // scale is being animated would otherwise make a texture per frame.
    Candidate& seen = candidates_[key];
    if (seen.version != bitmap.version()) seen = Candidate{bitmap.version(), frame_, 0};
    seen.lastFrame = frame_;
    if (++seen.uses < 2) return nullptr;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    if (bytes > budget_ / 4) return nullptr;
    settleFill();
    if (!isZero(pictureKey.matrix) || !isZero(pictureKey.transform)) {
        // From now on this picture's filters are applied at the drawn size.
        Key plain = key;
        plain.matrix = {};
        plain.transform = {};
        Key unfilteredPicture = pictureKey;
        unfilteredPicture.matrix = {};
        unfilteredPicture.transform = {};
        if (const Entry* source = pictureTexture(bitmap, unfilteredPicture)) {
            keepScaledPixels(bitmap, plain, source->texture);
            if (const Entry* made = filteredAtDrawnSize(bitmap, pictureKey, src, w, h, smooth)) {
                candidates_.erase(key);
                return made;
            }
        }
    }

    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, texture) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // A straight copy keeps the picture's own alpha; blending would darken its edges.
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture.texture, 255);
    SDL_SetTextureScaleMode(picture.texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect from{src[0], src[1], src[2], src[3]};
    SDL_RenderCopy(renderer_, picture.texture, &from, nullptr);
    // On the software renderer the copy's pixels are a plain read away, which costs a
    // fraction of one blended blit of them: a large copy drawn as tiles frame after frame
    // soon saves it.
    std::vector<Tile> tiles;
    if (tilesPay_ && !picture.opaque && size_t(w) * size_t(h) >= kTiledPixels) {
        scratch_.resize(bytes);
        if (SDL_RenderReadPixels(renderer_, nullptr, kTextureFormat, scratch_.data(), w * 4) == 0)
            tiles = tilesOf(scratch_.data(), w, h, size_t(w) * 4);
    }
    SDL_SetRenderTarget(renderer_, previous);
    applyClip();
    if (auto source = cache_.find(pictureKey); source != cache_.end())
        source->second.feedsCopies = true;
    candidates_.erase(key);
    store(bitmap, key, texture, bytes, picture.opaque, std::move(tiles));
    return &cache_.find(key)->second;
}

// Reads back the unfiltered picture scaled to the drawn size, once, so every later filter of
// it is a colour pass at that size.
void SdlRenderer::keepScaledPixels(const ui::Bitmap& bitmap, const Key& scaledKey,
                                   SDL_Texture* unfiltered) {
    const int w = scaledKey.width, h = scaledKey.height;
    settleFill();
    SDL_Texture* target = acquireTarget(w, h);
    if (!target) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, target) == 0) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        // A straight copy keeps the picture's own alpha; blending would darken its edges.
        SDL_SetTextureBlendMode(unfiltered, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(unfiltered, 255, 255, 255);
        SDL_SetTextureAlphaMod(unfiltered, 255);
        SDL_SetTextureScaleMode(unfiltered,
                                scaledKey.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        const SDL_Rect from{scaledKey.src[0], scaledKey.src[1], scaledKey.src[2], scaledKey.src[3]};
        SDL_RenderCopy(renderer_, unfiltered, &from, nullptr);
        ScaledPixels kept{bitmap.version(), frame_, ui::Bitmap(w, h), std::nullopt,
                          bitmap.lifetime()};
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32,
                                 kept.pixels.mutableData(), w * 4) == 0) {
            const uint32_t* words = reinterpret_cast<const uint32_t*>(kept.pixels.data());
            kept.spans.resize(size_t(h));
            uint32_t alpha = 0xffffffffu;
            for (int y = 0; y < h; ++y) {
                const uint32_t* row = words + size_t(y) * size_t(w);
                int first = 0, end = w;
                while (first < w && row[first] == 0)
                    ++first;
                while (end > first && row[end - 1] == 0)
                    --end;
                kept.spans[size_t(y)] = {first, end};
                for (int x = 0; x < w; ++x)
                    alpha &= row[x];
            }
            kept.opaque = (alpha >> 24) == 0xff; // RGBA bytes: alpha is the top byte
            if (scaledPixels_.size() >= kScaledPixelsKept) {
                auto oldest = std::min_element(scaledPixels_.begin(), scaledPixels_.end(),
                                               [](const auto& a, const auto& b) {
                                                   return a.second.lastUsed < b.second.lastUsed;
                                               });
                scaledPixels_.erase(oldest);
            }
            scaledPixels_[scaledKey] = std::move(kept);
        }
    }
    SDL_SetRenderTarget(renderer_, previous);
    applyClip();
    returnTarget({target, w, h});
}

// The filtered picture at its drawn size, made from the kept unfiltered pixels of that size;
// null when none are kept (the picture has not been drawn at this size often enough).
const SdlRenderer::Entry* SdlRenderer::filteredAtDrawnSize(const ui::Bitmap& bitmap,
                                                           const Key& pictureKey,
                                                           const std::array<int, 4>& src, int w,
                                                           int h, bool smooth) {
    Key key = pictureKey;
    key.src = src;
    key.width = w;
    key.height = h;
    key.smooth = smooth;
    if (Entry* hit = find(key, bitmap.version())) return hit;
    Key plain = key;
    plain.matrix = {};
    plain.transform = {};
    auto kept = scaledPixels_.find(plain);
    if (kept == scaledPixels_.end()) return nullptr;
    if (kept->second.version != bitmap.version()) {
        scaledPixels_.erase(kept);
        return nullptr;
    }
    kept->second.lastUsed = frame_;
    // The picture in its previous colour is seldom drawn again once another is chosen: its
    // texture takes the new colour, which spares making and freeing megabytes per choice.
    SDL_Texture* texture = nullptr;
    if (kept->second.lastFiltered) {
        auto previous = cache_.find(*kept->second.lastFiltered);
        if (previous != cache_.end() && previous->second.lastUsed < frame_) {
            texture = previous->second.texture;
            bytes_ -= previous->second.bytes;
            cache_.erase(previous);
        }
    }
    if (!texture)
        texture = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return nullptr;
    kept->second.lastFiltered = key;
    bool opaque = false;
    std::vector<Tile> tiles;
    if (!colourAtDrawnSize(kept->second, key, texture, opaque, tiles)) {
        texturePixels(kept->second.pixels, key.matrix, key.transform, scratch_, opaque);
        SDL_UpdateTexture(texture, nullptr, scratch_.data(), w * 4);
        if (!opaque && tilesPay_) tiles = tilesOf(scratch_.data(), w, h, size_t(w) * 4);
    }
    ++uploads_;
    ++filterPasses_;
    store(bitmap, key, texture, size_t(w) * size_t(h) * 4, opaque, std::move(tiles));
    return &cache_.find(key)->second;
}

// The colour pass of a fur colour, written straight into the texture's own pixels: only the
// pixels that are not clear go through the matrix, the clear ones take the one colour a clear
// pixel becomes. Only for a matrix alone; false leaves the texture to the general path.
bool SdlRenderer::colourAtDrawnSize(ScaledPixels& kept, const Key& key, SDL_Texture* texture,
                                    bool& opaque, std::vector<Tile>& tiles) {
    if (!isZero(key.transform) || isZero(key.matrix)) return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
    const ui::ColorPass pass(writingTextureOrder(key.matrix));
    const uint32_t clear = pass.clearResult();
    const int w = kept.pixels.width(), h = kept.pixels.height();
    const uint8_t* in = kept.pixels.data();
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint32_t*>(
            static_cast<void*>(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch)));
        const auto [first, end] = kept.spans[size_t(y)];
        std::fill(row, row + first, clear);
        pass.run(in + (size_t(y) * size_t(w) + size_t(first)) * 4,
                 reinterpret_cast<uint8_t*>(row + first), size_t(end - first));
        std::fill(row + end, row + w, clear);
    }
    // A matrix that keeps alpha as it is keeps an opaque picture opaque, and keeps where it
    // is clear or opaque, so its tiles are those of the kept pixels, worked out for the first
    // colour and kept for every later one; any other matrix says so by its result.
    const auto& m = key.matrix;
    if (m[15] == 0 && m[16] == 0 && m[17] == 0 && m[18] == 1 && m[19] == 0) {
        opaque = kept.opaque;
        if (!opaque && tilesPay_) {
            if (!kept.tiles) kept.tiles = tilesOf(in, w, h, size_t(w) * 4);
            tiles = *kept.tiles;
        }
    } else {
        uint8_t all = 0xff;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch);
            for (int x = 0; x < w; ++x)
                all &= row[x * 4 + 3];
        }
        opaque = all == 0xff;
        if (!opaque && tilesPay_)
            tiles = tilesOf(static_cast<const uint8_t*>(pixels), w, h, size_t(pitch));
    }
    SDL_UnlockTexture(texture);
    return true;
}

ui::Rect SdlRenderer::toPixels(const ui::Rect& r) const {
    return density_ == 1 ? r
                         : ui::Rect{r.x * density_, r.y * density_, r.w * density_, r.h * density_};
}

void SdlRenderer::drawBitmap(const ui::Bitmap& bitmap, const ui::Rect& src, const ui::Rect& logical,
                             const ui::DrawStyle& style) {
    const ui::Rect dst = toPixels(logical);
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || dst.empty() || src.empty()) return;
    if (!clips_.empty() && clips_.back().empty()) return;

    Key key;
    key.bitmap = bitmap.id();
    if (style.matrix && !style.matrix->isIdentity()) key.matrix = style.matrix->m;
    const ui::ColorTransform& t = style.colorTransform;
    float alpha = std::clamp(style.alpha, 0.0f, 1.0f);
    Uint8 red = 255, green = 255, blue = 255;
    if (!t.isIdentity()) {
        if (modulationOnly(t)) {
            red = toByte(t.redMultiplier);
            green = toByte(t.greenMultiplier);
            blue = toByte(t.blueMultiplier);
            alpha *= t.alphaMultiplier;
        } else {
            key.transform = {t.redMultiplier,   t.greenMultiplier, t.blueMultiplier,
                             t.alphaMultiplier, t.redOffset,       t.greenOffset,
                             t.blueOffset,      t.alphaOffset};
        }
    }
    const Uint8 alphaMod = toByte(alpha);
    if (alphaMod == 0) return;

    SDL_Rect from = sourcePixels(bitmap, src);
    const int sx = from.x, sy = from.y, sw = from.w, sh = from.h;
    if (sw <= 0 || sh <= 0) return;
    SDL_FRect to{dst.x, dst.y, dst.w, dst.h};

    if (sw == 1 && sh == 1) {
        // One pixel stretched (a backdrop, a frame's colour) is a fill of its colour: neither
        // a texture the size of the screen nor a scaled blit of every pixel.
        uint32_t argb = bitmap.getPixel32(sx, sy);
        if (!isZero(key.matrix)) argb = style.matrix->apply(argb);
        if (!isZero(key.transform)) argb = t.apply(argb);
        const Uint8 a = Uint8((argb >> 24) * alphaMod / 255);
        if (a == 0) return;
        fill(to, Uint8(((argb >> 16) & 0xff) * red / 255),
             Uint8(((argb >> 8) & 0xff) * green / 255), Uint8((argb & 0xff) * blue / 255), a);
        return;
    }

    const int dw = int(std::lround(dst.w)), dh = int(std::lround(dst.h));
    const bool scaled = prescale_ && dw > 0 && dh > 0 && (dw != sw || dh != sh);
    const bool filtered = !isZero(key.matrix) || !isZero(key.transform);
    const Entry* entry = scaled && filtered ? filteredAtDrawnSize(bitmap, key, {sx, sy, sw, sh}, dw,
                                                                  dh, style.smooth)
                                            : nullptr;
    if (!entry && scaled && !filtered) {
        // A copy made before serves without its picture, which may then go unused and be let go.
        Key copy = key;
        copy.src = {sx, sy, sw, sh};
        copy.width = dw;
        copy.height = dh;
        copy.smooth = style.smooth;
        entry = find(copy, bitmap.version());
    }
    if (entry) {
        from = {0, 0, dw, dh};
        to.w = float(dw);
        to.h = float(dh);
    } else {
        entry = pictureTexture(bitmap, key);
        if (!entry) return;
        if (scaled) {
            if (const Entry* copy =
                    prescaledTexture(bitmap, key, *entry, {sx, sy, sw, sh}, dw, dh, style.smooth)) {
                entry = copy;
                from = {0, 0, dw, dh};
                to.w = float(dw);
                to.h = float(dh);
            }
        }
    }

    // An opaque copy over the whole target replaces every pixel the fill would have set.
    // Tiled pictures are never opaque, so their tiles settle the fill as one blit does.
    if (pendingFill_ && entry->opaque && alphaMod == 255 && coversTarget(to))
        pendingFill_.reset();
    else
        settleFill();
    blitEntry(*entry, from, to, red, green, blue, alphaMod, style.smooth);
}

void SdlRenderer::blitEntry(const Entry& entry, const SDL_Rect& from, const SDL_FRect& to,
                            uint8_t red, uint8_t green, uint8_t blue, uint8_t alphaMod,
                            bool smooth) {
    SDL_Texture* texture = entry.texture;
    const bool plainCopy = entry.opaque && alphaMod == 255;
    SDL_SetTextureColorMod(texture, red, green, blue);
    SDL_SetTextureAlphaMod(texture, alphaMod);
    // SDL reads a texture's scaling when it runs its queue of draws, not when a draw is
    // queued: draws queued before a change of it are run first, or they would take the new one.
    const SDL_ScaleMode scaling = smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode queued = scaling;
    if (SDL_GetTextureScaleMode(texture, &queued) == 0 && queued != scaling) {
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(texture, scaling);
    }
    // The software renderer cuts a destination to whole pixels toward zero, and copies
    // without scaling when the cut size is the source's: then each tile is blitted exactly as
    // that part of the one blit would be, pixel for pixel. A renderer scale (the window's
    // letterboxing) would scale the tiles one by one, so they are left for the one blit.
    float scaleX = 1, scaleY = 1;
    if (!entry.tiles.empty() && tiling_ == Tiling::On)
        SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    if (entry.tiles.empty() || tiling_ == Tiling::Off || scaleX != 1 || scaleY != 1 ||
        int(to.w) != from.w || int(to.h) != from.h) {
        SDL_SetTextureBlendMode(texture, plainCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, texture, &from, &to);
        return;
    }
    ++tiledDraws_;
    const int left = int(to.x), top = int(to.y);
    // The tiles do not overlap, so their order is free: the blended ones first, then the
    // opaque ones as plain copies, which a faded draw must blend like the rest.
    const bool copyOpaque = alphaMod == 255;
    for (const bool opaquePass : {false, true}) {
        if (opaquePass && !copyOpaque) break;
        SDL_SetTextureBlendMode(texture, opaquePass ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        for (const Tile& tile : entry.tiles) {
            if (copyOpaque && tile.opaque != opaquePass) continue;
            const int x0 = std::max(tile.x, from.x), y0 = std::max(tile.y, from.y);
            const int x1 = std::min(tile.x + tile.w, from.x + from.w);
            const int y1 = std::min(tile.y + tile.h, from.y + from.h);
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect part{x0, y0, x1 - x0, y1 - y0};
            const SDL_Rect at{left + x0 - from.x, top + y0 - from.y, part.w, part.h};
            SDL_RenderCopy(renderer_, texture, &part, &at);
        }
    }
}

void SdlRenderer::fillRect(const ui::Rect& logical, uint32_t argb, float alpha) {
    const ui::Rect dst = toPixels(logical);
    if (dst.empty()) return;
    if (!clips_.empty() && clips_.back().empty()) return;
    const Uint8 a = toByte(float(argb >> 24) / 255 * std::clamp(alpha, 0.0f, 1.0f));
    if (a == 0) return;
    fill({dst.x, dst.y, dst.w, dst.h}, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), a);
}

void SdlRenderer::fill(const SDL_FRect& r, uint8_t red, uint8_t green, uint8_t blue,
                       uint8_t alpha) {
    if (pendingFill_ && alpha == 255 && coversTarget(r)) {
        pendingFill_ = 0xff000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
        return;
    }
    settleFill();
    if (alpha < 255 && targetOpaque_ && blendStrips(r, red, green, blue, alpha)) return;
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, red, green, blue, alpha);
    SDL_RenderFillRectF(renderer_, &r);
}

// A half-transparent fill over a large area (the dimmed screen under a panel) as plain copies
// of a strip of its colour: the software renderer blends a fill one pixel at a time, but an
// unscaled copy of a picture with its fast blitter, several times quicker. The strip is a few
// rows high and is copied down the area band by band, so it stays small on any screen.
bool SdlRenderer::blendStrips(const SDL_FRect& r, uint8_t red, uint8_t green, uint8_t blue,
                              uint8_t alpha) {
    // Cut to whole pixels as the software renderer cuts a fill.
    int x = int(r.x), y = int(r.y), w = int(r.w), h = int(r.h);
    int targetW = 0, targetH = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_))
        SDL_QueryTexture(target, nullptr, nullptr, &targetW, &targetH);
    else
        SDL_GetRendererOutputSize(renderer_, &targetW, &targetH);
    const int right = std::min(x + w, targetW), bottom = std::min(y + h, targetH);
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = right - x;
    h = bottom - y;
    if (w <= 0 || h <= 0) return true;
    if (w * h < kStripFillArea) return false;
    const uint32_t colour = 0xff000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    if (!strip_.texture || strip_.width < w) {
        if (strip_.texture) SDL_DestroyTexture(strip_.texture);
        strip_ = {};
        SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STATIC, w, kStripRows);
        if (!texture) return false;
        strip_ = {texture, w, 0};
    }
    if (strip_.colour != colour || !strip_.filled) {
        std::vector<uint32_t> words(size_t(strip_.width) * kStripRows, colour);
        SDL_UpdateTexture(strip_.texture, nullptr, words.data(), strip_.width * 4);
        strip_.colour = colour;
        strip_.filled = true;
    }
    SDL_SetTextureBlendMode(strip_.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(strip_.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(strip_.texture, alpha);
    for (int top = y; top < y + h; top += kStripRows) {
        const int rows = std::min(kStripRows, y + h - top);
        const SDL_Rect from{0, 0, w, rows}, to{x, top, w, rows};
        SDL_RenderCopy(renderer_, strip_.texture, &from, &to);
    }
    ++stripFills_;
    return true;
}

void SdlRenderer::beginFrame(int width, int height, uint32_t argb) {
    frameWidth_ = width;
    frameHeight_ = height;
    pendingFill_ = argb;
}

void SdlRenderer::settleFill() {
    if (!pendingFill_) return;
    const uint32_t argb = *pendingFill_;
    pendingFill_.reset();
    // A clear ignores the clip, and the fill is meant for the whole target anyway.
    SDL_SetRenderDrawColor(renderer_, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb),
                           Uint8(argb >> 24));
    SDL_RenderClear(renderer_);
    ++fills_;
}

// Whether a draw into r reaches every pixel of the frame's target: no clip holds it in, and
// r covers the target even after the software renderer cuts it to whole pixels.
bool SdlRenderer::coversTarget(const SDL_FRect& r) const {
    if (!clips_.empty()) {
        const ui::Rect& c = clips_.back();
        if (c.x > 0 || c.y > 0 || c.x + c.w < float(frameWidth_) || c.y + c.h < float(frameHeight_))
            return false;
    }
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= float(frameWidth_) &&
           r.y + r.h >= float(frameHeight_) && int(r.x) + int(r.w) >= frameWidth_ &&
           int(r.y) + int(r.h) >= frameHeight_;
}

void SdlRenderer::pushClip(const ui::Rect& logical) {
    const ui::Rect clip = toPixels(logical);
    clips_.push_back(clips_.empty() ? clip : clips_.back().intersect(clip));
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // An empty clip is never handed to SDL (draws are skipped instead), so the rectangle
    // given here always has a size.
    const ui::Rect& c = clips_.back();
    const int left = int(std::lround(c.x)), top = int(std::lround(c.y));
    const SDL_Rect r{left, top, std::max(1, int(std::lround(c.x + c.w)) - left),
                     std::max(1, int(std::lround(c.y + c.h)) - top)};
    SDL_RenderSetClipRect(renderer_, &r);
}

namespace {

// The pixels a clip lets through, as applyClip hands it to SDL.
ui::IRect clipPixels(const ui::Rect& c) {
    if (c.empty()) return {};
    const int left = int(std::lround(c.x)), top = int(std::lround(c.y));
    return {left, top, std::max(1, int(std::lround(c.x + c.w)) - left),
            std::max(1, int(std::lround(c.y + c.h)) - top)};
}

// Every pixel a draw into r may reach, rounded outward by a pixel more than needed.
ui::IRect outward(const ui::Rect& r) {
    const int left = int(std::floor(r.x)) - 1, top = int(std::floor(r.y)) - 1;
    return {left, top, int(std::ceil(r.x + r.w)) + 1 - left, int(std::ceil(r.y + r.h)) + 1 - top};
}

// The pixels a draw into r surely reaches: inside r, and inside the whole pixels the software
// renderer cuts a fill of r to.
ui::IRect inward(const ui::Rect& r) {
    const int left = std::max(int(std::ceil(r.x)), int(r.x));
    const int top = std::max(int(std::ceil(r.y)), int(r.y));
    const int right = std::min(int(std::floor(r.x + r.w)), int(r.x) + int(r.w));
    const int bottom = std::min(int(std::floor(r.y + r.h)), int(r.y) + int(r.h));
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

// Pictures below this many pixels are not searched for an opaque inside: they hide too
// little to pay for the search.
constexpr int64_t kInteriorPixels = 16 * 1024;

} // namespace

ui::IRect SdlRenderer::opaqueInterior(const ui::Bitmap& bitmap) {
    if (bitmap.opaque()) return {0, 0, bitmap.width(), bitmap.height()};
    if (int64_t(bitmap.width()) * bitmap.height() < kInteriorPixels || !bitmap.data()) return {};
    Interior& kept = interiors_[bitmap.id()];
    if (kept.version != bitmap.version() || kept.alive.expired()) {
        kept = {bitmap.version(),
                occlusion::opaqueInterior(bitmap.data(), bitmap.width(), bitmap.height()),
                bitmap.lifetime()};
    }
    return kept.rect;
}

std::vector<occlusion::Draw> SdlRenderer::reachAndCover(const std::vector<Command>& commands) {
    const ui::IRect target{0, 0, frameWidth_, frameHeight_};
    std::vector<occlusion::Draw> draws(commands.size());
    std::vector<ui::Rect> clips = clips_;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        if (c.op == Command::Op::PushClip) {
            const ui::Rect clip = toPixels(c.dst);
            clips.push_back(clips.empty() ? clip : clips.back().intersect(clip));
            continue;
        }
        if (c.op == Command::Op::PopClip) {
            if (!clips.empty()) clips.pop_back();
            continue;
        }
        const ui::IRect reach =
            clips.empty() ? target : occlusion::intersect(target, clipPixels(clips.back()));
        const ui::Rect dst = toPixels(c.dst);
        occlusion::Draw& d = draws[i];
        d.touches = occlusion::intersect(reach, outward(dst));
        if (c.op == Command::Op::Fill) {
            d.cutsExactly = true;
            const float alpha = float(c.argb >> 24) / 255 * std::clamp(c.alpha, 0.0f, 1.0f);
            if (toByte(alpha) == 255) d.covers = occlusion::intersect(reach, inward(dst));
            continue;
        }
        const ui::Bitmap& bitmap = *c.bitmap;
        const SDL_Rect from = sourcePixels(bitmap, c.src);
        const int sx = from.x, sy = from.y, sw = from.w, sh = from.h;
        if (sw <= 0 || sh <= 0) continue;
        const bool onePixel = sw == 1 && sh == 1;
        const bool unscaled = dst.w == float(sw) && dst.h == float(sh);
        d.cutsExactly = onePixel || unscaled;
        // Only a draw whose pixels do not depend on what is under it hides it: no matrix
        // or colour pass that may change alpha, no alpha of its own.
        ui::ColorMatrix matrix;
        matrix.m = c.matrix;
        const ui::ColorTransform& t = c.transform;
        const bool keepsAlpha = (!c.hasMatrix || matrix.isIdentity()) &&
                                (t.isIdentity() || (modulationOnly(t) && t.alphaMultiplier == 1));
        if (!keepsAlpha || toByte(std::clamp(c.alpha, 0.0f, 1.0f)) != 255) continue;
        if (onePixel) {
            if ((bitmap.getPixel32(sx, sy) >> 24) == 0xff)
                d.covers = occlusion::intersect(reach, inward(dst));
            continue;
        }
        const ui::IRect inside =
            occlusion::intersect(opaqueInterior(bitmap), ui::IRect{sx, sy, sw, sh});
        if (occlusion::area(inside) == 0) continue;
        // The opaque inside where it lands; a part of the picture a pixel in from each edge
        // for the rounding of a destination between pixels, and the reach of the filter
        // more when scaled.
        const float scaleX = dst.w / float(sw), scaleY = dst.h / float(sh);
        const ui::Rect lands{dst.x + float(inside.x - sx) * scaleX,
                             dst.y + float(inside.y - sy) * scaleY, float(inside.w) * scaleX,
                             float(inside.h) * scaleY};
        const bool whole = inside == ui::IRect{sx, sy, sw, sh};
        const bool onPixels = dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y);
        const int margin = whole || (unscaled && onPixels) ? 0
                           : unscaled                      ? 1
                                      : 2 + int(std::ceil(std::max(scaleX, scaleY)));
        ui::IRect in = inward(lands);
        in = {in.x + margin, in.y + margin, in.w - 2 * margin, in.h - 2 * margin};
        if (in.w > 0 && in.h > 0) d.covers = occlusion::intersect(reach, in);
    }
    return draws;
}

void SdlRenderer::replay(const std::vector<Command>& commands) {
    const ui::IRect target{0, 0, frameWidth_, frameHeight_};
    std::vector<occlusion::Draw> draws;
    std::vector<occlusion::Plan> plans;
    if (occlusion_ == Occlusion::LeaveOutHidden) {
        draws = reachAndCover(commands);
        plans = occlusion::plan(draws);
    }

    auto drawOne = [this](const Command& c) {
        if (c.op == Command::Op::Fill) {
            fillRect(c.dst, c.argb, c.alpha);
            return;
        }
        ui::ColorMatrix matrix;
        matrix.m = c.matrix;
        ui::DrawStyle style;
        style.alpha = c.alpha;
        style.colorTransform = c.transform;
        style.matrix = c.hasMatrix ? &matrix : nullptr;
        style.smooth = c.smooth;
        drawBitmap(*c.bitmap, c.src, c.dst, style);
    };
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        switch (c.op) {
        case Command::Op::Bitmap:
        case Command::Op::Fill: {
            const occlusion::Plan::Kind kind =
                plans.empty() ? occlusion::Plan::Kind::Whole : plans[i].kind;
            if (kind == occlusion::Plan::Kind::LeftOut) {
                ++leftOut_;
                break;
            }
            if (kind == occlusion::Plan::Kind::Whole) {
                drawOne(c);
                break;
            }
            // Drawn in pieces, each behind a clip of its own. Where the uncut draw would
            // have covered the whole target with opaque pixels, the frame's fill is needless
            // still: what the pieces leave out, a later opaque draw covers.
            if (pendingFill_ && draws[i].covers == target) pendingFill_.reset();
            for (const ui::IRect& part : occlusion::around(draws[i].touches, plans[i].hole)) {
                const ui::Rect clip{float(part.x), float(part.y), float(part.w), float(part.h)};
                clips_.push_back(clips_.empty() ? clip : clips_.back().intersect(clip));
                applyClip();
                drawOne(c);
                clips_.pop_back();
                applyClip();
            }
            ++drawnAround_;
            break;
        }
        case Command::Op::PushClip:
            pushClip(c.dst);
            break;
        case Command::Op::PopClip:
            popClip();
            break;
        }
    }
}

bool SdlRenderer::namesAGonePicture(const std::vector<Command>& commands) {
    return std::any_of(commands.begin(), commands.end(), [](const Command& c) {
        return c.op == Command::Op::Bitmap && c.alive.expired();
    });
}

void SdlRenderer::drawFrame(const std::function<void(ui::Renderer&)>& draw) {
    if (occlusion_ == Occlusion::DrawAll) {
        draw(*this);
        return;
    }
    std::vector<Command> commands;
    {
        // Pictures made during the draw (a snapshot) are drawn on their own targets at once;
        // the frame's held-back fill waits for the frame's own draws.
        struct HoldFill {
            std::optional<uint32_t>& fill;
            std::optional<uint32_t> held;
            ~HoldFill() { fill = held; }
        } hold{pendingFill_, std::exchange(pendingFill_, std::nullopt)};
        Recorder recorder(*this, commands);
        draw(recorder);
    }
    // A picture made and dropped during the draw cannot be drawn from its call: the frame is
    // then drawn straight, as it comes.
    if (namesAGonePicture(commands))
        draw(*this);
    else
        replay(commands);
}

ui::BitmapPtr SdlRenderer::renderToBitmap(int logicalWidth, int logicalHeight,
                                          ui::Bitmap::Kind kind,
                                          const std::function<void(ui::Renderer&)>& draw,
                                          float density) {
    if (!(density > 0)) density = this->density();
    const int width = pixelSize(float(std::max(logicalWidth, 0)), density);
    const int height = pixelSize(float(std::max(logicalHeight, 0)), density);
    const bool opaque = kind == ui::Bitmap::Kind::Opaque;
    // Every pixel is read back from the target below, so the bitmap is not cleared first;
    // when the target cannot be made or read, it is left white (opaque) or clear.
    auto bitmap = ui::Bitmap::uncleared(width, height, kind);
    bitmap->setDensity(density);
    auto blank = [&] {
        std::memset(bitmap->mutableData(), opaque ? 0xff : 0, size_t(width) * size_t(height) * 4);
        return bitmap;
    };
    if (width <= 0 || height <= 0) return bitmap;
    ++pictures_;
    settleFill();

    // The calls first, then the pixels: a picture drawn again with the very same calls on
    // the very same bitmaps (a second photo of an unchanged cat) is what its kept target
    // already holds, and drawing it again would only make the same pixels.
    std::vector<Command> commands;
    const bool reusing = reuse_ == OffscreenReuse::SameDrawsKept;
    if (reusing) {
        struct Density {
            float& value;
            float outer;
            ~Density() { value = outer; }
        } keep{density_, density_};
        density_ = density;
        Recorder recorder(*this, commands);
        draw(recorder);
    }
    std::optional<Target> kept;
    if (reusing) kept = takeTargetHolding(width, height, density, opaque, commands);
    if (kept) {
        Drawn& d = kept->drawn;
        // The pixels read back last time are still at hand, unchanged: one copy of them. A
        // bitmap whose pixels were moved out keeps its size but no pixels.
        if (d.picture && !d.pictureAlive.expired() && d.picture->version() == d.pictureVersion &&
            d.picture->width() == width && d.picture->height() == height && d.picture->data()) {
            auto copy = std::make_shared<ui::Bitmap>(*d.picture);
            copy->setDensity(density);
            d.picture = copy.get();
            d.pictureAlive = copy->lifetime();
            d.pictureVersion = copy->version();
            returnTarget(std::move(*kept));
            return copy;
        }
    }
    Target target = kept ? std::move(*kept) : Target{acquireTarget(width, height), width, height};
    if (!target.texture) return blank();
    const bool redraw = !kept;
    target.drawn = {};

    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    std::vector<ui::Rect> outerClips;
    outerClips.swap(clips_);
    // Puts back the caller's target, frame and clip even when a draw throws, and hands the
    // target texture back to the pool.
    struct Restore {
        SdlRenderer& self;
        SDL_Texture* previous;
        Target target;
        std::vector<ui::Rect>& outerClips;
        float outerDensity;
        bool outerOpaque;
        int outerWidth;
        int outerHeight;
        ~Restore() {
            self.density_ = outerDensity;
            self.targetOpaque_ = outerOpaque;
            self.frameWidth_ = outerWidth;
            self.frameHeight_ = outerHeight;
            self.pendingFill_.reset();
            SDL_SetRenderTarget(self.renderer_, previous);
            self.clips_.swap(outerClips);
            self.applyClip();
            self.returnTarget(std::move(target));
        }
    } restore{*this,    previous,      std::move(target), outerClips,
              density_, targetOpaque_, frameWidth_,       frameHeight_};
    density_ = density;
    targetOpaque_ = opaque;

    if (SDL_SetRenderTarget(renderer_, restore.target.texture) != 0) return blank();
    SDL_RenderSetClipRect(renderer_, nullptr);
    bool known = reusing;
    if (redraw) {
        ++redrawn_;
        // The white (or clear) start is held back like a frame's fill: a first draw that
        // covers the picture with opaque pixels (the scene behind the cat) makes it needless.
        frameWidth_ = width;
        frameHeight_ = height;
        pendingFill_ = opaque ? 0xffffffffu : 0u;
        // A bitmap gone since its call was taken down (one made and dropped during the draw)
        // cannot be replayed; the draw then runs once more, straight onto the target, and
        // what the target holds is not kept for reuse.
        known = reusing && !namesAGonePicture(commands);
        if (known)
            replay(commands);
        else
            draw(*this);
        settleFill();
    }
    // Read back in the target's own byte order, a plain copy, then turned in place into the
    // bitmap's R, G, B, A in one pass that also settles the alpha of an opaque picture:
    // blending onto an opaque target keeps it opaque on the software renderer, but a GPU
    // target may round its alpha down a step, and the picture is opaque by its kind.
    const size_t count = size_t(width) * size_t(height);
    uint8_t* pixels = bitmap->mutableData();
    if (SDL_RenderReadPixels(renderer_, nullptr, kTextureFormat, pixels, width * 4) != 0)
        return blank();
    // Whole words: exchanging the halves of a word brings byte 2 to byte 0 and back, on
    // either byte order, and masks built from bytes pick which bytes to take from it.
    const uint32_t redBlue = wordOf(255, 0, 255, 0), greenAlpha = wordOf(0, 255, 0, 255);
    const uint32_t alpha = opaque ? wordOf(0, 0, 0, 255) : 0u;
    turnPixels(pixels, pixels, count, [&](Words px) {
        return (halvesExchanged(px) & redBlue) | (px & greenAlpha) | alpha;
    });
    if (known)
        restore.target.drawn = {std::move(commands), density,          opaque, true, bitmap.get(),
                                bitmap->lifetime(),  bitmap->version()};
    return bitmap;
}

void SdlRenderer::endFrame() {
    settleFill();
    // Pre-scaled copies stop paying for themselves as soon as their size stops recurring.
    constexpr uint64_t kScaledIdleFrames = 30;
    constexpr uint64_t kSourceIdleFrames = 2;
    for (auto it = cache_.begin(); it != cache_.end();) {
        const uint64_t idle = frame_ - it->second.lastUsed;
        const auto next = std::next(it);
        // A picture drawn only through its pre-scaled copies is needed again only for a new
        // size: held for a photo-sized picture, it doubles what its copy costs.
        const uint64_t limit = it->second.feedsCopies ? kSourceIdleFrames
                               : it->first.width      ? kScaledIdleFrames
                                                      : kIdleFrames;
        if (it->second.picture.expired() || idle > limit) release(it);
        it = next;
    }
    std::erase_if(scaledPixels_, [](const auto& kept) { return kept.second.picture.expired(); });
    std::erase_if(interiors_, [](const auto& kept) { return kept.second.alive.expired(); });
    std::erase_if(candidates_, [this](const auto& c) { return c.second.lastFrame < frame_; });
    ++frame_;
    trim();
}

void SdlRenderer::setPrescaling(bool enabled) {
    // Pictures kept from the other way of drawing would not show this one.
    if (enabled != prescale_) forgetDrawnTargets();
    prescale_ = enabled;
}

void SdlRenderer::setTiling(Tiling tiling) {
    // Pictures kept from the other way of drawing would not show this one.
    if (tiling != tiling_) forgetDrawnTargets();
    tiling_ = tiling;
}

void SdlRenderer::setOffscreenReuse(OffscreenReuse reuse) {
    reuse_ = reuse;
    forgetDrawnTargets();
}

void SdlRenderer::forgetDrawnTargets() {
    for (Target& t : idleTargets_)
        t.drawn = {};
}

void SdlRenderer::setByteBudget(size_t bytes) {
    budget_ = bytes;
    trim();
}

SdlRenderer::CacheStats SdlRenderer::cacheStats() const {
    CacheStats s;
    s.textures = cache_.size();
    for (const auto& [key, entry] : cache_) {
        if (!entry.tiles.empty()) ++s.tiled;
        if (key.width)
            ++s.scaled;
        else if (!isZero(key.matrix) || !isZero(key.transform))
            ++s.filtered;
    }
    s.bytes = bytes_;
    s.uploads = uploads_;
    s.filterPasses = filterPasses_;
    s.scaledPixels = scaledPixels_.size();
    s.evictions = evictions_;
    s.targets = idleTargets_.size();
    s.fills = fills_;
    s.stripFills = stripFills_;
    s.pictures = pictures_;
    s.redrawn = redrawn_;
    s.leftOut = leftOut_;
    s.drawnAround = drawnAround_;
    s.tiledDraws = tiledDraws_;
    return s;
}

} // namespace platform
