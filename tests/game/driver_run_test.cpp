// Whole runs of the built binary on the dummy drivers, as a script or a person at a shell
// would start it.

#include "TempFolder.h"
#include "platform/Crypto.h"
#include "platform/Settings.h"
#include "platform/SqliteStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct RunResult {
    // Stays -1 for a run that did not end by exiting, a value that none of the expected statuses
    // 0, 1 and 2 can match.
    int status = -1;
    std::string out;
    std::string err;

    // Parses the output afresh on each call. Every non-empty line has to be JSON: anything else
    // makes parse throw, which fails the calling test, so stray text on standard output does not
    // go unnoticed.
    std::vector<json> lines() const {
        std::vector<json> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) result.push_back(json::parse(line));
        return result;
    }
    // The first line that holds a "views" key: a state line.
    json firstState() const {
        for (auto& l : lines())
            if (l.contains("views")) return l;
        // Null when the run printed no state line, for instance because it stopped early. Callers
        // can check is_object() first and print the raw output, which says more than a failed
        // lookup.
        return nullptr;
    }
    // State lines in the order they were printed, so states()[1] belongs to the second state
    // command of the script whatever other lines stand between them.
    std::vector<json> states() const {
        std::vector<json> s;
        for (auto& l : lines())
            if (l.contains("views")) s.push_back(l);
        return s;
    }
};

// A file that cannot be opened gives an empty string and no error. The loop that waits for the
// first copy's output and the PNG size check both rely on that. Binary mode keeps the bytes of a
// picture as they are.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Returns a pointer into the given state, which must outlive it, so keep the state in a variable
// and do not pass a temporary. Null means no view has that id. When several views share an id, as
// the previous buttons of two screens do, the first one listed is returned.
const json* findView(const json& state, const std::string& id) {
    for (const auto& v : state["views"])
        if (v["id"] == id) return &v;
    return nullptr;
}

class BinaryRun : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Made up front so that a test can put a store in it before the game first starts. All
        // runs of one test share the folder, so a later run sees what an earlier one saved.
        fs::create_directories(dir_ / "data");
    }

    // Runs the binary with the script on standard input and a data folder of this test.
    RunResult run(const std::string& script, const std::string& args = "--headless --script -",
                  const std::string& env = "") {
        // The args given here replace the default ones and are not added to them: a test that
        // wants the script read from standard input has to repeat --headless --script - along with
        // its own options. The data folder is appended in every case.
        return runBinary(MIMBLET_BINARY, script,
                         args + " --data-dir '" + (dir_ / "data").string() + "'", env);
    }

    // Runs a binary with exactly these arguments.
    RunResult runBinary(const fs::path& binary, const std::string& script, const std::string& args,
                        const std::string& env = "") {
        // The unnamed stream is destroyed at the end of this statement, which writes the script
        // out and closes the file before the shell opens it as standard input.
        std::ofstream(dir_ / "script.txt") << script;
        // The env text stands before the program name, where the shell reads NAME=value as a
        // variable for this one command. The args go in unquoted so that they split into separate
        // options, which is why callers quote the paths inside them.
        std::string cmd = env + " '" + binary.string() + "' " + args + " < '" +
                          (dir_ / "script.txt").string() + "' > '" + (dir_ / "out.txt").string() +
                          "' 2> '" + (dir_ / "err.txt").string() + "'";
        int raw = std::system(cmd.c_str());
        RunResult r;
        // system() returns a wait status and not the exit code. On Linux an exit with 2 comes back
        // as 512, and WEXITSTATUS turns it into 2 again.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(dir_ / "out.txt");
        r.err = slurp(dir_ / "err.txt");
        return r;
    }
};

} // namespace

TEST_F(BinaryRun, StateAndScreenshotAfterTheSplash) {
    std::string shot = (dir_ / "shot.png").string();
    RunResult r = run("advance 1200\nstate\nscreenshot " + shot + "\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"page\":0"), std::string::npos) << r.out;
    json s = r.firstState();
    ASSERT_TRUE(s.is_object()) << r.out;
    EXPECT_EQ(s["exited"], false);
    EXPECT_EQ(s["globals"]["CURRENT_PAGE"], 0);
    EXPECT_EQ(s["globals"]["GAME_WIDTH"], 800);
    EXPECT_EQ(s["globals"]["GAME_HEIGHT"], 480);
    EXPECT_EQ(s["globals"]["DSPTEXT_TEXT"], "[type here...]");
    EXPECT_EQ(s["globals"]["COLOR_FILTERS"].size(), 20u);
    EXPECT_TRUE(s["globals"]["DSPTEXT_BUBBLE"].is_null() ||
                s["globals"]["DSPTEXT_BUBBLE"].is_string());
    for (const char* key : {"music", "sounds", "timer", "opened", "shared", "views"})
        EXPECT_TRUE(s.contains(key)) << key;

    // A PNG of the game's size: the signature, then the IHDR width and height.
    std::string png = slurp(shot);
    // The width takes bytes 16 to 19 and the height bytes 20 to 23, so 24 bytes are the least that
    // be32 can read without running past the end.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    auto be32 = [&](size_t at) {
        // Each byte goes through uint8_t first, because char may be signed and a byte above 0x7f
        // would otherwise spread its sign over the higher bits. A width of 800 is stored as 0, 0,
        // 3, 32, and 3 x 256 + 32 = 800.
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    EXPECT_EQ(be32(16), 800u);
    EXPECT_EQ(be32(20), 480u);
}

