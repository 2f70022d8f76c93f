#pragma once

// Opening files beneath a folder without ever following a symbolic link: each folder on the
// way is opened relative to the one before it with O_NOFOLLOW, so a link planted anywhere in
// the tree (to a file or to a folder) makes the open fail instead of leading outside. The
// names passed here have already passed the request whitelists; they are checked again so
// that no caller can climb out with "..", "." or a slash.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace mimbletserver {

// A file descriptor, closed when it goes out of scope.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release();

  private:
    int fd_;
};

// True for a name that stays in its folder: not empty, not "." or "..", no slash, no NUL.
bool isSafeName(std::string_view name);

// Opens the folder `root` itself. A link in `root` is followed: the operator chose that path.
UniqueFd openRoot(const std::filesystem::path& root);

// Opens `names` one after the other beneath the folder `dir`: every name but the last as a
// folder, the last with `flags` (O_NOFOLLOW and O_CLOEXEC are always added; with O_CREAT,
// `mode` applies). With an empty list, opens `dir` again. Fails (an invalid descriptor, errno
// set) on a symbolic link at any step and on any name that is not isSafeName.
UniqueFd openBeneath(int dir, std::span<const std::string> names, int flags, mode_t mode = 0);

// The folder `names` beneath `dir`, creating each missing one on the way with mode 0755.
UniqueFd openOrMakeFolders(int dir, std::span<const std::string> names);

// The whole of a regular file beneath `root`, or nothing when it is missing, reached through a
// link, not a regular file (a folder, a FIFO, a device: none of them is waited on) or larger
// than maxBytes.
std::optional<std::string> readBeneath(const std::filesystem::path& root,
                                       std::span<const std::string> names, std::size_t maxBytes);

} // namespace mimbletserver
