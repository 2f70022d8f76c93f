#pragma once

#include "platform/System.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct SystemOptions {
    std::string language; // the --lang option; empty takes the environment's language
    std::string appId;    // from the settings
    std::string dataDir;  // the --data-dir option; empty takes the desktop's app data folder
    // The --now option: the local time the game sees at start, the clock running on from it.
    std::optional<std::chrono::sys_seconds> startTime;
};

// The desktop around the game: addresses go to xdg-open and files to xdg-email (or, without
// a mail program, their folder to xdg-open). Both are started directly with an argument
// vector, never through a shell, so no address or file name can run a command.
class DesktopSystem : public System {
  public:
    explicit DesktopSystem(SystemOptions options);

    // Only http and https addresses are handed on; anything else is dropped.
    void openUrl(const std::string& url) override;
    void shareFile(const std::string& path, const std::string& title,
                   const std::string& text = {}) override;
    std::string language() const override { return language_; }
    std::string appId() const override { return appId_; }
    std::string dataDir() const override { return dataDir_; }
    std::chrono::sys_seconds localNow() const override;
    void exit() override { exited_ = true; }
    bool exited() const override { return exited_; }

    // The language of a locale name such as "de_DE.UTF-8" or "fil_PH.UTF-8", in lower case:
    // its leading two or three letters. "en" for the C locale, an empty name or anything
    // that does not start with a language code.
    static std::string languageOf(const std::string& locale);

  private:
    std::string language_;
    std::string appId_;
    std::string dataDir_;
    std::optional<std::chrono::sys_seconds> startTime_;
    std::chrono::steady_clock::time_point startedAt_;
    bool exited_ = false;
};

// The same system for runs without a person: addresses and files are written down for the
// driver to report instead of being handed to the desktop.
class RecordingSystem : public DesktopSystem {
  public:
    struct SharedFile {
        std::string path;
        std::string title;
        std::string text;
        bool operator==(const SharedFile&) const = default;
    };

    using DesktopSystem::DesktopSystem;

    void openUrl(const std::string& url) override { opened_.push_back(url); }
    void shareFile(const std::string& path, const std::string& title,
                   const std::string& text = {}) override {
        shared_.push_back({path, title, text});
    }
    // What was asked since the previous call, in order; the lists start afresh.
    std::vector<std::string> takeOpened();
    std::vector<SharedFile> takeShared();

  private:
    std::vector<std::string> opened_;
    std::vector<SharedFile> shared_;
};

} // namespace platform