TEST_F(BinaryRun, SplashCoversTheScreenForItsFirstSecondOnly) {
    struct Case {
        const char* size;
        float w, h;
    };
    for (const Case& c :
         {Case{"800x480", 800, 480}, Case{"480x800", 480, 800}, Case{"1024x768", 1024, 768}}) {
        // The two advances pin the moment to the millisecond: the splash must still be there at
        // 999 and gone at 1000.
        RunResult r = run("state\nadvance 999\nstate\nadvance 1\nstate\n",
                          std::string("--headless --script - --size ") + c.size);
        ASSERT_EQ(r.status, 0) << c.size << ": " << r.err;
        auto states = r.states();
        ASSERT_EQ(states.size(), 3u) << r.out;
        for (int i : {0, 1}) {
            const json* splash = findView(states[i], "splash");
            ASSERT_NE(splash, nullptr) << c.size << " state " << i;
            EXPECT_EQ((*splash)["visible"], true);
            EXPECT_EQ((*splash)["source"], "SplashScreenImage");
            // Covering: the picture reaches every edge, and overflows on at most one axis.
            float ax = (*splash)["ax"], ay = (*splash)["ay"], w = (*splash)["w"],
                  h = (*splash)["h"];
            EXPECT_LE(ax, 0.01f) << c.size;
            EXPECT_LE(ay, 0.01f) << c.size;
            EXPECT_GE(ax + w, c.w - 0.01f) << c.size;
            EXPECT_GE(ay + h, c.h - 0.01f) << c.size;
            // One side has to match the screen, or the picture would be larger than covering
            // needs. Half a pixel is left for rounding in the scaling.
            EXPECT_TRUE(std::abs(w - c.w) < 0.5f || std::abs(h - c.h) < 0.5f)
                << c.size << " " << w << "x" << h;
            // What overflows is shared equally between both sides: a picture 900 wide on a screen
            // 800 wide has to start at -50.
            EXPECT_NEAR(ax, (c.w - w) / 2, 0.5f) << "centred";
            EXPECT_NEAR(ay, (c.h - h) / 2, 0.5f) << "centred";
        }
        EXPECT_EQ(findView(states[2], "splash"), nullptr)
            << c.size << ": still there after 1000 ms";
    }
}

