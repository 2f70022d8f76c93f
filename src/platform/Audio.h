#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Sound output. A sound is loaded once by file; play returns a channel handle that stop
// takes. Music (long, looped) is streamed, effects are decoded whole.
class Audio {
  public:
    enum class Kind { Effect, Music };
    using SoundId = int;
    using Channel = int64_t; // 0 is "no channel"

    virtual ~Audio() = default;
    virtual SoundId load(const std::string& path, Kind kind) = 0; // -1 when it cannot be read
    // Plays from startMs, repeated loops more times after the first (0 plays once).
    virtual Channel play(SoundId sound, double startMs, int loops) = 0;
    virtual void stop(Channel channel) = 0;
    virtual bool isPlaying(Channel channel) const = 0;
};

} // namespace platform
