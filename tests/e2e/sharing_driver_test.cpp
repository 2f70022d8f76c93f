// The whole game, run headless from a script by its built binary, shares a photo through the
// companion server on a loopback port.

#include "LoopbackServer.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SharingThroughTheDriver : public TempFolderTest {
  protected:
    // Runs the binary on the script with the settings file pointing at base; gives the
    // state lines it printed.
    std::vector<json> play(const std::string& base, const std::string& script) {
        const fs::path settings = dir_ / "mimblet-e2e.toml";
        std::ofstream(settings) << "api_key = \"MB7K2Q9XA\"\n"
                                << "upload_url = \"" << base << "/ios/mimblet/upload.php\"\n"
                                << "uploads_folder = \"" << base << "/ios/mimblet/uploads/\"\n"
                                << "share_page_url = \"" << base << "/sharer.php\"\n"
                                << "site_url = \"" << base << "/\"\n"
                                << "parental_gate = false\n";
        std::ofstream(dir_ / "script.txt") << script;
        fs::create_directories(dir_ / "app");
        const std::string cmd = "'" + std::string(MIMBLET_BINARY) + "' --headless --script '" +
                                (dir_ / "script.txt").string() + "' --config '" +
                                settings.string() + "' --data-dir '" + (dir_ / "app").string() +
                                "' --now 2013-03-05T09:07:00 > '" + (dir_ / "out.txt").string() +
                                "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << slurp(dir_ / "err.txt");
        std::vector<json> states;
        std::istringstream out(slurp(dir_ / "out.txt"));
        for (std::string line; std::getline(out, line);)
            if (!line.empty()) states.push_back(json::parse(line));
        return states;
    }
};

// To the finish screen, a photo, and the panel's Facebook button: its action runs at 4.2 s of
// game time, 09:07:04 by the game's clock.
const char* kToFacebook = "advance 1100\ntap btnStart\nadvance 700\n"
                          "tap btnNext\nadvance 700\ntap btnNext\nadvance 700\n"
                          "tap btnPnlPhoto\ntap btnFacebook\nadvance 1000\nsettle 5000\nstate\n";

TEST_F(SharingThroughTheDriver, FacebookOpensTheSharePageOfTheUploadedPhoto) {
    LoopbackServer server(dir_ / "server-data", "MB7K2Q9XA");
    ASSERT_GT(server.port(), 0);
    const auto states =
        play(server.base(), std::string(kToFacebook) + "tap btnFacebook\nadvance 1000\nstate\n");
    ASSERT_EQ(states.size(), 2u);

    const std::string id = states[0]["globals"]["IDENTIFIER"];
    ASSERT_EQ(id.size(), 64u);
    const std::string page =
        server.base() + "/sharer.php?s=100&p[title]=Mimblet&p[summary]=&p[url]=" + server.base() +
        "/&p[images][0]=" + server.base() + "/ios/mimblet/uploads/" + id + "/201335974.jpg";
    EXPECT_EQ(states[0]["opened"], json::array({page}));
    // The second press opens the same page without a second upload.
    EXPECT_EQ(states[1]["opened"], json::array({page}));
    EXPECT_EQ(server.logged("POST /ios/mimblet/upload.php 200 ", 1), 1);

    // What was published is a whole JPEG of the photo.
    const std::string photo = slurp(server.data() / "uploads" / id / "201335974.jpg");
    ASSERT_GT(photo.size(), 1000u);
    EXPECT_EQ(photo.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(photo.substr(photo.size() - 2), "\xFF\xD9");
}

TEST_F(SharingThroughTheDriver, MailHandsTheSameFileOnTwice) {
    const auto states =
        play("http://127.0.0.1:9", "advance 1100\ntap btnStart\nadvance 700\n"
                                   "tap btnNext\nadvance 700\ntap btnNext\nadvance 700\n"
                                   "tap btnPnlPhoto\ntap btnMail\nadvance 1000\nstate\n"
                                   "tap btnMail\nadvance 1000\nstate\n");
    ASSERT_EQ(states.size(), 2u);
    // The default look in its first scene, without a bubble, in words beside the file.
    const json shared = {{"path", (dir_ / "app" / "201335974.jpg").string()},
                         {"title", "Mimblet"},
                         {"text",
                          "A ginger cat with pointed ears, big green eyes, a smile and a curved "
                          "tail, in a cosy room."}};
    EXPECT_EQ(states[0]["shared"], json::array({shared}));
    EXPECT_EQ(states[1]["shared"], json::array({shared}));
    const std::string file = slurp(dir_ / "app" / "201335974.jpg");
    ASSERT_GT(file.size(), 1000u);
    EXPECT_EQ(file.substr(0, 3), "\xFF\xD8\xFF");
}

} // namespace
