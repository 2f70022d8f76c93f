/*
 * Decides from an Accept-Encoding header whether gzip may be sent, and turns file contents into
 * gzip copies kept in memory. The two halves are independent: accepted only reads its argument,
 * while compressed looks the name up under the mutex, compares size and hash with those of the
 * contents in hand, and calls compress on a miss. The caller passes the hash, which must be hashOf
 * of the same bytes, or a stale copy may be served.
 */
#include "GzipCache.h"

#include <zlib.h>

#include <cctype>
#include <functional>
#include <stdexcept>

namespace mimbletserver {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The weight of one coding's entry: its q parameter, 1 without one.
double weightOf(std::string_view params) {
    // The first q decides, so "level=1; q=0.5" gives 0.5. A value that stod cannot read counts as
    // 0, which refuses the coding.
    while (!params.empty()) {
        const auto semi = params.find(';');
        std::string_view param = trimmed(params.substr(0, semi));
        params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
        if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
            try {
                return std::stod(std::string(param.substr(2)));
            } catch (const std::exception&) {
                return 0;
            }
        }
    }
    return 1;
}

} // namespace

bool GzipCache::accepted(std::string_view header) {
    // For "gzip;q=0, *" gzipNamed is true and gzip stays false, so the answer is no although star
    // is true. An empty header leaves all three false and gives no as well.
    bool star = false, gzip = false, gzipNamed = false;
    while (!header.empty()) {
        const auto comma = header.find(',');
        std::string_view entry = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        const auto semi = entry.find(';');
        const std::string_view coding = trimmed(entry.substr(0, semi));
        const double weight = semi == std::string_view::npos ? 1 : weightOf(entry.substr(semi + 1));
        if (sameLetters(coding, "gzip") || sameLetters(coding, "x-gzip")) {
            gzipNamed = true;
            gzip = gzip || weight > 0;
        } else if (coding == "*") {
            star = weight > 0;
        }
    }
    // A coding named on its own decides; "*" speaks for those not named.
    return gzipNamed ? gzip : star;
}

std::string GzipCache::compress(std::string_view bytes) {
    z_stream z{};
    // 15 window bits, plus 16 for the gzip wrapper instead of zlib's.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib: cannot start compressing");
    // deflateBound allows for the worst case, so one deflate call with Z_FINISH can take all the
    // input and end the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Freed before the result is checked, so that the throw below does not leave zlib's state
    // behind.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib: compressing failed");
    return out;
}

std::size_t GzipCache::hashOf(const std::string& bytes) {
    return std::hash<std::string>{}(bytes);
}

std::shared_ptr<const std::string>
GzipCache::compressed(const std::string& name, const std::string& bytes, std::size_t hash) {
    {
        std::lock_guard lock(mutex_);
        auto found = kept_.find(name);
        if (found != kept_.end() && found->second.size == bytes.size() &&
            found->second.hash == hash)
            return found->second.gzip;
    }
    // Compressed outside the lock: another file's visitors need not wait for this one. Two
    // first visits at once may both compress it; the copies are the same.
    auto gzip = std::make_shared<const std::string>(compress(bytes));
    std::lock_guard lock(mutex_);
    // Replaces any copy of older contents; callers still holding that one keep it alive through
    // their shared_ptr.
    kept_[name] = Kept{bytes.size(), hash, gzip};
    return gzip;
}

} // namespace mimbletserver
