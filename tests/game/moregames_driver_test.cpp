// The more-games page in the built game, played by the driver against the companion server:
// opened from home, its tiles in the state line, a tile's link opened, closed again.
#include "LoopbackServer.h"
#include "TempFolder.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build tree holds the game, the companion server and its sample data side by side.
fs::path buildDir() {
    return fs::path(MIMBLET_BINARY).parent_path();
}

// A copy of the sample feed and icons for one test's server.
const fs::path& withSampleData(const fs::path& data) {
    fs::create_directories(data);
    fs::copy(buildDir() / "server-data", data, fs::copy_options::recursive);
    return data;
}

// mimblet-server on a free loopback port over a copy of the sample data.
struct CompanionServer : LoopbackServer {
    explicit CompanionServer(const fs::path& data)
        : LoopbackServer(withSampleData(data), "MB7K2Q9XA") {}
};

class MoreGamesDriverRun : public TempFolderTest {
  protected:
    // Runs the game headless on the script at the given size; returns the state lines.
    std::vector<nlohmann::json> run(const std::string& script, const std::string& size, int port,
                                    const std::string& lang = "en") {
        std::ofstream(dir_ / "mimblet.toml")
            << "xml_path = \"http://127.0.0.1:" << port << "/moregames/componenta.xml\"\n"
            << "parental_gate = false\n";
        std::ofstream(dir_ / "script.txt") << script;
        const std::string cmd = "'" + std::string(MIMBLET_BINARY) + "' --headless --script '" +
                                (dir_ / "script.txt").string() + "' --config '" +
                                (dir_ / "mimblet.toml").string() + "' --data-dir '" +
                                (dir_ / "data").string() + "' --size " + size + " --lang " + lang;
        fs::create_directories(dir_ / "data");
        std::vector<nlohmann::json> states;
        FILE* out = ::popen(cmd.c_str(), "r");
        if (!out) return states;
        std::string line;
        for (int c; (c = std::fgetc(out)) != EOF;) {
            if (c != '\n') {
                line.push_back(char(c));
                continue;
            }
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.contains("moreGames")) states.push_back(j);
            if (!j.is_discarded() && j.contains("exited")) exited_ = true;
            line.clear();
        }
        status_ = ::pclose(out);
        return states;
    }
    int status_ = -1;
    bool exited_ = false;
};

TEST_F(MoreGamesDriverRun, OpenPageTileAndCloseFromHome) {
    CompanionServer server(dir_ / "server");
    ASSERT_GT(server.port(), 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    const auto states = run("advance 1100\n"
                            "state\n"
                            "tap btnMoregames\n"
                            "settle 8000\n"
                            "advance 1000\n"
                            "state\n"
                            "screenshot " +
                                (dir_ / "page.png").string() +
                                "\n"
                                "tap tile#0\n"
                                "state\n"
                                "tap btnRight\n"
                                "advance 1000\n"
                                "state\n"
                                "tap btnClose\n"
                                "state\n",
                            "800x480", server.port());
    EXPECT_EQ(WEXITSTATUS(status_), 0);
    ASSERT_EQ(states.size(), 5u);

    EXPECT_TRUE(states[0]["moreGames"].is_null());

    const auto& open = states[1]["moreGames"];
    ASSERT_TRUE(open.is_object());
    EXPECT_EQ(open["loading"], false);
    EXPECT_EQ(open["error"], false);
    EXPECT_EQ(open["language"], "en");
    EXPECT_EQ(open["title"], "Our newest games");
    EXPECT_EQ(open["pageDisp"], 1);
    EXPECT_EQ(open["currBG"], 1);
    EXPECT_EQ(open["scroll"], 0);
    EXPECT_EQ(open["dots"], open["totalPages"]);
    EXPECT_EQ(open["bgsArr"].size(), open["totalPages"].get<std::size_t>());
    ASSERT_GT(open["tiles"].size(), 8u);
    const auto& first = open["tiles"][0];
    EXPECT_EQ(first["title"], "Wobblefish Bay");
    EXPECT_EQ(first["x"], 14);
    EXPECT_EQ(first["y"], 14);
    EXPECT_EQ(first["icon"], "loaded");
    // The running game is listed in the sample feed and left out.
    for (const auto& tile : open["tiles"])
        EXPECT_NE(tile["title"], "Mimblet");
    // The home screen stays underneath: the game is still on page 0.
    EXPECT_TRUE(fs::exists(dir_ / "page.png"));

    EXPECT_EQ(states[2]["opened"],
              nlohmann::json::array({base + "/moregames/game.html?id=wobblefish-bay"}));
    EXPECT_TRUE(states[2]["moreGames"].is_object());

    EXPECT_EQ(states[3]["moreGames"]["pageDisp"], 2);
    EXPECT_EQ(states[3]["moreGames"]["scroll"], 534);

    EXPECT_TRUE(states[4]["moreGames"].is_null());
}

} // namespace

namespace {

// With the page shown the game is still on the home screen, so Back leaves the game; and a
// feed address with no server behind it ends in the error label, not in a wait.
TEST_F(MoreGamesDriverRun, BackOverThePageActsAsOnHomeAndNoServerShowsTheError) {
    const auto states = run("advance 1100\n"
                            "tap btnMoregames\n"
                            "settle 8000\n"
                            "state\n"
                            "tap btnRight\n"
                            "state\n"
                            "key back\n",
                            "1024x768", 1);
    EXPECT_EQ(WEXITSTATUS(status_), 0);
    ASSERT_EQ(states.size(), 2u);
    for (const auto& s : states) {
        const auto& page = s["moreGames"];
        ASSERT_TRUE(page.is_object());
        EXPECT_EQ(page["error"], true);
        EXPECT_EQ(page["loading"], true);
        EXPECT_EQ(page["pageDisp"], 1);
        EXPECT_TRUE(page["tiles"].empty());
    }
    EXPECT_TRUE(exited_);
}

// The language given on the command line is the one the page looks for in the feed, two
// letters or three, without its region.
TEST_F(MoreGamesDriverRun, TheLanguageOptionIsThePagesLanguage) {
    const struct {
        const char* option;
        const char* language;
    } cases[] = {{"fil", "fil"}, {"haw_US", "haw"}, {"pt_BR", "pt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto states = run("advance 1100\n"
                                "tap btnMoregames\n"
                                "settle 8000\n"
                                "state\n"
                                "quit\n",
                                "800x480", 1, c.option);
        EXPECT_EQ(WEXITSTATUS(status_), 0);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["moreGames"]["language"], c.language);
    }
}

} // namespace
