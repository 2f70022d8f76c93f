/*
 * Checks how settings are read from TOML files, merged and refused, and how their addresses move
 * to another origin. Most tests write a small chosen file into a temporary folder, load it over
 * the shipped one, and compare either the resulting fields or the text of the error thrown. The
 * tables of bad and accented files fix where characters outside ASCII may stand and what an error
 * has to mention. The last test needs no files: it fills the address fields by hand and calls
 * serveFrom on them.
 */
#include "TempFolder.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::Settings;
using platform::SettingsError;

namespace {

class SettingsFiles : public TempFolderTest {
  protected:
    // Returns the full path, ready to pass to a load. Writing the same name again replaces the old
    // content, so a loop can reuse one name for all its cases.
    std::string write(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement; a
        // load right after it reads the whole text.
        std::ofstream(p) << text;
        return p.string();
    }
};

// The error a load throws, or "" when it loads.
std::string loadError(const std::string& shipped, const std::string& chosen) {
    // Only SettingsError becomes text. An exception of another type passes through and fails the
    // calling test, so a raw parser exception cannot pass for a proper settings error.
    try {
        (void)Settings::load(shipped, chosen);
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "";
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length is compared first because the subtraction is unsigned: with a tail longer than
    // the text it would wrap round and compare would throw out_of_range.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// Only the ends of the addresses are compared, so the shipped file may name another host without
// breaking this test, while a changed server path fails it.
TEST_F(SettingsFiles, ShippedFileIsCompleteAndPointsAtTheServerPaths) {
    Settings s = Settings::load(MIMBLET_SHIPPED_SETTINGS, "");
    EXPECT_EQ(s.apiKey.size(), 9u);
    EXPECT_TRUE(endsWith(s.uploadUrl, "/ios/mimblet/upload.php")) << s.uploadUrl;
    EXPECT_TRUE(endsWith(s.uploadsFolder, "/ios/mimblet/uploads/")) << s.uploadsFolder;
    EXPECT_TRUE(endsWith(s.sharePageUrl, "/sharer.php")) << s.sharePageUrl;
    EXPECT_TRUE(endsWith(s.xmlPath, "/moregames/componenta.xml")) << s.xmlPath;
    EXPECT_FALSE(s.siteUrl.empty());
    EXPECT_FALSE(s.appId.empty());
    EXPECT_EQ(s.photoScale, 2);
}

// TOML keeps integers and floats as separate types, so 1 and 1.5 reach the loader differently and
// both have to be accepted.
TEST_F(SettingsFiles, PhotoScaleTakesWholeAndFractionalNumbers) {
    EXPECT_EQ(
        Settings::load(MIMBLET_SHIPPED_SETTINGS, write("one.toml", "photo_scale = 1\n")).photoScale,
        1);
    EXPECT_EQ(Settings::load(MIMBLET_SHIPPED_SETTINGS, write("half.toml", "photo_scale = 1.5\n"))
                  .photoScale,
              1.5);
}

TEST_F(SettingsFiles, ChosenFileReplacesOnlyTheKeysItHolds) {
    // Loaded alone first as the baseline: the untouched keys are compared with whatever the
    // shipped file holds, not with values copied into the test.
    Settings shipped = Settings::load(MIMBLET_SHIPPED_SETTINGS, "");
    std::string chosen =
        write("mine.toml", "upload_url = \"https://example.test/ios/mimblet/upload.php\"\n"
                           "api_key = \"ZZ99ZZ99Z\"\n");
    Settings s = Settings::load(MIMBLET_SHIPPED_SETTINGS, chosen);
    EXPECT_EQ(s.uploadUrl, "https://example.test/ios/mimblet/upload.php");
    EXPECT_EQ(s.apiKey, "ZZ99ZZ99Z");
    EXPECT_EQ(s.uploadsFolder, shipped.uploadsFolder);
    EXPECT_EQ(s.sharePageUrl, shipped.sharePageUrl);
    EXPECT_EQ(s.siteUrl, shipped.siteUrl);
    EXPECT_EQ(s.xmlPath, shipped.xmlPath);
    EXPECT_EQ(s.appId, shipped.appId);
}

TEST_F(SettingsFiles, BadChosenFilesAreOneLineErrorsNamingFileAndKey) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"unknown key",
         "api_key = \"ABC123XYZ\"\nupload_ur = \"http://x/\"\n",
         {"unknown key 'upload_ur'", "line 2"}},
        {"number for a text", "api_key = 123456789\n", {"'api_key'", "text"}},
        {"table for a text", "[site_url]\nx = \"y\"\n", {"'site_url'"}},
        {"api key too short", "api_key = \"ABC12\"\n", {"'api_key'", "9 characters"}},
        {"api key lower case", "api_key = \"abc123xyz\"\n", {"'api_key'", "capital"}},
        {"not an address", "upload_url = \"ftp://host/upload.php\"\n", {"'upload_url'", "http"}},
        {"folder without slash",
         "uploads_folder = \"http://host/uploads\"\n",
         {"'uploads_folder'", "'/'"}},
        {"empty app id", "app_id = \"\"\n", {"'app_id'"}},
        {"photo scale as text", "photo_scale = \"2\"\n", {"'photo_scale'", "number"}},
        {"photo scale above 2", "photo_scale = 3\n", {"'photo_scale'", "1 to 2"}},
        {"photo scale below 1", "photo_scale = 0.5\n", {"'photo_scale'", "1 to 2"}},
        {"gate as a text", "parental_gate = \"false\"\n", {"'parental_gate'", "true or false"}},
        {"gate as a number", "parental_gate = 0\n", {"'parental_gate'", "true or false"}},
        {"not TOML at all", "api_key = \"unterminated\n", {"line 1"}},
        // The parser's description quotes the line break it stopped at.
        {"a value cut by a line break", "[site_url]\nx = i\n", {"line 2", "'i\\n'"}},
        // Outside quotes and comments TOML allows ASCII only; the parser must never see
        // anything else there.
        {"accented key", "caf\xc3\xa9 = \"x\"\n", {"line 1", "ASCII"}},
        {"accented key after a good line",
         "api_key = \"ABC123XYZ\"\n\xc3\xa9t\xc3\xa9 = 1\n",
         {"line 2", "ASCII"}},
        {"accented table name", "[\xe2\x82\xac]\n", {"line 1", "ASCII"}},
        {"unquoted accented value", "app_id = \xc3\xa9\n", {"line 1", "ASCII"}},
        {"accent after a value", "app_id = \"x\" \xc3\xa9\n", {"line 1", "ASCII"}},
        {"accent after a multi-line text closed by four quotes",
         "app_id = \"\"\"x\"\"\"\" \xc3\xa9\"\n",
         {"line 1", "ASCII"}},
        {"accent after a literal text of two lines",
         "app_id = '''a\nb'''\n\xc3\xa9 = 1\n",
         {"line 3", "ASCII"}},
        {"byte that is not UTF-8", "\xff = 1\n", {"line 1", "ASCII"}},
        // A quote inside a bare value opens no text: the parser reads on through it.
        // After a backslash in a multi-line text the parser looks for spaces.
        {"accent after a line-ending backslash",
         "app_id = \"\"\"x\\ \n\n  \xc3\xa9\"\"\"\n",
         {"line 3", "ASCII"}},
        {"accent right after a backslash",
         "app_id = \"\"\"x\\\xc3\xa9\"\"\"\n",
         {"line 1", "ASCII"}},
        {"accent after a quote inside a number", "app_id = 0\"c\xc3\xa9\"\n", {"line 1", "ASCII"}},
    };
    for (const auto& c : cases) {
        std::string path = write("bad.toml", c.text);
        std::string err = loadError(MIMBLET_SHIPPED_SETTINGS, path);
        // Stops at the first file that loads without an error, as the checks below need a message
        // to search.
        ASSERT_FALSE(err.empty()) << c.what;
        EXPECT_NE(err.find(path), std::string::npos) << c.what << ": " << err;
        // The message has to stay on one line even when it quotes a line break from the file,
        // which is why that row expects a backslash and an n.
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what << ": " << err;
        for (const auto& m : c.mentions)
            EXPECT_NE(err.find(m), std::string::npos) << c.what << ": " << err;
    }
}

