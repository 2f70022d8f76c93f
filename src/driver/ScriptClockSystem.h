#pragma once

#include "platform/DesktopSystem.h"

#include <functional>

// The system of a scripted run: addresses and shared files are recorded, and the local time
// moves with the game's clock instead of the wall clock, so a script that advances 60 000 ms
// sees the time one minute later, however fast it ran.
class ScriptClockSystem : public platform::RecordingSystem {
  public:
    // gameMs: the game's clock in milliseconds. The start time is the --now option, or the
    // real local time at construction.
    ScriptClockSystem(platform::SystemOptions options, std::function<double()> gameMs)
        : RecordingSystem(std::move(options)), start_(RecordingSystem::localNow()),
          gameMs_(std::move(gameMs)) {}

    std::chrono::sys_seconds localNow() const override {
        return start_ + std::chrono::seconds(static_cast<long long>(gameMs_() / 1000));
    }

  private:
    std::chrono::sys_seconds start_;
    std::function<double()> gameMs_;
};
