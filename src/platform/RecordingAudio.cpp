/*
 * Wraps an optional inner player and keeps a log of the sounds started, with their names, kinds
 * and times, so it also works silently when there is no inner player. Sound ids are indexes into
 * its own table, and channel handles are its own numbers, mapped to the inner channels for
 * stopping and asking.
 */
#include "platform/RecordingAudio.h"

#include <chrono>
#include <filesystem>

namespace platform {

RecordingAudio::RecordingAudio(std::unique_ptr<Audio> inner, std::function<double()> clock)
    : inner_(std::move(inner)), clock_(std::move(clock)) {
    if (!clock_) {
        const auto start = std::chrono::steady_clock::now();
        // The default clock counts milliseconds from construction.
        clock_ = [start] {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                             start)
                .count();
        };
    }
}

Audio::SoundId RecordingAudio::load(const std::string& path, Kind kind) {
    // The name defaults to the bare file name: "sounds/click.wav" is recorded as "click".
    return load(path, kind, std::filesystem::path(path).stem().string());
}

Audio::SoundId RecordingAudio::load(const std::string& path, Kind kind, const std::string& name) {
    SoundId inner = -1;
    if (inner_) {
        inner = inner_->load(path, kind);
        // Returning before the table grows means a failed load uses up no id.
        if (inner < 0) return -1;
    } else if (!std::filesystem::is_regular_file(path)) {
        return -1;
    }
    sounds_.push_back({name, kind, inner});
    return SoundId(sounds_.size() - 1);
}

Audio::Channel RecordingAudio::play(SoundId sound, double startMs, int loops) {
    if (sound < 0 || size_t(sound) >= sounds_.size()) return 0;
    const Sound& s = sounds_[size_t(sound)];
    // Logged before the inner player is asked, so a start it refuses is still recorded.
    plays_.push_back({s.name, s.kind, clock_()});
    const Channel inner = inner_ ? inner_->play(s.inner, startMs, loops) : 0;
    const Channel handle = next_++;
    // A new music replaces the old one, as in the mixer.
    if (s.kind == Kind::Music) {
        if (music_) channels_.erase(music_);
        music_ = handle;
    }
    // Effects that are over are forgotten now and then, so a long run keeps a short table.
    if (channels_.size() > 64)
        std::erase_if(channels_, [this](const auto& c) { return !isPlaying(c.first); });
    // Music is entered even without an inner channel, because musicName() looks its handle up with
    // at().
    if (s.kind == Kind::Music || inner) channels_[handle] = {sound, inner};
    return handle;
}

void RecordingAudio::stop(Channel channel) {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return;
    if (inner_ && it->second.inner) inner_->stop(it->second.inner);
    if (channel == music_) music_ = 0;
    channels_.erase(it);
}

bool RecordingAudio::isPlaying(Channel channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end()) return false;
    // Music counts as playing until stopped or replaced, which also keeps the clean-up in play()
    // from dropping its entry.
    if (channel == music_) return true;
    return inner_ && it->second.inner && inner_->isPlaying(it->second.inner);
}

std::vector<std::string> RecordingAudio::takeStartedEffects() {
    std::vector<std::string> names;
    // The mark moves past music too, so each effect is returned once.
    for (; taken_ < plays_.size(); ++taken_)
        if (plays_[taken_].kind == Kind::Effect) names.push_back(plays_[taken_].name);
    return names;
}

std::string RecordingAudio::musicName() const {
    if (!music_) return {};
    return sounds_[size_t(channels_.at(music_).sound)].name;
}

} // namespace platform
