#pragma once

#include "platform/Occlusion.h"
#include "ui/Renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;

namespace platform {

// ui::Renderer on an SDL_Renderer. Bitmaps live on the CPU; their textures are made on first
// use and kept in a cache keyed by the bitmap's id, re-uploaded when its version moves on.
// Filtered pictures (a colour matrix, or a colour transform SDL cannot express with its
// colour and alpha modulation) are computed on the CPU once and cached the same way. A
// picture drawn at the same scaled size frame after frame gets a pre-scaled texture, because
// on the software renderer a scaled blit costs several times a plain one.
//
// A large picture that is mostly clear or mostly opaque (the cat's body layers) keeps a few
// tiles that cover its pixels which are not clear, found when its texture is made; drawn
// unscaled on the software renderer it is drawn as those tiles, the clear parts left out and
// the opaque ones copied without blending, the same pixels for a fraction of the blending.
//
// An offscreen picture (the photo) records its draw calls before it draws them: the same
// calls on the same bitmaps at the same versions as the picture a kept target holds make
// that picture again, so a second photo of an unchanged cat costs a copy, not a draw.
//
// Blending is SDL's straight-alpha "blend". Over opaque pixels (the screen, opaque
// offscreen pictures such as the photo and the slide snapshots) that is exact; over clear
// pixels of a transparent offscreen picture, half-transparent colour comes out darker than
// true "over" compositing would make it, which SDL's software renderer cannot express.
class SdlRenderer : public ui::Renderer {
  public:
    struct CacheStats {
        size_t textures = 0;       // every cached texture, of all kinds
        size_t filtered = 0;       // of which made through a CPU colour pass
        size_t scaled = 0;         // of which pre-scaled copies
        size_t bytes = 0;          // estimated memory of all cached textures
        uint64_t uploads = 0;      // pixel uploads since construction (new or changed bitmaps)
        uint64_t filterPasses = 0; // CPU colour passes since construction
        uint64_t evictions = 0;
        size_t scaledPixels = 0;  // unfiltered pictures kept at their drawn size on the CPU
        size_t targets = 0;       // offscreen render targets kept for the next picture
        uint64_t fills = 0;       // whole-target fills made at the start of a frame
        uint64_t stripFills = 0;  // half-transparent fills blended as copies of a strip
        uint64_t pictures = 0;    // offscreen pictures asked for since construction
        uint64_t redrawn = 0;     // of which drawn anew, not taken from a kept target
        uint64_t leftOut = 0;     // draws left out, all hidden under later opaque draws
        uint64_t drawnAround = 0; // draws drawn in pieces around what later draws hide
        size_t tiled = 0;         // cached textures that keep tiles
        uint64_t tiledDraws = 0;  // draws made as tiles since construction
    };

    // Does not take ownership of the SDL renderer, which must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    float density() const override { return density_; }
    // The device pixels per logical unit of the target this draws on (the screen's canvas).
    void setDensity(float density) { density_ = density > 0 ? density : 1; }

    void drawBitmap(const ui::Bitmap& bitmap, const ui::Rect& src, const ui::Rect& dst,
                    const ui::DrawStyle& style) override;
    void fillRect(const ui::Rect& dst, uint32_t argb, float alpha = 1) override;
    void pushClip(const ui::Rect& clip) override;
    void popClip() override;
    ui::BitmapPtr renderToBitmap(int width, int height, ui::Bitmap::Kind kind,
                                 const std::function<void(ui::Renderer&)>& draw,
                                 float density = 0) override;

    // Starts a frame on the current render target, width x height pixels, filled with argb.
    // The fill is held back until something else draws: a first draw that covers the whole
    // target with opaque pixels (the screen's background) makes it needless, and on the
    // software renderer every full-screen pass counts.
    void beginFrame(int width, int height, uint32_t argb);
    // Draws a frame begun with beginFrame: its calls are taken down first and then drawn,
    // leaving out what later opaque draws hide (the scene under a panel that covers the
    // screen), so that hidden pixels cost nothing. The result is the same, pixel for pixel,
    // as drawing the calls one by one.
    void drawFrame(const std::function<void(ui::Renderer&)>& draw);
    // Marks the end of a frame: textures of bitmaps that no longer exist and textures unused
    // for a while are released, and the cache is trimmed to its byte budget, least recently
    // used first.
    void endFrame();
    void setByteBudget(size_t bytes);
    // Pre-scaling trades memory for speed; it can be turned off to compare the two.
    void setPrescaling(bool enabled);
    // An offscreen picture asked for with the very same draw calls on unchanged bitmaps as
    // the last one made in a kept target (a second photo of an unchanged cat) is by default
    // taken from that target, or copied from the picture read back from it, without drawing.
    // Drawing every time is for measuring or testing what a draw does.
    enum class OffscreenReuse { SameDrawsKept, DrawEveryTime };
    void setOffscreenReuse(OffscreenReuse reuse);
    // Leaving out hidden draws can be turned off, to compare or to test the two.
    enum class Occlusion { LeaveOutHidden, DrawAll };
    void setOcclusion(Occlusion occlusion) { occlusion_ = occlusion; }
    // Drawing tiled pictures as one blit each is for measuring or testing what the tiles do.
    enum class Tiling { On, Off };
    void setTiling(Tiling tiling);
    CacheStats cacheStats() const;
    void clearCache();

