#include "platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

namespace {

Mix_Chunk* asChunk(void* p) {
    return static_cast<Mix_Chunk*>(p);
}
Mix_Music* asMusic(void* p) {
    return static_cast<Mix_Music*>(p);
}

bool readable(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// Handles are numbered apart from the mixer's channel numbers: a channel number is reused by
// the next sound, while a handle names one playback only.
// The low bits of a handle hold the mixer channel (or kMusic), the rest a serial number.
constexpr int kChannelBits = 8;
constexpr int kMusic = (1 << kChannelBits) - 1;

} // namespace

SdlAudio::SdlAudio(Driver driver) {
    if (driver == Driver::Dummy) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    audioInit_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audioInit_) return;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) return;
    open_ = true;
    Mix_AllocateChannels(kMixingChannels);
    channelOwner_.assign(kMixingChannels, 0);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    frameBytes_ = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * channels);
    bytesPerMs_ = frequency * frameBytes_ / 1000;
}

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (Sound& s : sounds_) {
        for (auto& [ms, chunk] : s.offsets)
            Mix_FreeChunk(asChunk(chunk));
        if (!s.data) continue;
        if (s.kind == Kind::Music)
            Mix_FreeMusic(asMusic(s.data));
        else
            Mix_FreeChunk(asChunk(s.data));
    }
    if (open_) Mix_CloseAudio();
    if (audioInit_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

Audio::SoundId SdlAudio::load(const std::string& path, Kind kind) {
    Sound sound{kind, nullptr, {}};
    if (open_) {
        // The file is opened and closed here: the mixer's own loaders leak their file handle
        // when the file turns out not to be a sound.
        if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
            if (kind == Kind::Music) {
                sound.data = Mix_LoadMUS_RW(file, 1); // streamed: the music keeps the file
            } else {
                sound.data = Mix_LoadWAV_RW(file, 0);
                SDL_RWclose(file);
            }
        }
        if (!sound.data) return -1;
    } else if (!readable(path)) {
        return -1;
    }
    sounds_.push_back(std::move(sound));
    return SoundId(sounds_.size() - 1);
}

void* SdlAudio::chunkFrom(Sound& sound, double startMs) {
    Mix_Chunk* whole = asChunk(sound.data);
    if (startMs <= 0) return whole;
    // A later start is a chunk over the tail of the same decoded samples, made once per
    // offset; it shares the samples and frees only its own header.
    long offset = long(std::llround(startMs * bytesPerMs_ / 1.0));
    offset -= offset % frameBytes_;
    if (offset >= long(whole->alen)) return nullptr;
    auto it = sound.offsets.find(offset);
    if (it != sound.offsets.end()) return it->second;
    Mix_Chunk* tail = Mix_QuickLoad_RAW(whole->abuf + offset, Uint32(whole->alen - offset));
    if (!tail) return nullptr;
    sound.offsets[offset] = tail;
    return tail;
}

Audio::Channel SdlAudio::play(SoundId id, double startMs, int loops) {
    if (!open_ || id < 0 || size_t(id) >= sounds_.size()) return 0;
    Sound& sound = sounds_[size_t(id)];
    const Channel handle = nextHandle_++;
    if (sound.kind == Kind::Music) {
        // The mixer counts plays for music but repeats for effects; -1 is endless for both.
        // The largest loop count stands for "for ever" and must not overflow when counted.
        const int plays = loops < 0 || loops == std::numeric_limits<int>::max() ? -1 : loops + 1;
        if (Mix_PlayMusic(asMusic(sound.data), plays) != 0) return 0;
        if (startMs > 0) Mix_SetMusicPosition(startMs / 1000.0);
        musicHandle_ = (handle << kChannelBits) | kMusic;
        return musicHandle_;
    }
    Mix_Chunk* chunk = asChunk(chunkFrom(sound, startMs));
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loops < 0 ? -1 : loops);
    if (channel < 0 || channel >= int(channelOwner_.size())) return 0;
    channelOwner_[size_t(channel)] = handle;
    return (handle << kChannelBits) | channel;
}

void SdlAudio::stop(Channel handle) {
    if (!open_ || handle == 0) return;
    if (handle == musicHandle_) {
        Mix_HaltMusic();
        musicHandle_ = 0;
        return;
    }
    const int channel = int(handle & ((1 << kChannelBits) - 1));
    if (channel < int(channelOwner_.size()) &&
        channelOwner_[size_t(channel)] == handle >> kChannelBits)
        Mix_HaltChannel(channel);
}

bool SdlAudio::isPlaying(Channel handle) const {
    if (!open_ || handle == 0) return false;
    if (handle == musicHandle_) return Mix_PlayingMusic() != 0;
    const int channel = int(handle & ((1 << kChannelBits) - 1));
    return channel < int(channelOwner_.size()) &&
           channelOwner_[size_t(channel)] == handle >> kChannelBits && Mix_Playing(channel) != 0;
}

} // namespace platform
