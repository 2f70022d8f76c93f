#pragma once

// Compressed copies of the files the server sends often and whole (the game's browser build):
// each is compressed once per content and kept, so a phone's first visit moves about half the
// bytes and the server does the work only when a file changes.

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace mimbletserver {

class GzipCache {
  public:
    // Whether an Accept-Encoding header takes gzip: named (or "*") without q=0.
    static bool accepted(std::string_view acceptEncoding);
    // The gzip file of `bytes`, at the best compression.
    static std::string compress(std::string_view bytes);

    // The hash the cache tells contents apart by (std::hash), also good for an ETag.
    static std::size_t hashOf(const std::string& bytes);

    // The gzip file of `bytes`, which are the contents of `name` now (`hash` their hashOf):
    // made on the first ask, and again only when the contents differ from those it was made
    // of. Safe from any thread. One copy is kept per name.
    std::shared_ptr<const std::string> compressed(const std::string& name, const std::string& bytes,
                                                  std::size_t hash);

  private:
    struct Kept {
        std::size_t size = 0;
        std::size_t hash = 0;
        std::shared_ptr<const std::string> gzip;
    };
    std::mutex mutex_;
    std::map<std::string, Kept> kept_;
};

} // namespace mimbletserver
