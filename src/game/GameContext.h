#pragma once

#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ui {
class Renderer;
class Scheduler;
class Stage;
class TextEngine;
} // namespace ui

namespace platform {
class Audio;
class BackgroundWork;
class HttpClient;
class ImageCodec;
class KeyValueStore;
class System;
} // namespace platform

// The platform pieces the game runs on, handed in by whoever starts it (the binary, or a
// test). None is owned here. The scheduler and stage belong to the Game, which fills them in.
struct GameContext {
    int width = 800;
    int height = 480;
    std::string assetDir; // ends with '/'
    platform::Settings settings;
    uint32_t seed = 0;

    ui::Renderer* renderer = nullptr;
    ui::TextEngine* text = nullptr;
    platform::Audio* audio = nullptr;
    platform::KeyValueStore* store = nullptr;
    platform::HttpClient* http = nullptr;
    platform::ImageCodec* codec = nullptr;
    platform::System* system = nullptr;
    platform::BackgroundWork* background = nullptr;
    // Bytes from the system's secure random source; it throws when the source cannot be
    // read. Empty: the platform's own.
    std::function<std::vector<uint8_t>(std::size_t)> secureRandom;

    ui::Scheduler* scheduler = nullptr;
    ui::Stage* stage = nullptr;
};