TEST_F(SettingsFiles, CharactersOutsideAsciiAreReadInQuotedTextsAndComments) {
    struct Case {
        const char* what;
        std::string text;
        std::string appId;
    };
    // The multi-line row expects no leading line break, since TOML drops one directly after the
    // opening quotes. The byte-order mark is a literal of its own because a hex escape takes every
    // hex digit after it, and would swallow the a of app_id.
    const Case cases[] = {
        {"in a comment", "# caf\xc3\xa9 \xe2\x82\xac\napp_id = \"cat\" # \xc3\xa9\n", "cat"},
        {"in a basic text", "app_id = \"caf\xc3\xa9\"\n", "caf\xc3\xa9"},
        {"after an escaped quote", "app_id = \"say \\\"\xc3\xa9\\\"\"\n", "say \"\xc3\xa9\""},
        {"in a literal text", "app_id = 'caf\xc3\xa9'\n", "caf\xc3\xa9"},
        {"in a multi-line text", "app_id = \"\"\"\ncaf\xc3\xa9\"\"\"\n", "caf\xc3\xa9"},
        {"a quoted key with an accented value", "\"app_id\" = '\xc3\xa9'\n", "\xc3\xa9"},
        {"after a byte-order mark",
         "\xef\xbb\xbf"
         "app_id = \"cat\"\n",
         "cat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = write("accents.toml", c.text);
        // A refused file is recorded as a failure of its own row, with the parser's message, and
        // the remaining rows still run.
        try {
            EXPECT_EQ(Settings::load(MIMBLET_SHIPPED_SETTINGS, path).appId, c.appId);
        } catch (const SettingsError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(SettingsFiles, ParentalGateIsOnUnlessAFileTurnsItOff) {
    using platform::ParentalGate;
    EXPECT_EQ(Settings::load(MIMBLET_SHIPPED_SETTINGS, "").parentalGate, ParentalGate::On);
    EXPECT_EQ(Settings::load(MIMBLET_SHIPPED_SETTINGS, write("off.toml", "parental_gate = false\n"))
                  .parentalGate,
              ParentalGate::Off);
    // A file of its own that leaves the key out keeps the gate.
    const std::string full =
        write("full.toml", "api_key = \"ABC123XYZ\"\n"
                           "upload_url = \"http://h/ios/mimblet/upload.php\"\n"
                           "uploads_folder = \"http://h/ios/mimblet/uploads/\"\n"
                           "share_page_url = \"http://h/sharer.php\"\n"
                           "site_url = \"http://h/\"\n"
                           "xml_path = \"http://h/moregames/componenta.xml\"\n"
                           "app_id = \"mimblet\"\n"
                           "photo_scale = 2\n");
    // The first path does not exist, so each value comes from the full file. It lacks only
    // parental_gate, which shows that On is the default and not something read from the shipped
    // file.
    EXPECT_EQ(Settings::load((dir_ / "absent.toml").string(), full).parentalGate, ParentalGate::On);
}

// A chosen path is a request, so its absence is an error that names the path; an absent shipped
// file is tolerated, as the next test relies on.
TEST_F(SettingsFiles, ChosenFileThatDoesNotExistIsAnError) {
    std::string missing = (dir_ / "nowhere.toml").string();
    std::string err = loadError(MIMBLET_SHIPPED_SETTINGS, missing);
    EXPECT_NE(err.find(missing), std::string::npos) << err;
}

TEST_F(SettingsFiles, WithoutShippedFileEveryKeyMustComeFromTheChosenOne) {
    std::string chosen = write("partial.toml", "api_key = \"ABC123XYZ\"\n");
    std::string err = loadError((dir_ / "absent.toml").string(), chosen);
    // The one key given is valid, so the load fails over those left out, and upload_url has to be
    // named among them.
    EXPECT_NE(err.find("'upload_url'"), std::string::npos) << err;
}

TEST_F(SettingsFiles, CommandLineChoiceWinsOverTheEnvironment) {
    ::setenv("MIMBLET_CONFIG", "from-env.toml", 1);
    // The variable is set during this check too, so the result proves precedence and not just that
    // the argument is returned. The last check runs after the variable is removed, when neither
    // source gives a path.
    EXPECT_EQ(Settings::chosenPath("from-cli.toml"), "from-cli.toml");
    EXPECT_EQ(Settings::chosenPath(""), "from-env.toml");
    ::unsetenv("MIMBLET_CONFIG");
    EXPECT_EQ(Settings::chosenPath(""), "");
}

namespace {

// A page served by the companion server talks to that server: the loopback addresses of
// local play move to the page's origin, any other server's addresses stay as they are.
TEST(SettingsServedFrom, LoopbackAddressesMoveToThePagesOriginOthersStay) {
    // Scheme, host and port are replaced together and the rest is kept: port 8765 gives way to
    // 8443 while the path stays. An address without a path gains no slash. The host has to match
    // as a whole, so a longer name that merely begins with a loopback address is left alone.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8765/ios/mimblet/upload.php",
         "https://192.168.1.20:8443/ios/mimblet/upload.php"},
        {"http://localhost:9000/sharer.php", "https://192.168.1.20:8443/sharer.php"},
        {"http://[::1]:8765/moregames/componenta.xml",
         "https://192.168.1.20:8443/moregames/componenta.xml"},
        {"http://127.0.0.1:8765", "https://192.168.1.20:8443"},
        {"http://127.0.0.1/", "https://192.168.1.20:8443/"},
        {"https://games.example.net/moregames/componenta.xml",
         "https://games.example.net/moregames/componenta.xml"},
        // A loopback name inside another host or in the path is not a loopback server.
        {"http://127.0.0.1.example.net/x", "http://127.0.0.1.example.net/x"},
        {"http://example.net/127.0.0.1:8765/x", "http://example.net/127.0.0.1:8765/x"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) {
        // Built directly and not loaded, so the fields can hold values a load would refuse, such
        // as the text that is no address or a folder without its closing slash.
        Settings s;
        s.uploadUrl = s.uploadsFolder = s.sharePageUrl = s.siteUrl = s.xmlPath = c.given;
        s.apiKey = "MB7K2Q9XA";
        s.serveFrom("https://192.168.1.20:8443");
        // Going through pointers checks all five address fields against the same expectation, so a
        // field that serveFrom skipped would show up in the loopback rows.
        for (const std::string* url :
             {&s.uploadUrl, &s.uploadsFolder, &s.sharePageUrl, &s.siteUrl, &s.xmlPath})
            EXPECT_EQ(*url, c.expected) << c.given;
        // The key is no address and has to come through the move unchanged.
        EXPECT_EQ(s.apiKey, "MB7K2Q9XA");
    }
}

} // namespace
