#pragma once

#include "platform/Audio.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// Audio over SDL_mixer: effects decoded whole when loaded, music streamed from its file (only
// one music plays at a time, as in the mixer). When the device cannot be opened the object
// stays silent but keeps working: sounds still load from readable files, play returns no
// channel, nothing is ever playing.
class SdlAudio : public Audio {
  public:
    enum class Driver { Default, Dummy }; // Dummy: SDL's silent driver, for runs without a person

    explicit SdlAudio(Driver driver = Driver::Default);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    SoundId load(const std::string& path, Kind kind) override;
    Channel play(SoundId sound, double startMs, int loops) override;
    void stop(Channel channel) override;
    bool isPlaying(Channel channel) const override;

    bool silent() const { return !open_; }

    static constexpr int kMixingChannels = 16;

  private:
    struct Sound {
        Kind kind = Kind::Effect;
        void* data = nullptr;          // Mix_Chunk or Mix_Music; null when silent
        std::map<long, void*> offsets; // chunks that start later into the same samples
    };
    void* chunkFrom(Sound& sound, double startMs);

    bool open_ = false;
    bool audioInit_ = false;
    int bytesPerMs_ = 0; // at the device's format, for starting an effect part-way in
    int frameBytes_ = 4;
    std::vector<Sound> sounds_;
    std::vector<Channel> channelOwner_; // the handle that last started each mixer channel
    Channel nextHandle_ = 1;
    Channel musicHandle_ = 0;
};

} // namespace platform
