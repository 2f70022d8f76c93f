#include "classes/PhotoJpeg.h"

#include "platform/BackgroundWork.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// A piece of an encode: the whole photo, or one band of it. Whoever takes it first makes it,
// the worker or the UI thread; the other waits for it or passes it by.
struct Piece {
    int top = 0;
    int rows = 0;
    bool taken = false;
    bool made = false;
    std::vector<uint8_t> bytes;
};

} // namespace

struct PhotoJpeg::Encode {
    Encode(ui::BitmapPtr from, bool whole, int bandRows)
        : photo(std::move(from)), id(photo->id()), version(photo->version()), whole(whole) {
        const int height = photo->height();
        if (whole || bandRows <= 0 || bandRows >= height) {
            pieces.push_back({0, height});
            return;
        }
        for (int top = 0; top < height; top += bandRows)
            pieces.push_back({top, std::min(bandRows, height - top)});
    }

    bool isOf(const ui::BitmapPtr& other) const {
        return other == photo && other->id() == id && other->version() == version;
    }

    // Makes piece i unless it is taken already, or the encode was given up; true when it did.
    bool make(platform::ImageCodec& codec, size_t i) {
        Piece* piece = nullptr;
        {
            std::lock_guard lock(mutex);
            if (abandoned || jpeg || pieces[i].taken) return false;
            pieces[i].taken = true;
            piece = &pieces[i];
        }
        std::vector<uint8_t> bytes =
            whole ? codec.encodeJpeg(*photo, kQuality)
                  : codec.encodeJpegBand(*photo, piece->top, piece->rows, kQuality);
        {
            std::lock_guard lock(mutex);
            piece->bytes = std::move(bytes);
            piece->made = true;
            ++made;
            // The last piece joins them, so the file is ready before anyone asks for it.
            if (made == pieces.size()) join(codec);
        }
        madeOne.notify_all();
        return true;
    }

    // Called with the lock held, once every piece is made; a failed piece or join leaves an
    // empty file, which whoever asks makes again.
    void join(platform::ImageCodec& codec) {
        if (whole) {
            jpeg = std::move(pieces[0].bytes);
        } else {
            std::vector<std::vector<uint8_t>> bands;
            bands.reserve(pieces.size());
            for (auto& p : pieces)
                bands.push_back(std::move(p.bytes));
            auto joined = codec.joinJpegBands(bands);
            jpeg = joined ? std::move(*joined) : std::vector<uint8_t>{};
        }
        pieces.clear();
        pieces.shrink_to_fit();
    }

    // Makes what nobody has taken yet, waits for the rest, and gives the whole file.
    std::vector<uint8_t> finish(platform::ImageCodec& codec) {
        size_t count = 0;
        {
            std::lock_guard lock(mutex);
            count = jpeg ? 0 : pieces.size();
        }
        for (size_t i = 0; i < count; ++i)
            make(codec, i);
        std::unique_lock lock(mutex);
        madeOne.wait(lock, [this] { return jpeg.has_value(); });
        if (jpeg->empty()) {
            // The background's encode failed: the ordinary one has the last word.
            lock.unlock();
            auto again = codec.encodeJpeg(*photo, kQuality);
            lock.lock();
            jpeg = std::move(again);
        }
        return *jpeg;
    }

    const ui::BitmapPtr photo;
    const uint64_t id;
    const uint64_t version;
    const bool whole;

    std::mutex mutex;
    std::condition_variable madeOne;
    std::vector<Piece> pieces;
    size_t made = 0;
    bool abandoned = false;
    // The file, once every piece is made and joined; empty when that failed.
    std::optional<std::vector<uint8_t>> jpeg;
};

PhotoJpeg::PhotoJpeg(platform::ImageCodec& codec, platform::BackgroundWork& background)
    : codec_(codec), background_(background) {}

PhotoJpeg::~PhotoJpeg() {
    forget();
}

void PhotoJpeg::start(const ui::BitmapPtr& photo) {
    if (!photo || photo->width() <= 0 || photo->height() <= 0) return;
    if (current_ && current_->isOf(photo)) return;
    forget();
    // A worker thread takes the whole photo, and the codec spreads it over its own threads;
    // the main loop takes it a band at a time.
    const bool whole = background_.mode() == platform::BackgroundWork::Mode::WorkerThread;
    current_ = std::make_shared<Encode>(
        photo, whole, whole ? 0 : codec_.jpegBandRows(photo->width(), photo->height()));
    for (size_t i = 0; i < current_->pieces.size(); ++i)
        background_.run([encode = current_, &codec = codec_, i] { return encode->make(codec, i); },
                        [](bool) {});
}

std::vector<uint8_t> PhotoJpeg::bytesOf(const ui::BitmapPtr& photo) {
    if (!photo || photo->width() <= 0 || photo->height() <= 0) return {};
    return encodeOf(photo)->finish(codec_);
}

std::shared_ptr<PhotoJpeg::Encode> PhotoJpeg::encodeOf(const ui::BitmapPtr& photo) {
    if (current_ && current_->isOf(photo)) return current_;
    // Not started, or started for another photo: made here, in one piece, and kept.
    forget();
    current_ = std::make_shared<Encode>(photo, true, 0);
    return current_;
}

void PhotoJpeg::forget() {
    if (!current_) return;
    {
        std::lock_guard lock(current_->mutex);
        current_->abandoned = true;
    }
    current_.reset();
}
