#pragma once

#include <string>

namespace platform {

// Claims the game's data folder for one running copy of the game. The store keeps its keys
// in memory and picks the next favourite's number from them, so two copies on one folder
// would each store their photo under the same number and one would be lost. The claim is
// an advisory lock on a file in the folder; it ends with the process, however it ends.
class DataFolderLock {
  public:
    enum class State {
        Held,          // this copy has the folder
        HeldElsewhere, // another copy has it
        Unavailable,   // the folder cannot hold the lock file; nothing else will work there either
    };

    // Takes the lock `name`.lock in `dir`, creating the folder when needed.
    DataFolderLock(const std::string& dir, const std::string& name);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return state_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace platform
