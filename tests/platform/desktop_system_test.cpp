/*
 * Runs the desktop's system services in a controlled environment: language, data folder, clock,
 * exit flag, and the handing of addresses and files to other programs. A guard object sets
 * environment variables and puts them back when its scope ends. For the programs, shell scripts
 * placed first on the PATH append their arguments to files in the temporary folder. The tests wait
 * for those files to appear, because a started program may still be running when the call returns.
 */
#include "TempDir.h"
#include "platform/DesktopSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

using platform::DesktopSystem;
using platform::RecordingSystem;
using platform::SystemOptions;

namespace {

using namespace std::chrono_literals;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would put the variable back twice, the first time while the other object still relies
    // on its value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set, which is restored by unsetting it. A variable that was
    // set to empty text is held as an empty string and set again.
    std::optional<std::string> old_;
};

TEST(DesktopSystem, LanguageIsTheLeadingTwoOrThreeLettersOfTheLocale) {
    // The leading letters are lowercased and must number two or three: "HAW_US" gives "haw", while
    // "C" with one, "1x" with none and "abcd_EF" with four fall back to "en".
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "de"},
        {"fr", "fr"},
        {"PT-br", "pt"},
        {"es_ES@euro", "es"},
        {"fil_PH.UTF-8", "fil"},
        {"haw", "haw"},
        {"HAW_US", "haw"},
        {"yue-HK", "yue"},
        {"C", "en"},
        {"C.UTF-8", "en"},
        {"POSIX", "en"},
        {"", "en"},
        {"1x", "en"},
        {"abcd_EF", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopSystem::languageOf(c.locale), c.language) << c.locale;
}

TEST(DesktopSystem, LanguageComesFromTheOptionElseFromTheEnvironment) {
    TempDir dir;
    // An empty value counts as not set, so blanking these two lets LANG decide whatever the test
    // inherited.
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", "");
    ScopedEnv lang("LANG", "it_IT.UTF-8");
    EXPECT_EQ(DesktopSystem({.dataDir = dir.str()}).language(), "it");
    EXPECT_EQ(DesktopSystem({.language = "ja", .dataDir = dir.str()}).language(), "ja");
    // This second guard on LC_ALL is destroyed before the first, so it puts back the empty text
    // and the first then puts back the original.
    ScopedEnv overriding("LC_ALL", "nl_NL.UTF-8");
    EXPECT_EQ(DesktopSystem({.dataDir = dir.str()}).language(), "nl");
}

