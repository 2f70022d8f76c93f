#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The whole of one of the game's own read-only files (art, manifests, catalogues, fonts'
// lists), read through SDL's file access rather than the C++ streams: on a phone the assets
// live inside the package, where only SDL can open them, and in the browser they are in the
// page's packed file system. Nothing when the file cannot be opened or read to its end.
[[nodiscard]] std::optional<std::vector<uint8_t>> readAssetFile(const std::string& path);

// The same, as text (the bytes as they are; no line endings are changed).
[[nodiscard]] std::optional<std::string> readAssetText(const std::string& path);

} // namespace platform