TEST_F(BinaryRun, BadLinesStopTheRunWithTheirLineNumber) {
    struct Case {
        const char* script;
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"# comment\n\nfly away\nstate\n", 3, "unknown command 'fly'"},
        {"advance 1200\ntap btnNowhere\n", 2, "btnNowhere"},
        {"advance 12.5.1\n", 1, "malformed number"},
        {"advance 10\nmove 10 abc\n", 2, "malformed number"},
        {"state\nadvance 1000\ntap splash\n", 3, "splash"},
        {"focus splash\n", 1, "not a text area"},
        {"type hello\n", 1, "focus"},
        {"screenshot /nonexistent-folder/shot.png\n", 1, "cannot write"},
    };
    for (const auto& c : cases) {
        RunResult r = run(c.script);
        EXPECT_EQ(r.status, 2) << c.script;
        std::string expected = "error: line " + std::to_string(c.line) + ": ";
        // rfind with position 0 can match at the start of the text alone, so this is a test for a
        // prefix. Together with the single newline counted below it means the error is the whole
        // of standard error.
        EXPECT_EQ(r.err.rfind(expected, 0), 0u) << c.script << " -> " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.script << " -> " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(BinaryRun, ExitKeysEndTheGameWithStatusZero) {
    for (const char* key : {"back", "home", "menu", "search"}) {
        // The last line taps a control that does not exist, which in a running game stops the
        // script with status 2. Status 0 therefore shows that the tap no longer counts once the
        // game has exited.
        RunResult r = run(std::string("advance 1200\nkey ") + key +
                          "\nadvance 500\nstate\ntap nothingAtAll\n");
        EXPECT_EQ(r.status, 0) << key << ": " << r.err;
        json s = r.firstState();
        ASSERT_TRUE(s.is_object()) << key << ": " << r.out;
        EXPECT_EQ(s["exited"], true) << key;
        // The end of the run says so too.
        EXPECT_EQ(r.lines().back(), json({{"exited", true}})) << r.out;
    }
}

TEST_F(BinaryRun, FirstRunWritesTheSettingsAndAnIdentifierNoOneCanGuess) {
    std::vector<std::string> identifiers;
    for (int run1 = 0; run1 < 2; ++run1) {
        // Two devices first started in the same second of the same local time.
        fs::remove_all(dir_ / "data");
        // With the store gone and the clock fixed, both rounds start from the same conditions, so
        // a difference between the two identifiers must come from something other than the time.
        // The game also has to make its data folder again, as run() does not.
        RunResult r = run("state\nstore\n", "--headless --script - --now 2013-03-05T14:07:09");
        ASSERT_EQ(r.status, 0) << r.err;
        auto lines = r.lines();
        ASSERT_EQ(lines.size(), 2u) << r.out;
        std::string identifier = lines[0]["globals"]["IDENTIFIER"];
        // 64 hex digits are the length of a SHA-256 digest written as text.
        EXPECT_EQ(identifier.size(), 64u);
        EXPECT_EQ(identifier.find_first_not_of("0123456789abcdef"), std::string::npos)
            << identifier;
        // Not the digest of the date alone (day 5, month 2 from 0, 2013, 14, 7, 9), which
        // anyone could compute.
        EXPECT_NE(identifier, platform::sha256Hex(std::string("5220131479")));
        identifiers.push_back(identifier);
        EXPECT_EQ(lines[0]["music"], true);
        EXPECT_EQ(lines[0]["globals"]["SOUND_PLAYING"], true);
        EXPECT_EQ(lines[0]["globals"]["FX_PLAYING"], true);

        json store = lines[1]["store"];
        EXPECT_EQ(store["GameSound"], json({{"type", "number"}, {"value", 1}}));
        EXPECT_EQ(store["GameSoundFx"], json({{"type", "number"}, {"value", 1}}));
        EXPECT_EQ(store["DeviceIdentifier"]["type"], "text");
        // The store command gives a text as its digest and not as the text itself, so the
        // identifier taken from the state is hashed here to compare the two.
        EXPECT_EQ(store["DeviceIdentifier"]["sha256"], platform::sha256Hex(identifier));
    }
    EXPECT_NE(identifiers[0], identifiers[1]);

    // Kept for the life of the store: a later start reads the same one back.
    RunResult again = run("state\n", "--headless --script - --now 2014-01-01T00:00:00");
    // The first identifier went with its data folder, so the second is the one still stored. The
    // other date in this run shows that the clock has no part in reading it back.
    EXPECT_EQ(again.firstState()["globals"]["IDENTIFIER"], identifiers[1]);
}

TEST_F(BinaryRun, LaterRunsReadTheStoredSettingsAndWriteNothing) {
    {
        // The inner block closes this store before the game starts, so the test does not hold the
        // database open while the game uses it. The flush is checked because a failed write would
        // leave the game with a first run's defaults.
        platform::SqliteStore store((dir_ / "data").string() + "/", "Mimblet");
        store.set("GameSound", 0.0);
        store.set("GameSoundFx", 7.0); // anything but 1 means off
        store.set("DeviceIdentifier", std::string(64, 'b'));
        ASSERT_TRUE(store.flush());
    }
    // Going to the background and back is where the music restarts when it is switched on. With
    // the stored switch off, the second state has to be as silent as the first.
    RunResult r = run("state\ndeactivate\nactivate\nstate\nstore\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto lines = r.lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    for (int i : {0, 1}) {
        EXPECT_EQ(lines[i]["music"], false) << i;
        EXPECT_EQ(lines[i]["globals"]["SOUND_PLAYING"], false);
        EXPECT_EQ(lines[i]["globals"]["FX_PLAYING"], false);
        EXPECT_EQ(lines[i]["globals"]["IDENTIFIER"], std::string(64, 'b'));
    }
    // Three keys went in, so a count of 3 means the start added none. The 7 still being 7 shows
    // that the game reads it as off without writing a tidier value back.
    EXPECT_EQ(lines[2]["store"].size(), 3u) << lines[2];
    EXPECT_EQ(lines[2]["store"]["GameSoundFx"]["value"], 7);
}

// Two copies of the game on one data folder would each store their photo under the same
// number: the second one says in one line that the folder is in use, and stops.
TEST_F(BinaryRun, ASecondCopyOnTheSameDataFolderSaysSoInOneLineAndStops) {
    // The first copy reads its script from a pipe that stays open until the test closes it.
    const fs::path firstOut = dir_ / "first-out.txt";
    const std::string cmd = "'" + std::string(MIMBLET_BINARY) +
                            "' --headless --script - --data-dir '" + (dir_ / "data").string() +
                            "' > '" + firstOut.string() + "' 2> '" +
                            (dir_ / "first-err.txt").string() + "'";
    // popen is used here instead of runBinary because the first copy has to stay alive while the
    // second one runs. Mode "w" hands the test the writing end of its standard input, so the copy
    // keeps waiting for more lines until pclose.
    FILE* first = ::popen(cmd.c_str(), "w");
    ASSERT_TRUE(first);
    std::fputs("state\n", first);
    // Standard I/O buffers what is written to a pipe. Without the flush the command would stay in
    // this process and the wait below would run out.
    std::fflush(first);
    // Its first state line says it is up, with the folder claimed.
    for (int i = 0; i < 1000 && slurp(firstOut).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 1000 waits of 10 ms, about ten seconds, so a copy that never
    // starts fails here and does not hang the test.
    ASSERT_NE(slurp(firstOut).find('\n'), std::string::npos) << "the first copy did not start";

    RunResult second = run("state\n");
    // Status 1 sets a folder in use apart from bad options and unusable folders, which end with 2.
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(second.out.empty()) << second.out;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
    EXPECT_NE(second.err.find("another copy of the game is using the data folder"),
              std::string::npos)
        << second.err;

    // A further command shows that the first copy still works after the second was turned away.
    // pclose then ends its input, which ends the script, and waits for its exit status.
    std::fputs("state\n", first);
    const int raw = ::pclose(first);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
    // Free again once the first copy has gone.
    RunResult third = run("state\n");
    EXPECT_EQ(third.status, 0) << third.err;
}

TEST_F(BinaryRun, LeavingTheForegroundStopsTheMusicAndComingBackRestartsIt) {
    // An activation while already in front (a desktop's focus right after start-up) must
    // not start a second music loop.
    RunResult r = run("activate\nstate\ndeactivate\nstate\nactivate\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto states = r.states();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0]["music"], true);
    EXPECT_EQ(states[1]["music"], false);
    EXPECT_EQ(states[2]["music"], true);
    // SND_CHANNEL follows the music: zero while nothing plays and another value once the loop has
    // been started again.
    EXPECT_EQ(states[1]["globals"]["SND_CHANNEL"], 0);
    EXPECT_NE(states[2]["globals"]["SND_CHANNEL"], 0);
}

// A tablet of 2048 x 1536 pixels runs as 1024 x 768 at density 2: the game and the driver's
// state are in logical units, the same as without the scale, and the screenshot has the
// device's pixels.
TEST_F(BinaryRun, ScaleKeepsTheLogicalLayoutAndScreenshotsTheDevicePixels) {
    auto pngSize = [](const std::string& png) {
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        // A missing or cut-off file gives 0 by 0, which fails the comparison with a readable size
        // and does not read past the end of the text.
        return png.size() < 24 ? std::pair<uint32_t, uint32_t>{0, 0}
                               : std::pair{be32(16), be32(20)};
    };
    // Both runs write their screenshot to the same path, so the size of the first has to be read
    // before the second run replaces it.
    const std::string script =
        "advance 1200\nstate\ntap btnStart\nadvance 1000\ntap btnPnlEars\nstate\nscreenshot " +
        (dir_ / "shot.png").string() + "\nquit\n";
    // Seed and clock are fixed so that the two runs can differ through the scale alone. Otherwise
    // anything drawn by chance or taken from the time could upset the comparison of views and
    // globals.
    const std::string args =
        "--headless --script - --seed 7 --now 2013-03-05T10:00:00 --size 1024x768";
    RunResult logical = run(script, args);
    ASSERT_EQ(logical.status, 0) << logical.err;
    EXPECT_EQ(pngSize(slurp(dir_ / "shot.png")), (std::pair<uint32_t, uint32_t>{1024, 768}));
    // This run has to share the data folder with the one before. The globals hold the identifier,
    // which is made at random for a new store, so with a fresh folder the two could not be equal.
    RunResult dense = run(script, args + " --scale 2");
    ASSERT_EQ(dense.status, 0) << dense.err;
    EXPECT_EQ(pngSize(slurp(dir_ / "shot.png")), (std::pair<uint32_t, uint32_t>{2048, 1536}));

    const std::vector<json> a = logical.states(), b = dense.states();
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a[i]["globals"]["GAME_WIDTH"], 1024);
        EXPECT_EQ(a[i]["views"], b[i]["views"]) << "state " << i;
        EXPECT_EQ(a[i]["globals"], b[i]["globals"]) << "state " << i;
        EXPECT_EQ(a[i]["page"], b[i]["page"]);
    }
    // Makes sure that the compared states really include the page after the start button, since
    // two runs stuck on the home page would also agree with each other.
    EXPECT_EQ(b[1]["globals"]["CURRENT_PAGE"], 1);
    EXPECT_NE(findView(b[1], "btnPnlEars"), nullptr);
}

TEST_F(BinaryRun, BadOptionsAreOneLineErrorsWithStatusTwo) {
    // Some of these have the right form and fail on their value, such as 30 February. The last
    // --size case joins a size with a scale of 2, which is accepted elsewhere: together they would
    // ask for 16384 pixels a side.
    const char* cases[] = {
        "--size 800",
        "--size 0x480",
        "--size 800x480x3",
        "--now 2013-02-30T10:00:00",
        "--now 2013-03-05",
        "--seed abc",
        "--lang 1",
        "--lang e",
        "--lang abcd",
        "--lang fil_",
        "--scale 0",
        "--scale abc",
        "--scale 5",
        "--size 8192x8192 --scale 2",
        "--no-such-option",
        "--headless --script",
        "--headless --script /nonexistent-folder/script.txt",
    };
    for (const char* args : cases) {
        RunResult r = run("quit\n", args);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        // Errors in the options start with the program's name, unlike errors in a script, which
        // start with "error: line" and a number.
        EXPECT_EQ(r.err.rfind("mimblet: ", 0), 0u) << args << ": " << r.err;
    }
    RunResult help = run("", "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--script"), std::string::npos);
}

