/*
 * Converts between Audio's float samples and WAV files, holding the whole file in a string on the
 * way in and out. Writing puts a fixed 44-byte header before 16-bit samples; reading walks the
 * chunks until it meets the data. The put and get helpers move single bytes, lowest first, so the
 * layout does not depend on the machine's byte order.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace soundgen {
namespace {

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The cast to unsigned char keeps bytes above 127 from being sign-extended over the others. The
// caller must make sure that four bytes are there.
std::uint32_t get32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}

std::uint16_t get16(const std::string& in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

} // namespace

void writeWav16(const std::string& path, const Audio& audio) {
    const auto dataBytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own eight bytes: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<std::uint16_t>(audio.channels));
    put32(out, static_cast<std::uint32_t>(audio.sampleRate));
    // Bytes per second, then bytes per frame: 192000 and 4 for stereo at 48 kHz.
    put32(out, static_cast<std::uint32_t>(audio.sampleRate * audio.channels * 2));
    put16(out, static_cast<std::uint16_t>(audio.channels * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (float s : audio.samples) {
        // Clamping comes first, since a sample over full scale would otherwise wrap to the
        // opposite sign in 16 bits.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // A failed open also leaves the stream in a failed state, so it is caught here too.
    if (!file) throw std::runtime_error("cannot write " + path);
}

Audio readWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot open " + path);
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        throw std::runtime_error(path + " is not a WAV file");

    Audio audio;
    int format = 0;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= in.size();) {
        const std::string id = in.substr(at, 4);
        const std::size_t size = get32(in, at + 4);
        const std::size_t body = at + 8;
        // A chunk running past the end stops the search, except the data chunk, whose size is cut
        // below to the bytes present.
        if (body + size > in.size() && id != "data") break;
        if (id == "fmt " && size >= 16) {
            format = get16(in, body);
            audio.channels = get16(in, body + 2);
            audio.sampleRate = static_cast<int>(get32(in, body + 4));
            bits = get16(in, body + 14);
            // The sub-format identifier starts 24 bytes in, and its first two bytes hold the
            // ordinary format code.
            if (format == 0xFFFE && size >= 26)
                format = get16(in, body + 24); // extensible: sub-format
        } else if (id == "data") {
            const std::size_t bytes = std::min(size, in.size() - body);
            // Data met before any "fmt " chunk finds format still 0 and is refused.
            if (format == 1 && bits == 16) {
                audio.samples.resize(bytes / 2);
                // Dividing by 32768 maps the lowest value, -32768, to exactly -1.
                for (std::size_t i = 0; i < audio.samples.size(); ++i)
                    audio.samples[i] =
                        static_cast<std::int16_t>(get16(in, body + 2 * i)) / 32768.0f;
            } else if (format == 3 && bits == 32) {
                audio.samples.resize(bytes / 4);
                for (std::size_t i = 0; i < audio.samples.size(); ++i) {
                    // get32 settles the byte order, and the copy then takes the bits as a float
                    // without converting the number.
                    const std::uint32_t raw = get32(in, body + 4 * i);
                    std::memcpy(&audio.samples[i], &raw, 4);
                }
            } else {
                throw std::runtime_error(path + ": only 16-bit PCM and 32-bit float WAV are read");
            }
            return audio;
        }
        // Chunks are padded to an even length that their size does not count: one at 12 with 5
        // bytes is followed by one at 26.
        at = body + size + (size & 1);
    }
    throw std::runtime_error(path + " has no audio data");
}

} // namespace soundgen
