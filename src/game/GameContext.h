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

// What a run of the game starts from: its size, its files, its settings and its seed.
struct GameOptions {
    int width = 800;
    int height = 480;
    std::string assetDir; // ends with '/'
    platform::Settings settings;
    uint32_t seed = 0;
    // Bytes from the system's secure random source; it throws when the source cannot be
    // read. Empty: the platform's own.
    std::function<std::vector<uint8_t>(std::size_t)> secureRandom;
};

// The platform pieces the game runs on, handed in by whoever starts it (the binary, or a
// test). Each one exists for the game's whole life; none is owned here.
struct GameServices {
    ui::Renderer& renderer;
    ui::TextEngine& text;
    platform::Audio& audio;
    platform::KeyValueStore& store;
    platform::HttpClient& http;
    platform::ImageCodec& codec;
    platform::System& system;
    platform::BackgroundWork& background;
};

// What each screen and pop-up is made with: the options, the services, and the scheduler
// and stage that belong to the Game.
struct GameContext : GameOptions, GameServices {
    ui::Scheduler& scheduler;
    ui::Stage& stage;
};