TEST_F(BinaryRun, VersionIsTheProjectVersionAndHelpNamesEachValue) {
    RunResult version = run("", "--version");
    EXPECT_EQ(version.status, 0) << version.err;
    // The three literals are joined by the compiler, so MIMBLET_VERSION has to be defined as a
    // quoted string. The whole output is compared, so nothing else may be printed.
    EXPECT_EQ(version.out, "mimblet " MIMBLET_VERSION "\n");
    RunResult help = run("", "--help");
    EXPECT_EQ(help.status, 0);
    for (const char* shown :
         {"--size WxH", "--data-dir DIR", "--config FILE", "--lang CODE", "--now TIME", "--seed N",
          "--script FILE|-", "--assets DIR", "--verbose", "--version"})
        EXPECT_NE(help.out.find(shown), std::string::npos) << shown << "\n" << help.out;
}

// What a player would want to know goes to standard error, once however often it happens,
// and names what failed and why.
TEST_F(BinaryRun, SaysOnceWhatWentWrongForThePlayer) {
    // Counts how often the part occurs in the text. The search goes on one character after each
    // hit, not after its end, so overlapping hits would count too.
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    const fs::path data = dir_ / "data";
    // The field prepare sets up the trouble in the emptied data folder, and said is the text that
    // must appear exactly once. An empty args means the default options. The gallery and the feed
    // are each opened twice in their scripts, so a message written at every attempt would be
    // counted as 2.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string script;
        std::string args;
        std::string said;
    } cases[] = {
        {"a store that is not a database",
         [&] { std::ofstream(data / "Mimblet.sqlite") << std::string(4096, 'x'); },
         "advance 1200\nstate\n", "",
         "mimblet: store: the local store " + (data / "Mimblet.sqlite").string() +
             " could not be read; it was kept as " + (data / "Mimblet.sqlite.unreadable").string()},
        {"a favourite that is not a photo, in a gallery opened twice",
         [&] {
             platform::SqliteStore store(data.string() + "/", "Mimblet");
             store.set("Favourite1", std::string("bm90IGEgcGhvdG8="));
             ASSERT_TRUE(store.flush());
         },
         "advance 1200\ntap btnGallery\nsettle 3000\ntap btnClose\nadvance 1000\ntap "
         "btnGallery\nsettle 3000\n",
         "", "mimblet: gallery: the favourite Favourite1 cannot be read as a photo"},
        {"a feed nobody serves, on a page opened twice",
         [&] {
             std::ofstream(dir_ / "feed.toml")
                 << "xml_path = \"http://127.0.0.1:1/moregames/componenta.xml\"\n";
         },
         "advance 1200\ntap btnMoregames\nsettle 3000\ntap btnClose\nadvance 1000\ntap "
         "btnMoregames\nsettle 3000\n",
         "--headless --script - --config '" + (dir_ / "feed.toml").string() + "'",
         "mimblet: network: the more-games feed http://127.0.0.1:1/moregames/componenta.xml did "
         "not load: "},
    };
    // The folder is emptied before prepare runs, not after, so each case meets its own trouble and
    // nothing left by the case before.
    for (const Case& c : cases) {
        fs::remove_all(data);
        fs::create_directories(data);
        c.prepare();
        RunResult r = c.args.empty() ? run(c.script) : run(c.script, c.args);
        // None of these troubles may end the game: the script has to run through to its end with
        // status 0.
        EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
        EXPECT_EQ(count(r.err, c.said), 1u) << c.what << ": " << r.err;
        // A reason follows the colon: the log says why, not only that.
        const size_t at = r.err.find(c.said);
        // When the message is missing, find returns npos, which must not be used as an index. The
        // count above has already reported that failure.
        if (at != std::string::npos) {
            EXPECT_NE(r.err[at + c.said.size()], '\n') << c.what << ": " << r.err;
        }
    }
}

