/*
 * Walks a path one name at a time from an open folder descriptor, so the kernel never gets a
 * joined path beneath the root. UniqueFd owns each descriptor on the way; openBeneath does the
 * walk, and openOrMakeFolders and readBeneath build on it. Failure shows as an invalid descriptor
 * or nullopt, not as a thrown error of their own.
 */
#include "SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mimbletserver {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

int UniqueFd::release() {
    int f = fd_;
    fd_ = -1;
    return f;
}

bool isSafeName(std::string_view name) {
    // The explicit length 2 keeps the NUL in the set; c_str() would end a name there, so the
    // opened name would differ from the checked one.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

UniqueFd openRoot(const std::filesystem::path& root) {
    return UniqueFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd openBeneath(int dir, std::span<const std::string> names, int flags, mode_t mode) {
    // A duplicate, so the caller can close the result and still use dir.
    if (names.empty()) return UniqueFd(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    for (const auto& n : names)
        if (!isSafeName(n)) {
            errno = EINVAL;
            return UniqueFd();
        }
    UniqueFd folder;
    int at = dir;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        // openat runs before the assignment closes the previous folder, which at still refers to.
        folder = UniqueFd(
            ::openat(at, names[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.ok()) return UniqueFd();
        at = folder.get();
    }
    return UniqueFd(::openat(at, names.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
}

UniqueFd openOrMakeFolders(int dir, std::span<const std::string> names) {
    UniqueFd folder(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    for (const auto& n : names) {
        if (!folder.ok()) break;
        if (!isSafeName(n)) {
            errno = EINVAL;
            return UniqueFd();
        }
        // mkdirat never follows a link in its last name: a link there gives EEXIST, and the
        // open below then refuses it.
        if (::mkdirat(folder.get(), n.c_str(), 0755) != 0 && errno != EEXIST) return UniqueFd();
        folder = openBeneath(folder.get(), std::span(&n, 1), O_RDONLY | O_DIRECTORY);
    }
    return folder;
}

std::optional<std::string> readBeneath(const std::filesystem::path& root,
                                       std::span<const std::string> names, std::size_t maxBytes) {
    UniqueFd base = openRoot(root);
    if (!base.ok() || names.empty()) return std::nullopt;
    // O_NONBLOCK, so that a FIFO planted in the tree is not waited on before fstat turns it
    // away; it changes nothing for a regular file.
    UniqueFd in = openBeneath(base.get(), names, O_RDONLY | O_NONBLOCK);
    struct stat st {};
    if (!in.ok() || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > maxBytes)
        return std::nullopt;
    // The size is fixed here: a file that shrinks meanwhile gives a zero read and nullopt, and
    // bytes added later are left out.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        ssize_t n = ::read(in.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    return bytes;
}

} // namespace mimbletserver