    // Offscreen render targets kept idle for reuse by size: enough for a snapshot and a
    // nested one, not a trail of every size ever drawn.
    static constexpr size_t kIdleTargets = 2;
    // Frames a texture may stay unused before it is released.
    static constexpr uint64_t kIdleFrames = 300;
    static constexpr size_t kDefaultByteBudget = size_t(256) << 20;

  private:
    struct Key {
        uint64_t bitmap = 0;
        std::array<float, 20> matrix{};   // all zero when the pixels are not filtered
        std::array<float, 8> transform{}; // the colour transform applied on the CPU, or zeros
        std::array<int, 4> src{};         // the source rectangle of a pre-scaled copy
        int width = 0;                    // the size of a pre-scaled copy, 0 for the picture
        int height = 0;
        bool smooth = false;
        bool operator==(const Key&) const = default;
        // Spelled out: the browser build's standard library has no <=> for std::array.
        bool operator<(const Key& o) const {
            return std::tie(bitmap, matrix, transform, src, width, height, smooth) <
                   std::tie(o.bitmap, o.matrix, o.transform, o.src, o.width, o.height, o.smooth);
        }
    };
    // A rectangle of a texture, in its pixels, holding pixels that are not clear; opaque when
    // every pixel in it is fully opaque, so it can be copied without blending.
    struct Tile {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        bool opaque = false;
    };
    // The tiles of a picture of width x height pixels of four bytes, alpha last, rows pitch
    // bytes apart; none when the picture is too small or too little of it is clear or opaque
    // for tiles to pay.
    static std::vector<Tile> tilesOf(const uint8_t* pixels, int width, int height, size_t pitch);
    struct Entry {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
        size_t bytes = 0;
        uint64_t lastUsed = 0;             // the frame it was last drawn in
        bool opaque = false;               // every pixel opaque: drawn as a plain copy, no blending
        std::weak_ptr<const void> picture; // expires with the bitmap it was made from
        bool feedsCopies = false;          // a pre-scaled copy was made from it
        std::vector<Tile> tiles;           // none: drawn as one blit
    };
    // One call an offscreen picture is drawn with, recorded before it is drawn. The bitmap
    // is named by its id and version, so the same call made later for a changed picture is
    // not the same command; the pointer serves only to replay the call while it is alive.
    struct Command {
        enum class Op : uint8_t { Bitmap, Fill, PushClip, PopClip };
        Op op = Op::Bitmap;
        const ui::Bitmap* bitmap = nullptr;
        std::weak_ptr<const void> alive;
        uint64_t id = 0;
        uint64_t version = 0;
        ui::Rect src{};
        ui::Rect dst{}; // logical units; the picture's density is part of what it was drawn at
        std::array<float, 20> matrix{}; // all zero for none
        bool hasMatrix = false;
        ui::ColorTransform transform{};
        float alpha = 1;
        bool smooth = false;
        uint32_t argb = 0;
        bool sameCall(const Command& o) const;
    };
    // What an offscreen target holds: the pixels of the commands drawn into it last, at a
    // density and of a kind; no commands when what it holds is unknown.
    struct Drawn {
        std::vector<Command> commands;
        float density = 0;
        bool opaque = false;
        bool valid = false;
        // The picture last read back from it, while it lives and keeps its pixels: the same
        // pixels again are a copy of it.
        const ui::Bitmap* picture = nullptr;
        std::weak_ptr<const void> pictureAlive;
        uint64_t pictureVersion = 0;
    };
    struct Target {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        Drawn drawn;
    };
    class Recorder;
    // An idle target of the size that holds what commands draw, taken out of the pool.
    std::optional<Target> takeTargetHolding(int width, int height, float density, bool opaque,
                                            const std::vector<Command>& commands);
    // Draws the calls as they were made, leaving out or cutting around what later opaque
    // draws hide.
    void replay(const std::vector<Command>& commands);
    // Whether a call names a picture that no longer exists (one made and dropped during the
    // draw it was taken down in), so that it cannot be drawn from its call.
    static bool namesAGonePicture(const std::vector<Command>& commands);
    // What each call reaches and what it hides, in whole pixels of the target, with the
    // clips as they will be when it is drawn.
    std::vector<occlusion::Draw> reachAndCover(const std::vector<Command>& commands);
    // A large rectangle of the bitmap's pixels that are all opaque, kept per bitmap version.
    ui::IRect opaqueInterior(const ui::Bitmap& bitmap);
    struct Interior {
        uint64_t version = 0;
        ui::IRect rect;
        std::weak_ptr<const void> alive;
    };
    std::map<uint64_t, Interior> interiors_;
    Occlusion occlusion_ = Occlusion::LeaveOutHidden;
    uint64_t leftOut_ = 0;
    uint64_t drawnAround_ = 0;
    struct Candidate {
        uint64_t version = 0;
        uint64_t lastFrame = 0;
        int uses = 0;
    };