TEST_F(BinaryRun, BadSettingsFilesStopTheStartWithTheKeyAndFile) {
    fs::path bad = dir_ / "bad.toml";
    std::ofstream(bad) << "api_key = \"SHORT\"\n";
    // The same file is chosen in two ways, by the option and by the environment variable
    // MIMBLET_CONFIG, and has to be refused in the same manner with both.
    for (std::string how : {"--config", "env"}) {
        RunResult r =
            how == "env"
                ? run("quit\n", "--headless --script -", "MIMBLET_CONFIG='" + bad.string() + "'")
                : run("quit\n", "--headless --script - --config '" + bad.string() + "'");
        EXPECT_EQ(r.status, 2) << how;
        EXPECT_NE(r.err.find("api_key"), std::string::npos) << how << ": " << r.err;
        EXPECT_NE(r.err.find(bad.string()), std::string::npos) << how << ": " << r.err;
    }
    // A good chosen file reaches the game, and the keys it leaves out keep the shipped values.
    fs::path good = dir_ / "good.toml";
    std::ofstream(good) << "api_key = \"A1B2C3D4E\"\n";
    RunResult r = run("state\n", "--headless --script - --config '" + good.string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    json s = r.firstState();
    EXPECT_EQ(s["globals"]["API_KEY"], "A1B2C3D4E");
    // The expected address is read from the shipped settings and not written out here, so a change
    // to that file does not break the test.
    EXPECT_EQ(s["globals"]["UPLOAD_URL"],
              platform::Settings::load(MIMBLET_SHIPPED_SETTINGS, "").uploadUrl);
}

TEST_F(BinaryRun, StartSlidesToTheDressedCatAndTheSwitchesOutliveARestart) {
    // The first state is taken before anything is tapped. It empties the list of sounds, so the
    // next state holds the start button's sound and nothing older. The 700 ms after the tap let
    // the slide to the first page end before the state is read.
    RunResult r = run("advance 1200\nstate\ntap btnStart\nadvance 700\nstate\ntap btnReset\nstate\n"
                      "tap btnFx\ntap btnMusic\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto states = r.states();
    ASSERT_EQ(states.size(), 4u) << r.out;
    EXPECT_EQ(states[0]["page"], 0);
    // On the home page the timer stands still at 0. It runs once the first page is in front, as
    // the second state shows.
    EXPECT_EQ(states[0]["timer"], json({{"running", false}, {"count", 0}}));

    const json& s = states[1];
    EXPECT_EQ(s["page"], 1);
    EXPECT_EQ(s["sounds"], json::array({"SND_START"}));
    EXPECT_EQ(s["timer"]["running"], true);
    for (auto [id, shown] : {std::pair{"cat", true},
                             {"musicBtns", true},
                             {"page1", true},
                             {"home", false},
                             {"page2", false},
                             {"page3", false},
                             {"imgSnapL", false},
                             {"imgSnapR", false}}) {
        // Hidden views are listed as well, so a page that should not show has to be found first
        // and then be marked as not visible. A missing view would be a failure of its own.
        const json* v = findView(s, id);
        ASSERT_NE(v, nullptr) << id;
        EXPECT_EQ((*v)["visible"], shown) << id;
    }
    for (const char* layer : {"bgImage", "body", "ears", "mouth", "mouthline", "eyes", "chest",
                              "tail", "hat", "tattoo", "collar", "sunglasses", "shoes"})
        EXPECT_NE(findView(s, layer), nullptr) << layer;
    EXPECT_EQ((*findView(s, "ears"))["source"], "ear0");
    // A layer with nothing to wear stays in the list with a null source, so the hat is present but
    // has no picture.
    EXPECT_EQ((*findView(s, "hat"))["source"], nullptr);
    EXPECT_EQ(s["globals"]["HATS"], 30);

    // Resetting makes its own sound and nothing else, as the start sound was already handed over
    // with the state before.
    EXPECT_EQ(states[2]["sounds"], json::array({"SND_STARTOVER"}));
    EXPECT_EQ((*findView(states[3], "btnFx"))["source"], "imgFxOff");
    EXPECT_EQ((*findView(states[3], "btnMusic"))["source"], "imgMusicOff");
    EXPECT_EQ(states[3]["music"], false);

    // The next start with the same data folder shows both switches off and stays silent.
    RunResult again =
        run("advance 1200\ntap btnStart\nadvance 700\nstate\ntap btnReset\nstate\ntap btnFx\n"
            "tap btnMusic\nstate\n");
    ASSERT_EQ(again.status, 0) << again.err;
    auto later = again.states();
    ASSERT_EQ(later.size(), 3u) << again.out;
    EXPECT_EQ((*findView(later[0], "btnFx"))["source"], "imgFxOff");
    EXPECT_EQ((*findView(later[0], "btnMusic"))["source"], "imgMusicOff");
    EXPECT_EQ(later[0]["music"], false);
    // With the effects switched off, starting and resetting leave the list empty. In the first run
    // the same two taps gave one sound each, so the silence comes from the stored switch.
    EXPECT_EQ(later[0]["sounds"], json::array());
    EXPECT_EQ(later[1]["sounds"], json::array());
    // Tapping the switches again turns both on, which shows that they began this run in the off
    // position and were not merely drawn that way.
    EXPECT_EQ((*findView(later[2], "btnFx"))["source"], "imgFxOn");
    EXPECT_EQ(later[2]["music"], true);
}

TEST_F(BinaryRun, CloseButtonsAndGalleryArrowsTakeAFingertip) {
    // The gallery, the photo panel and the more-games page (its feed on a port nobody
    // answers), each looked at while open. Every shown close button and gallery arrow is at
    // least 44 x 44 on screen, as the driver reports it, and the arrows are not cut by the
    // screen's edges.
    std::ofstream(dir_ / "nofeed.toml")
        << "xml_path = \"http://127.0.0.1:1/moregames/componenta.xml\"\n";
    for (auto [size, width] : {std::pair{"800x480", 800.f}, {"1024x768", 1024.f}}) {
        SCOPED_TRACE(size);
        // Three states, one for each screen: the gallery, the more-games page after its feed has
        // had a second to fail, and the photo panel reached through the later pages. The checks
        // below go by this order.
        RunResult r =
            run("advance 1200\ntap btnGallery\nadvance 100\nstate\ntap btnClose\n"
                "tap btnMoregames\nsettle 1000\nstate\ntap btnClose\n"
                "tap btnStart\nadvance 700\ntap btnNext\nadvance 700\ntap btnNext\nadvance 700\n"
                "tap btnPnlPhoto\nstate\n",
                std::string("--headless --script - --size ") + size + " --config '" +
                    (dir_ / "nofeed.toml").string() + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        auto states = r.states();
        ASSERT_EQ(states.size(), 3u) << r.out;
        for (std::size_t i = 0; i < states.size(); ++i) {
            int closes = 0;
            for (const auto& v : states[i]["views"]) {
                const std::string id = v["id"];
                // The state lists the views of screens that are not in front too, and ids repeat
                // between screens, so the visible flag has to decide which button is meant.
                if (!v["visible"].get<bool>() ||
                    (id != "btnClose" && id != "btnPrevious" && id != "btnNext"))
                    continue;
                // The finish screen's own previous button is not the gallery's arrow.
                if (i == 2 && id != "btnClose") continue;
                // Adds 1 for a close button and 0 for an arrow.
                closes += id == "btnClose";
                const float ax = v["ax"], w = v["w"], h = v["h"];
                EXPECT_GE(w, 44.f) << id << " in state " << i;
                EXPECT_GE(h, 44.f) << id << " in state " << i;
                if (id != "btnClose") {
                    EXPECT_GE(ax, 0.f) << id << " in state " << i;
                    // On a screen 800 wide an arrow 44 wide may start at 756 at the latest.
                    EXPECT_LE(ax + w, width) << id << " in state " << i;
                }
            }
            // Also keeps the loop honest: if no button were found, none of the size checks would
            // run and the test would pass without having looked at anything.
            EXPECT_EQ(closes, 1) << "one close button shows in state " << i;
        }
    }
}

TEST_F(BinaryRun, MissingAssetsAndBadDataFoldersStopTheStartWithOneLine) {
    // An asset folder of links to the built one, with one piece taken away or spoilt.
    const fs::path built = fs::path(MIMBLET_BINARY).parent_path() / "assets";
    // Builds the folder from nothing on each call and returns the option that points to it. The
    // folders are real and the files are links, so taking a piece away removes a link and leaves
    // the built assets whole. With an empty name nothing is removed.
    auto assetsWithout = [&](const std::string& removed, const std::string& replacement = "") {
        const fs::path copy = dir_ / "assets";
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const auto& entry : fs::recursive_directory_iterator(built)) {
            const fs::path to = copy / fs::relative(entry.path(), built);
            // The iterator reports a folder before what is in it, so the parent of each link
            // already exists when the link is made.
            if (entry.is_directory())
                fs::create_directories(to);
            else
                fs::create_symlink(entry.path(), to);
        }
        if (!removed.empty()) fs::remove(copy / removed);
        // The link has to be gone by now, as it is after the line above. Writing while it was
        // still there would follow it and overwrite the built asset itself.
        if (!replacement.empty()) std::ofstream(copy / removed) << replacement;
        return "--assets '" + copy.string() + "'";
    };
    const std::string assets = (dir_ / "assets").string();
    // An ordinary file standing where a folder is expected. One case names it as the data folder
    // and another names a folder inside it.
    std::ofstream(dir_ / "a-file") << "not a folder";

    // Each case either takes a piece away from the asset folder (and puts the replacement
    // in its place, when there is one) or runs with the options given.
    struct Case {
        const char* what;
        std::string removed, replacement;
        std::string options;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {"no asset folder", "", "", "--assets '" + (dir_ / "nowhere").string() + "'",
         (dir_ / "nowhere").string()},
        {"no manifest", "atlas.json", "", "", assets + "/atlas.json"},
        {"a manifest that is not JSON", "atlas.json", "{\"sheets\": ", "", assets + "/atlas.json"},
        {"a sheet", "sheets/ears.png", "", "", assets + "/sheets/ears.png"},
        {"a picture", "pictures/SplashScreenImage.png", "", "",
         assets + "/pictures/SplashScreenImage.png"},
        {"a sound", "sounds/SND_MENU.ogg", "", "", assets + "/sounds/SND_MENU.ogg"},
        {"the fonts manifest", "fonts/fonts.json", "", "", assets + "/fonts/fonts.json"},
        {"a font", "fonts/OpenSans-Bold.ttf", "", "", assets + "/fonts/OpenSans-Bold.ttf"},
        {"a data folder that is a file", "", "", "--data-dir '" + (dir_ / "a-file").string() + "'",
         (dir_ / "a-file").string()},
        {"a data folder inside a file", "", "",
         "--data-dir '" + (dir_ / "a-file" / "data").string() + "'",
         (dir_ / "a-file" / "data").string()},
        // Not even root may write there.
        {"a data folder that cannot be written", "", "", "--data-dir /proc/self", "/proc/self"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string args = "--headless --script - " + c.options;
        if (!c.removed.empty()) args += " " + assetsWithout(c.removed, c.replacement);
        // A case about the data folder brings its own --data-dir. That is why these runs go
        // through runBinary: run() would append a second one.
        if (c.options.find("--data-dir") == std::string::npos)
            args += " --data-dir '" + (dir_ / "data").string() + "'";
        RunResult r = runBinary(MIMBLET_BINARY, "state\n", args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err.rfind("mimblet: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // The script asks for a state, so empty output shows that the start stopped before the
        // first command was carried out.
        EXPECT_TRUE(r.out.empty()) << "the game ran: " << r.out.substr(0, 200);
    }

    // The whole folder of links is a folder the game starts from.
    RunResult whole = runBinary(MIMBLET_BINARY, "state\n",
                                "--headless --script - " + assetsWithout("") + " --data-dir '" +
                                    (dir_ / "data").string() + "'");
    // The counterpart to the cases above: the same folder of links with nothing missing starts
    // normally, so those failures come from the piece taken away and not from the links.
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(whole.firstState().is_object()) << whole.out.substr(0, 200);

    // The binary on its own, away from the assets it was built beside (its settings file
    // still with it).
    const fs::path alone = dir_ / "alone";
    fs::create_directories(alone);
    std::error_code ec;
    // A hard link makes the program appear in the new folder as a file of its own, where a
    // symbolic link could lead back to the build folder and its assets. It cannot cross file
    // systems, so the error is caught in ec and a plain copy is made instead.
    fs::create_hard_link(MIMBLET_BINARY, alone / "mimblet", ec);
    if (ec) fs::copy_file(MIMBLET_BINARY, alone / "mimblet");
    // The settings come along so that the assets are the one thing the program lacks here.
    fs::copy_file(fs::path(MIMBLET_BINARY).parent_path() / "mimblet.toml", alone / "mimblet.toml");
    RunResult r = runBinary(alone / "mimblet", "state\n",
                            "--headless --script - --data-dir '" + (dir_ / "data").string() + "'");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // No --assets option is given, so the message has to name the assets folder beside the
    // program, the place it looks in by itself.
    EXPECT_NE(r.err.find((alone / "assets").string()), std::string::npos) << r.err;
}
