// A photo kept as a favourite through the built binary, as a script plays it, and still
// there after a restart with the same data folder.

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

using nlohmann::json;

class FinishRun : public TempFolderTest {
  protected:
    // The "store" line the binary printed last for the script.
    json storeAfter(const std::string& script) {
        std::ofstream(dir_ / "script.txt") << script;
        const std::string cmd =
            "'" + std::string(MIMBLET_BINARY) + "' --headless --script - --data-dir '" +
            (dir_ / "data").string() + "' < '" + (dir_ / "script.txt").string() + "' > '" +
            (dir_ / "out.txt").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        std::ifstream out(dir_ / "out.txt"), err(dir_ / "err.txt");
        std::stringstream errors;
        errors << err.rdbuf();
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << errors.str();
        json store;
        for (std::string line; std::getline(out, line);) {
            json j = json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("store")) store = j["store"];
        }
        return store;
    }
};

TEST_F(FinishRun, AFavouriteTakenOnTheFinishScreenOutlivesARestart) {
    const json first =
        storeAfter("advance 1100\ntap btnStart\nadvance 700\ntap btnNext\nadvance 700\n"
                   "tap btnNext\nadvance 700\n"
                   "tap btnPnlPhoto\nadvance 100\ntap btnFavorite\nadvance 1100\nstore\n");
    ASSERT_TRUE(first.contains("Favourite1")) << first.dump();
    EXPECT_FALSE(first.contains("Favourite2"));
    EXPECT_EQ(first["Favourite1"]["type"], "text");
    // A screen-size JPEG as Base64 text.
    EXPECT_GT(first["Favourite1"]["length"].get<int>(), 10000);
    // The store holds the photo and the look of its cat under its own number, and nothing
    // else beside the settings.
    EXPECT_EQ(first["FavouriteLook1"]["type"], "text");
    for (const auto& [key, value] : first.items())
        EXPECT_TRUE(key == "Favourite1" || key == "FavouriteLook1" || key == "GameSound" ||
                    key == "GameSoundFx" || key == "DeviceIdentifier")
            << key;

    const json again = storeAfter("advance 1100\nstore\n");
    ASSERT_TRUE(again.contains("Favourite1")) << again.dump();
    EXPECT_EQ(again["Favourite1"], first["Favourite1"]);
    EXPECT_EQ(again["FavouriteLook1"], first["FavouriteLook1"]);
    EXPECT_EQ(again["GameSound"], first["GameSound"]);
}

} // namespace
