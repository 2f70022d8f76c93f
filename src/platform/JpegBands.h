#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One JPEG file made of the JPEG files of a picture's horizontal bands, so that the bands
// can be compressed on several threads at once. Each band must have been compressed alone
// with the same settings (baseline, standard tables, three components in one scan), every
// band but the last as high as a whole number of MCU rows. The file is an ordinary baseline
// JPEG: the first band's headers with the whole picture's height and a restart interval of
// one band, then each band's compressed data with RST0 ... RST7 (in turn) between them.
// Restarting resets what the decoder carries from one MCU to the next, and the bands start
// on MCU rows, so the result decodes to the same pixels as the whole picture compressed in
// one pass.
namespace platform::JpegBands {

// The joined file, or nothing when the bands are not what this expects: a header that is
// not the first band's (other tables, another width, a progressive or restarting file), a
// band that is not a whole number of MCU rows high where another follows it, data that is
// cut short or holds a marker, or a file too large for the frame's 16-bit fields.
[[nodiscard]] std::optional<std::vector<uint8_t>> join(std::span<const std::vector<uint8_t>> bands);

} // namespace platform::JpegBands
