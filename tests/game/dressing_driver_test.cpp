// The dressing screens driven through the built binary, as a script would: a chosen ear and
// a chosen tattoo end up where the manifest's anchors put them.

#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class DressingRun : public TempFolderTest {
  protected:
    // The state lines the binary printed for the script, or a failure with its errors.
    std::vector<json> run(const std::string& script, const std::string& options = "") {
        std::ofstream(dir_ / "script.txt") << script;
        const std::string cmd =
            "'" + std::string(MIMBLET_BINARY) + "' --headless --script - " + options +
            " --data-dir '" + dir_.string() + "' < '" + (dir_ / "script.txt").string() + "' > '" +
            (dir_ / "out.txt").string() + "' 2> '" + (dir_ / "err.txt").string() + "'";
        const int raw = std::system(cmd.c_str());
        std::ifstream out(dir_ / "out.txt"), err(dir_ / "err.txt");
        std::stringstream errors;
        errors << err.rdbuf();
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << errors.str();
        std::vector<json> states;
        for (std::string line; std::getline(out, line);) {
            json j = json::parse(line, nullptr, false);
            if (j.is_object() && j.contains("views")) states.push_back(j);
        }
        return states;
    }

    static json view(const json& state, const std::string& id) {
        for (const auto& v : state["views"])
            if (v["id"] == id) return v;
        return nullptr;
    }

    static json manifest() {
        std::ifstream in(fs::path(MIMBLET_BINARY).parent_path() / "assets" / "atlas.json");
        return json::parse(in);
    }
};

} // namespace

TEST_F(DressingRun, AChosenEarAndTattooSitAtTheirAnchors) {
    const auto states = run("advance 1100\ntap btnStart\nadvance 700\n"
                            "tap btnPnlEars\ntap pnlList#7\nstate\n"
                            "tap btnNext\nadvance 700\n"
                            "tap btnPnlTattoos\ntap pnlList#1\nstate\n");
    ASSERT_EQ(states.size(), 2u);
    const json regions = manifest()["regions"];

    const json ears = view(states[0], "ears");
    const json ear7 = regions["ear7"];
    EXPECT_EQ(ears["source"], "ear7");
    EXPECT_EQ(ears["x"], ear7["anchor"][0]);
    EXPECT_EQ(ears["y"], ear7["anchor"][1]);
    EXPECT_EQ(ears["w"], ear7["w"]);

    // Tattoo entry 1 is the first tattoo picture, moved by (-2, +18) and 6 narrower.
    const json tattoo = view(states[1], "tattoo");
    const json tattoo0 = regions["tattoo0"];
    EXPECT_EQ(tattoo["source"], "tattoo0");
    EXPECT_EQ(tattoo["x"], tattoo0["anchor"][0].get<double>() - 2);
    EXPECT_EQ(tattoo["y"], tattoo0["anchor"][1].get<double>() + 18);
    EXPECT_EQ(tattoo["w"], tattoo0["w"].get<double>() - 6);
    EXPECT_EQ(tattoo["h"], tattoo0["h"]);
    // The ear stays on across the move.
    EXPECT_EQ(view(states[1], "ears")["source"], "ear7");
}

// The binary's --seed decides the surprise looks: the same seed gives the same cats, with the
// long-pressed hat kept, and another seed gives others.
TEST_F(DressingRun, SurpriseLooksRepeatWithTheSeed) {
    const std::string script = "advance 1100\ntap btnStart\nadvance 700\ntap btnNext\nadvance 700\n"
                               "press btnPnlHats\nadvance 800\nrelease btnPnlHats\n"
                               "tap btnSurprise\nstate\ntap btnSurprise\nstate\n";
    auto looks = [&](int seed) {
        std::vector<std::string> seen;
        for (const json& state : run(script, "--seed " + std::to_string(seed))) {
            EXPECT_EQ(state["locks"], json::array({"btnPnlHats"}));
            for (const char* id : {"hat", "tattoo", "collar", "sunglasses", "shoes", "bgImage"})
                seen.push_back(view(state, id)["source"].dump());
        }
        return seen;
    };
    const auto first = looks(5);
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[0], first[6]) << "the locked hat stays";
    EXPECT_EQ(looks(5), first);
    EXPECT_NE(looks(6), first);
}
