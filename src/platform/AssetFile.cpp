#include "platform/AssetFile.h"

#include <SDL.h>

#include <memory>

namespace platform {

namespace {

template <typename Bytes> std::optional<Bytes> readWhole(const std::string& path) {
    std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> file(SDL_RWFromFile(path.c_str(), "rb"),
                                                         SDL_RWclose);
    if (!file) return std::nullopt;
    Bytes bytes;
    const Sint64 size = SDL_RWsize(file.get());
    // No file of the game comes near this; a folder opened as a file claims far more.
    constexpr Sint64 kLargest = Sint64(512) << 20;
    if (size > kLargest) return std::nullopt;
    if (size >= 0) {
        // One read straight into place: the sheets are megabytes.
        bytes.resize(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t got =
                SDL_RWread(file.get(), bytes.data() + done, 1, bytes.size() - done);
            if (got == 0) return std::nullopt; // it ended before the size it announced
            done += got;
        }
        return bytes;
    }
    // A stream that cannot tell its size is read in chunks until it ends.
    char chunk[64 * 1024];
    for (;;) {
        const std::size_t got = SDL_RWread(file.get(), chunk, 1, sizeof chunk);
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

} // namespace

std::optional<std::vector<uint8_t>> readAssetFile(const std::string& path) {
    return readWhole<std::vector<uint8_t>>(path);
}

std::optional<std::string> readAssetText(const std::string& path) {
    return readWhole<std::string>(path);
}

} // namespace platform
