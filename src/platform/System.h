#pragma once

#include <chrono>
#include <string>

namespace platform {

// The device around the game: the browser, the share sheet, the language, the clock, the
// app's own folder, exit.
class System {
  public:
    virtual ~System() = default;
    virtual void openUrl(const std::string& url) = 0;
    // text goes with the file where the sheet takes words (a mail's body): what it shows.
    virtual void shareFile(const std::string& path, const std::string& title,
                           const std::string& text = {}) = 0;
    virtual std::string language() const = 0; // two-letter code, "en"
    virtual std::string appId() const = 0;
    virtual std::string dataDir() const = 0; // ends with '/'
    // Local wall-clock time (seconds since the epoch as if the local time were UTC): the
    // game only ever turns it into day, month, year and time of day.
    virtual std::chrono::sys_seconds localNow() const = 0;
    virtual void exit() = 0;
    virtual bool exited() const = 0;
};

} // namespace platform
