#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the player (or a test) asked for on the command line.
struct CommandLine {
    int width = 800;
    int height = 480;
    float scale = 0;     // device pixels per logical pixel; 0: the window's own
    std::string dataDir; // empty: the platform's app data folder
    std::string config;  // empty: MIMBLET_CONFIG or only the shipped file
    std::string lang;    // empty: the desktop's language
    std::optional<std::chrono::sys_seconds> now; // the local time at start, as if it were UTC
    std::optional<uint32_t> seed;
    bool headless = false;
    std::string script;   // a file, or "-" for standard input
    std::string assets;   // empty: assets/ beside the executable, else the installed ones
    bool verbose = false; // also say the detail of what the game does, not only warnings
};

// The outcome of parsing: either options to run with, or a status to exit with at once
// (0 after --help or --version, 2 after a bad option, with the message already printed).
struct ParseResult {
    std::optional<CommandLine> options;
    int exitStatus = 0;
};

[[nodiscard]] ParseResult parseCommandLine(int argc, char** argv);
