#include "FolderPhotoStore.h"

#include "SafeFiles.h"
#include "Validation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace mimbletserver {

namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

  private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool namesOk(std::string_view identifier, std::string_view name) {
    return isIdentifier(identifier) && isPhotoName(name);
}

// Opens the identifier's folder beneath the data folder, the uploads folder and the device's
// folder each without following a symbolic link, so nothing planted in the tree can redirect
// a read or a write elsewhere.
int openFolder(const std::filesystem::path& uploads, std::string_view identifier, bool create) {
    const std::filesystem::path parent = uploads.parent_path();
    UniqueFd data = openRoot(parent.empty() ? std::filesystem::path(".") : parent);
    if (!data.ok()) return -1;
    const std::string names[] = {uploads.filename().string(), std::string(identifier)};
    if (create) return openOrMakeFolders(data.get(), names).release();
    return openBeneath(data.get(), names, O_RDONLY | O_DIRECTORY).release();
}

} // namespace

FolderPhotoStore::FolderPhotoStore(std::filesystem::path uploadsDir) : dir_(std::move(uploadsDir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (!std::filesystem::is_directory(dir_))
        throw std::runtime_error("cannot create the uploads folder " + dir_.string());
}

PhotoStore::Result FolderPhotoStore::publish(std::string_view identifier, std::string_view name,
                                             std::string_view bytes) const {
    if (!namesOk(identifier, name)) return Result::BadName;
    Fd folder(openFolder(dir_, identifier, true));
    if (!folder.ok()) return Result::WriteFailed;
    std::string finalName(name);
    // Most repeated names are turned away here, before a whole photo is written and flushed
    // for nothing; the link below settles the race between two uploads of one name.
    struct stat st {};
    if (::fstatat(folder.get(), finalName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return Result::AlreadyPublished;

    // A hidden name that no request can ask for (names of photos never start with a dot),
    // unique per write so that two uploads of the same name never share a temporary file.
    static std::atomic<unsigned long> counter{0};
    std::string tmp = "." + std::string(name) + ".tmp." + std::to_string(::getpid()) + "." +
                      std::to_string(counter.fetch_add(1));
    Fd out(::openat(folder.get(), tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644));
    if (!out.ok()) return Result::WriteFailed;
    bool ok = writeAll(out.get(), bytes) && ::fsync(out.get()) == 0;
    ok = ::close(out.release()) == 0 && ok;
    // A hard link, unlike a rename, never replaces what is already under the name.
    const bool linked =
        ok && ::linkat(folder.get(), tmp.c_str(), folder.get(), finalName.c_str(), 0) == 0;
    const bool taken = ok && !linked && errno == EEXIST;
    ::unlinkat(folder.get(), tmp.c_str(), 0);
    if (taken) return Result::AlreadyPublished;
    if (!linked) return Result::WriteFailed;
    // The new name is made durable by flushing the folder.
    ::fsync(folder.get());
    return Result::Published;
}

std::optional<std::string> FolderPhotoStore::read(std::string_view identifier,
                                                  std::string_view name,
                                                  std::size_t maxBytes) const {
    if (!namesOk(identifier, name)) return std::nullopt;
    // Read as every other file is, beneath the data folder one name at a time.
    const std::filesystem::path parent = dir_.parent_path();
    const std::string names[] = {dir_.filename().string(), std::string(identifier),
                                 std::string(name)};
    return readBeneath(parent.empty() ? std::filesystem::path(".") : parent, names, maxBytes);
}

bool FolderPhotoStore::exists(std::string_view identifier, std::string_view name) const {
    if (!namesOk(identifier, name)) return false;
    Fd folder(openFolder(dir_, identifier, false));
    if (!folder.ok()) return false;
    std::string file(name);
    struct stat st {};
    return ::fstatat(folder.get(), file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

} // namespace mimbletserver
