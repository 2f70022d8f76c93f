// The driver's protocol on a game that runs on its own clock, as in the browser page.

#include "GameFixture.h"
#include "driver/LiveDriver.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LiveDriverTest : public GameFixture {};

TEST_F(LiveDriverTest, RunsTheLinesAndReturnsWhatTheyPrintedEachTimeAfresh) {
    openStore();
    startGame();
    LiveDriver live(*driver_, out_);
    const auto first = linesOf(live.run("# the home screen\nstate\n\nstore\n"));
    ASSERT_EQ(first.size(), 2u);
    const auto state = nlohmann::json::parse(first[0]);
    EXPECT_EQ(state.at("exited"), false);
    EXPECT_TRUE(state.at("views").is_array());
    EXPECT_TRUE(nlohmann::json::parse(first[1]).is_object());
    // The next call returns its own lines only.
    EXPECT_EQ(linesOf(live.run("state\n")).size(), 1u);
    EXPECT_EQ(live.run(""), "");
}

TEST_F(LiveDriverTest, RefusesTheScriptClockAndStopsAtTheFirstBadLine) {
    startGame();
    LiveDriver live(*driver_, out_);
    const struct {
        const char* lines;
        const char* error;
    } cases[] = {
        {"advance 100\nstate\n", "error: line 1: advance and settle need the script's clock"},
        {"state\nsettle 50\nstate\n", "error: line 2: advance and settle"},
        {"tap noSuchControl\nstate\n", "error: line 1: no control 'noSuchControl'"},
        {"fly away\nstate\n", "error: line 1:"},
    };
    for (const auto& c : cases) {
        const auto lines = linesOf(live.run(c.lines));
        ASSERT_FALSE(lines.empty()) << c.lines;
        EXPECT_EQ(lines.back().rfind(c.error, 0), 0u) << lines.back();
        // Nothing after the bad line ran: only a state line before it may be there.
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_EQ(lines[i].front(), '{') << c.lines;
        EXPECT_LE(lines.size(), 2u) << c.lines;
    }
}

} // namespace