TEST(DesktopSystem, DataFolderIsCreatedAndEndsWithASlash) {
    TempDir dir;
    const std::string given = (dir.path() / "data").string();
    DesktopSystem chosen({.dataDir = given});
    EXPECT_EQ(chosen.dataDir(), given + "/");
    EXPECT_TRUE(std::filesystem::is_directory(given));

    // Without the option it is the desktop's own folder for the app's data.
    ScopedEnv home("XDG_DATA_HOME", dir.str());
    DesktopSystem desktop({});
    EXPECT_EQ(desktop.dataDir(), (dir.path() / "Mimblet").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Mimblet"));
}

TEST(DesktopSystem, ClockRunsOnFromTheGivenStart) {
    TempDir dir;
    using namespace std::chrono;
    // One second before the new year, so the clock has to carry into a new day, month and year.
    const sys_seconds start = sys_days(year(2021) / 12 / 31) + 23h + 59min + 59s;
    DesktopSystem system({.dataDir = dir.str(), .startTime = start});
    EXPECT_GE(system.localNow(), start);
    std::this_thread::sleep_for(1100ms);
    const auto later = system.localNow();
    EXPECT_GE(later - start, 1s);
    EXPECT_LE(later - start, 3s);
}

TEST(DesktopSystem, WithoutAStartTheClockIsTheLocalTime) {
    TempDir dir;
    // A zone three hours east of UTC, without summer time, so the offset is known.
    ScopedEnv zone("TZ", "XYZ-3");
    // A POSIX zone offset is what must be added to local time to reach UTC, so -3 lies east. The C
    // library takes up the new zone here.
    tzset();
    DesktopSystem system({.dataDir = dir.str()});
    const auto offset = system.localNow() -
                        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    unsetenv("TZ");
    tzset();
    // The two clocks are read a moment apart, hence the slack around three hours.
    EXPECT_GE(offset, 3h - 2s);
    EXPECT_LE(offset, 3h + 2s);
}

TEST(DesktopSystem, ExitIsRemembered) {
    TempDir dir;
    DesktopSystem system({.appId = "mimblet", .dataDir = dir.str()});
    EXPECT_EQ(system.appId(), "mimblet");
    EXPECT_FALSE(system.exited());
    system.exit();
    EXPECT_TRUE(system.exited());
}

TEST(RecordingSystem, RecordsAddressesAndFilesInOrderAndHandsThemOverOnce) {
    TempDir dir;
    RecordingSystem system({.dataDir = dir.str()});
    system.openUrl("http://127.0.0.1/a");
    system.shareFile("/data/2024123.jpg", "Mimblet");
    system.openUrl("https://example.org/b?x=1&y=2");
    // Addresses and files are kept in separate lists, so the share made between the two addresses
    // does not disturb their order.
    EXPECT_EQ(system.takeOpened(),
              (std::vector<std::string>{"http://127.0.0.1/a", "https://example.org/b?x=1&y=2"}));
    EXPECT_EQ(system.takeShared(),
              (std::vector<RecordingSystem::SharedFile>{{"/data/2024123.jpg", "Mimblet"}}));
    EXPECT_TRUE(system.takeOpened().empty());
    EXPECT_TRUE(system.takeShared().empty());
}

// Stand-ins for the desktop's programs, first on the PATH, that write down the arguments
// they were started with, one a line.
class DesktopProgramsTest : public ::testing::Test {
  protected:
    // The folder must be declared before path_, since members are built in that order and its name
    // is used here.
    DesktopProgramsTest() : path_("PATH", dir.str() + ":" + std::getenv("PATH")) {}

    // Appending keeps the arguments of repeated starts, so an unwanted start shows up as extra
    // lines.
    void fakeProgram(const std::string& name, int exitStatus) {
        const auto script = dir.path() / name;
        TempDir::write(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                   (dir.path() / (name + ".args")).string() + "'\nexit " +
                                   std::to_string(exitStatus) + "\n");
        // Without the execute bit the PATH search would pass over the script and could find a real
        // program of that name.
        chmod(script.c_str(), 0755);
    }
    // The arguments a program was given, once it has run (empty when it never did).
    std::string argsOf(const std::string& name, std::chrono::milliseconds patience = 5s) {
        const auto file = dir.path() / (name + ".args");
        const auto deadline = std::chrono::steady_clock::now() + patience;
        // The shell creates the file before the loop writes to it, so its existence shows only
        // that the script has started.
        while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(50ms); // let the script finish writing
        return TempDir::read(file);
    }

    TempDir dir;

  private:
    ScopedEnv path_;
};

TEST_F(DesktopProgramsTest, AddressGoesToXdgOpenAsOneArgumentWithoutAShell) {
    fakeProgram("xdg-open", 0);
    DesktopSystem system({.dataDir = dir.str()});
    const std::string url = "https://example.org/a b;touch pwned&x=$(id)`id`";
    system.openUrl(url);
    EXPECT_EQ(argsOf("xdg-open"), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
}

TEST_F(DesktopProgramsTest, OtherSchemesAreNotHandedOn) {
    fakeProgram("xdg-open", 0);
    DesktopSystem system({.dataDir = dir.str()});
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "--help", "market://x", ""}) {
        system.openUrl(url);
    }
    // The accepted address comes last, so waiting for its file also gives the refused ones time to
    // show up as further lines. Its upper-case scheme must be accepted too.
    system.openUrl("HTTP://127.0.0.1/last");
    EXPECT_EQ(argsOf("xdg-open"), "HTTP://127.0.0.1/last\n");
}

TEST_F(DesktopProgramsTest, ShareAttachesTheFileToAMail) {
    fakeProgram("xdg-email", 0);
    fakeProgram("xdg-open", 0);
    DesktopSystem system({.dataDir = dir.str()});
    const std::string photo = (dir.path() / "20241231235959.jpg").string();
    system.shareFile(photo, "Mimblet");
    EXPECT_EQ(argsOf("xdg-email"), "--attach\n" + photo + "\n--subject\nMimblet\n");
    // This file should not appear, so the wait runs its full length; the shorter patience makes
    // that 0.3 seconds instead of 5.
    EXPECT_EQ(argsOf("xdg-open", 300ms), "");
}

TEST_F(DesktopProgramsTest, ShareOpensTheFolderWhenNoMailProgramTakesIt) {
    // A nonzero exit status stands for a mail program that did not take the file.
    fakeProgram("xdg-email", 3);
    fakeProgram("xdg-open", 0);
    DesktopSystem system({.dataDir = dir.str()});
    system.shareFile((dir.path() / "-photo.jpg").string(), "Mimblet");
    // The folder is handed over, not the photo inside it, so the name with a leading dash never
    // reaches the program.
    EXPECT_EQ(argsOf("xdg-open"), dir.str() + "\n");
}

} // namespace