    static bool keepsAlpha(const Key& key);
    const Entry* pictureTexture(const ui::Bitmap& bitmap, const Key& key);
    const Entry* prescaledTexture(const ui::Bitmap& bitmap, const Key& pictureKey,
                                  const Entry& picture, const std::array<int, 4>& src, int w, int h,
                                  bool smooth);
    const Entry* filteredAtDrawnSize(const ui::Bitmap& bitmap, const Key& key,
                                     const std::array<int, 4>& src, int w, int h, bool smooth);
    void keepScaledPixels(const ui::Bitmap& bitmap, const Key& scaledKey, SDL_Texture* unfiltered);
    Entry* find(const Key& key, uint64_t version);
    void store(const ui::Bitmap& bitmap, const Key& key, SDL_Texture* texture, size_t bytes,
               bool opaque, std::vector<Tile> tiles = {});
    // The last step of a draw: the entry's texture from one rectangle to the other, modulated,
    // as one blit or as its tiles.
    void blitEntry(const Entry& entry, const SDL_Rect& from, const SDL_FRect& to, uint8_t red,
                   uint8_t green, uint8_t blue, uint8_t alphaMod, bool smooth);
    void release(std::map<Key, Entry>::iterator it);
    void trim();
    void applyClip();
    // Makes the held-back fill of the frame, if there is one.
    void settleFill();
    void fill(const SDL_FRect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    bool blendStrips(const SDL_FRect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    bool coversTarget(const SDL_FRect& r) const;
    ui::Rect toPixels(const ui::Rect& logical) const;
    SDL_Texture* acquireTarget(int width, int height);
    void returnTarget(Target target);

    SDL_Renderer* renderer_;
    std::map<Key, Entry> cache_;
    std::map<Key, Candidate> candidates_;
    // The unfiltered pixels of pictures that are drawn filtered and scaled (the fur layers),
    // at the size they are drawn, keyed as their pre-scaled copy without a filter. A new
    // filter (another fur colour) is then one colour pass at the drawn size and a plain
    // copy, instead of a pass at full size and a scaled blit, which on the software renderer
    // costs several times more. Few are kept: one per fur layer of the screen.
    struct ScaledPixels {
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        ui::Bitmap pixels{0, 0};
        std::optional<Key> lastFiltered; // the texture made from them last, reused by the next
        std::weak_ptr<const void> picture;
        // Per row, the first pixel that is not clear (all four bytes zero) and the one after
        // the last: a fur layer is mostly clear around the fur, and a clear pixel's colour is
        // the same under a filter everywhere.
        std::vector<std::pair<int, int>> spans;
        bool opaque = false; // every pixel fully opaque
        // Their tiles, worked out once: a filter that keeps alpha keeps them too.
        std::optional<std::vector<Tile>> tiles;
    };
    bool colourAtDrawnSize(ScaledPixels& kept, const Key& key, SDL_Texture* texture, bool& opaque,
                           std::vector<Tile>& tiles);
    std::map<Key, ScaledPixels> scaledPixels_;
    static constexpr size_t kScaledPixelsKept = 8;
    std::vector<ui::Rect> clips_;
    std::vector<uint8_t> scratch_;    // the pixels of the texture being made
    std::vector<Target> idleTargets_; // most recently returned last
    uint64_t frame_ = 1;
    size_t bytes_ = 0;
    size_t budget_ = kDefaultByteBudget;
    bool prescale_ = true;
    OffscreenReuse reuse_ = OffscreenReuse::SameDrawsKept;
    Tiling tiling_ = Tiling::On;
    // Tiles pay only where each blit is a CPU pass over its pixels: on the software renderer.
    bool tilesPay_ = false;
    void forgetDrawnTargets();
    float density_ = 1;
    uint64_t uploads_ = 0;
    uint64_t filterPasses_ = 0;
    uint64_t evictions_ = 0;
    // The frame's fill while it is held back, and the size of the target it is for.
    std::optional<uint32_t> pendingFill_;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    uint64_t fills_ = 0;
    // The strip that half-transparent fills of a large area are copied from.
    struct Strip {
        SDL_Texture* texture = nullptr;
        int width = 0;
        uint32_t colour = 0;
        bool filled = false;
    };
    Strip strip_;
    uint64_t stripFills_ = 0;
    uint64_t pictures_ = 0;
    uint64_t redrawn_ = 0;
    uint64_t tiledDraws_ = 0;
    // Whether the target drawn on is opaque (the screen, an opaque picture): only there may a
    // fill be blended by the blitter for pictures without alpha, which leaves alpha opaque.
    bool targetOpaque_ = true;
    static constexpr int kStripRows = 16;
    static constexpr int kStripFillArea = 64 * 64;
};

} // namespace platform
