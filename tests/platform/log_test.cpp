// The game's log: what is said at each verbosity, and that a warning is said only once.

#include "platform/Log.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> lines;

// Any priority other than WARN is marked "V ", so a line's first letter tells a warning from
// everything else. SDL's user data and category are ignored because the text already carries the
// category.
void capture(void*, int, SDL_LogPriority priority, const char* message) {
    lines.push_back(std::string(SDL_LOG_PRIORITY_WARN == priority ? "W " : "V ") + message);
}

class Log : public ::testing::Test {
  protected:
    void SetUp() override {
        // The log puts its own output in place on first use; the capture goes over it.
        platform::log::setVerbosity(platform::log::Verbosity::Normal);
        // The function and its data are fetched before the capture replaces them, since TearDown
        // must put the same pair back.
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        SDL_LogSetOutputFunction(capture, nullptr);
        lines.clear();
        platform::log::forgetSaid();
    }
    void TearDown() override {
        SDL_LogSetOutputFunction(previous_, previousData_);
        platform::log::setVerbosity(platform::log::Verbosity::Normal);
    }
    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
};

TEST_F(Log, AWarningIsSaidOnceWithItsCategoryAndNotesOnlyWhenVerbose) {
    using namespace platform::log;
    setVerbosity(Verbosity::Normal);
    warn(Category::Network, "the feed did not load: timed out");
    warn(Category::Network, "the feed did not load: timed out");
    warn(Category::Store, "the feed did not load: timed out"); // another category: said too
    warn(Category::Network, "the feed did not load: HTTP 404");
    note(Category::App, "hidden");
    // Five calls leave three lines: the second repeats the first, and the note is not shown at
    // Normal. Comparing the whole vector also fails on a line too many or out of order.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "W mimblet: network: the feed did not load: timed out",
                         "W mimblet: store: the feed did not load: timed out",
                         "W mimblet: network: the feed did not load: HTTP 404",
                     }));

    lines.clear();
    setVerbosity(Verbosity::Verbose);
    // The same note twice must give two lines, because the once-only rule holds for warnings and
    // not for notes.
    note(Category::Gallery, "decoding 3 favourites");
    note(Category::Gallery, "decoding 3 favourites");
    EXPECT_EQ(lines, (std::vector<std::string>{"V mimblet: gallery: decoding 3 favourites",
                                               "V mimblet: gallery: decoding 3 favourites"}));
}

} // namespace
