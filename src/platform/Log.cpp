#include "platform/Log.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace platform::log {

namespace {

// SDL's own categories stay SDL's; ours start at its first free application number.
int sdlCategory(Category category) {
    return SDL_LOG_CATEGORY_CUSTOM + static_cast<int>(category);
}

const char* nameOf(Category category) {
    switch (category) {
    case Category::App:
        return "app";
    case Category::Store:
        return "store";
    case Category::Network:
        return "network";
    case Category::Sharing:
        return "sharing";
    case Category::Gallery:
        return "gallery";
    case Category::System:
        return "system";
    }
    return "app";
}

constexpr Category kAll[] = {Category::App,     Category::Store,   Category::Network,
                             Category::Sharing, Category::Gallery, Category::System};

// Warnings come from the UI thread and from the decoding workers alike.
std::mutex& saidLock() {
    static std::mutex lock;
    return lock;
}
std::set<std::pair<Category, std::string>>& said() {
    static std::set<std::pair<Category, std::string>> texts;
    return texts;
}

std::atomic<bool> prioritiesSet{false};
SDL_LogOutputFunction sdlOutput = nullptr;
void* sdlOutputData = nullptr;

// Our lines go to standard error as they are ("mimblet: store: ..."), the way a command-line
// program speaks; SDL's own messages keep SDL's output.
void output(void* data, int category, SDL_LogPriority priority, const char* message) {
    if (category >= SDL_LOG_CATEGORY_CUSTOM) {
        std::fprintf(stderr, "%s\n", message);
        return;
    }
    if (sdlOutput) sdlOutput(data, category, priority, message);
}

void ensurePriorities() {
    if (prioritiesSet) return;
    setVerbosity(Verbosity::Normal);
}

} // namespace

void setVerbosity(Verbosity verbosity) {
    if (!prioritiesSet.exchange(true)) {
        SDL_LogGetOutputFunction(&sdlOutput, &sdlOutputData);
        SDL_LogSetOutputFunction(output, sdlOutputData);
    }
    const SDL_LogPriority lowest =
        verbosity == Verbosity::Verbose ? SDL_LOG_PRIORITY_VERBOSE : SDL_LOG_PRIORITY_WARN;
    for (Category c : kAll)
        SDL_LogSetPriority(sdlCategory(c), lowest);
}

void warn(Category category, const std::string& text) {
    {
        std::lock_guard guard(saidLock());
        if (!said().emplace(category, text).second) return;
    }
    ensurePriorities();
    SDL_LogWarn(sdlCategory(category), "mimblet: %s: %s", nameOf(category), text.c_str());
}

void note(Category category, const std::string& text) {
    ensurePriorities();
    SDL_LogVerbose(sdlCategory(category), "mimblet: %s: %s", nameOf(category), text.c_str());
}

void forgetSaid() {
    std::lock_guard guard(saidLock());
    said().clear();
}

} // namespace platform::log
