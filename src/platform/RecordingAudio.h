#pragma once

#include "platform/Audio.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An Audio that remembers what it was asked to play, for the headless driver and the tests,
// and hands every call on to an inner Audio when it has one. A sound is known by its name:
// given to load, or else the file name without folder and extension ("SND_START" for
// sounds/SND_START.ogg).
class RecordingAudio : public Audio {
  public:
    struct Play {
        std::string name;
        Kind kind = Kind::Effect;
        double atMs = 0; // on the clock given to the constructor
    };

    // clock: the time to stamp plays with, in ms (the game's clock); by default the real time
    // since construction.
    explicit RecordingAudio(std::unique_ptr<Audio> inner = nullptr,
                            std::function<double()> clock = {});

    SoundId load(const std::string& path, Kind kind) override;
    SoundId load(const std::string& path, Kind kind, const std::string& name);
    Channel play(SoundId sound, double startMs, int loops) override;
    void stop(Channel channel) override;
    bool isPlaying(Channel channel) const override;

    // Every play since construction, in order.
    const std::vector<Play>& plays() const { return plays_; }
    // The names of the effects started since the previous call, in order.
    std::vector<std::string> takeStartedEffects();
    // Whether a music was started and has not been stopped since.
    bool musicPlaying() const { return music_ != 0; }
    // The name of the playing music, empty when none.
    std::string musicName() const;

  private:
    struct Sound {
        std::string name;
        Kind kind;
        SoundId inner;
    };
    struct Playing {
        SoundId sound;
        Channel inner;
    };

    std::unique_ptr<Audio> inner_;
    std::function<double()> clock_;
    std::vector<Sound> sounds_;
    std::map<Channel, Playing> channels_;
    std::vector<Play> plays_;
    size_t taken_ = 0; // plays_ before this index were already reported
    Channel next_ = 1;
    Channel music_ = 0;
};

} // namespace platform
