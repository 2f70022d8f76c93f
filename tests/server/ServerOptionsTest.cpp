// The command line and the TOML settings file.

#include "ServerOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace mimbletserver {
namespace {

// Feeds argument lists, some with TOML files from writeConfig, through parseCommandLine and checks
// the variant that comes back: ServerOptions when the settings are accepted, CommandLineExit with
// a code and a message when the program should end instead. parse adds the program name as
// argv[0], so a test lists only the real arguments. A settings file must exist until parse
// returns, and the tests that write one delete it themselves.
CommandLineResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "mimblet-server");
    std::vector<const char*> argv;
    // The pointers refer into args, so the loop takes references (a copy would die with its
    // iteration) and the program name is inserted before the first pointer is taken.
    for (const auto& a : args)
        argv.push_back(a.c_str());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string writeConfig(const std::string& name, const std::string& text) {
    // The process id keeps test processes running at the same time off each other's files. Nothing
    // separates it from name: process 4242 with "caps.toml" gives "mimblet-server-4242caps.toml".
    auto path = std::filesystem::temp_directory_path() /
                ("mimblet-server-" + std::to_string(::getpid()) + name);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes it,
    // so the text is on disk before the path is returned.
    std::ofstream(path) << text;
    return path.string();
}

TEST(ServerOptions, CommandLine) {
    auto r = parse(
        {"--listen", "0.0.0.0:0", "--data", "d", "--api-key", "K", "--max-upload-bytes", "1000"});
    // The message is only evaluated when the assertion fails. That matters because std::get throws
    // when the variant holds the other type.
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(r)) << std::get<CommandLineExit>(r).message;
    const auto& o = std::get<ServerOptions>(r);
    EXPECT_EQ(o.host, "0.0.0.0");
    // Zero is a valid port, unlike the other numbers, and asks the system for a free one.
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.apiKey, "K");
    EXPECT_EQ(o.maxUploadBytes, 1000u);

    // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
    // are not part of the stored host. The same kind of address without brackets is among the
    // refused cases below.
    auto v6 = parse({"--listen", "[::1]:9000", "--data", "d", "--api-key", "K"});
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(v6));
    EXPECT_EQ(std::get<ServerOptions>(v6).host, "::1");
    EXPECT_EQ(std::get<ServerOptions>(v6).port, 9000);
    // Neither the command line nor a file sets the limit here, so this is the built-in default of
    // 4194304 bytes.
    EXPECT_EQ(std::get<ServerOptions>(v6).maxUploadBytes, 4u * 1024 * 1024);
}

TEST(ServerOptions, ConfigFileGivesDefaultsAndTheCommandLineWins) {
    std::string file = writeConfig("good.toml", "listen = \"127.0.0.1:7000\"\ndata = \"fromfile\"\n"
                                                "api-key = \"FILEKEY\"\nmax-upload-bytes = 5000\n");
    // data is set in both places and the other three only in the file, so a single parse shows
    // both the override and the fallback.
    auto r = parse({"--config", file, "--data", "fromcli"});
    // Removed before the assertions, because a failing ASSERT returns from the test at once and
    // would leave the file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(r)) << std::get<CommandLineExit>(r).message;
    const auto& o = std::get<ServerOptions>(r);
    EXPECT_EQ(o.port, 7000);
    EXPECT_EQ(o.dataDir, "fromcli");
    EXPECT_EQ(o.apiKey, "FILEKEY");
    EXPECT_EQ(o.maxUploadBytes, 5000u);
}

TEST(ServerOptions, ConnectionCapsFromTheFileAndTheCommandLine) {
    std::string file = writeConfig("caps.toml", "data = \"d\"\napi-key = \"K\"\n"
                                                "max-connections = 500\n"
                                                "max-connections-per-address = 300\n");
    auto r = parse({"--config", file, "--max-connections-per-address", "2000"});
    std::filesystem::remove(file);
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(r)) << std::get<CommandLineExit>(r).message;
    EXPECT_EQ(std::get<ServerOptions>(r).limits.maxConnections, 500);
    // The cap for one address may exceed the total of 500. Both numbers are kept as given, and
    // neither is clamped to the other.
    EXPECT_EQ(std::get<ServerOptions>(r).limits.maxConnectionsPerAddress, 2000);
}

TEST(ServerOptions, BadSettingsExitWithCodeTwoAndOneLine) {
    // data and api-key are present, so the unknown key is the only reason to refuse the file. A
    // port is given as part of listen, not by itself.
    std::string unknown = writeConfig("unknown.toml", "data = \"d\"\napi-key = \"K\"\nport = 1\n");
    std::string wrongType = writeConfig("type.toml", "data = \"d\"\napi-key = 5\n");
    std::string broken = writeConfig("broken.toml", "data = \n");
    // Every number must be above zero, in the file as on the command line; a negative cap
    // used to wrap round into no cap at all.
    std::string negativeCap =
        writeConfig("negcap.toml", "data = \"d\"\napi-key = \"K\"\nmax-upload-bytes = -5\n");
    std::string zeroThreads =
        writeConfig("zerothreads.toml", "data = \"d\"\napi-key = \"K\"\nthreads = 0\n");
    // An entry is complete apart from its one mistake, so no other error can hide the one under
    // test. Negative numbers come both as a separate argument, which could be mistaken for an
    // option, and joined with "=". Port 99999 is above 65535, and 5000 threads shows that the
    // count has an upper bound too.
    const std::vector<std::vector<std::string>> cases = {
        {"--data", "d", "--api-key", "K", "--frobnicate"},
        {"--api-key", "K"},
        {"--data", "d"},
        {"--data", "d", "--api-key", ""},
        {"--data", "d", "--api-key", "K", "--listen", "localhost"},
        {"--data", "d", "--api-key", "K", "--listen", "localhost:99999"},
        {"--data", "d", "--api-key", "K", "--listen", "localhost:http"},
        {"--data", "d", "--api-key", "K", "--listen", "::1:80"},
        {"--data", "d", "--api-key", "K", "--max-upload-bytes", "0"},
        {"--data", "d", "--api-key", "K", "--max-upload-bytes", "lots"},
        {"--data", "d", "--api-key", "K", "--max-upload-bytes", "-5"},
        {"--data", "d", "--api-key", "K", "--max-upload-bytes=-5"},
        {"--data", "d", "--api-key", "K", "--threads", "0"},
        {"--data", "d", "--api-key", "K", "--threads=-1"},
        {"--data", "d", "--api-key", "K", "--threads", "5000"},
        {"--data", "d", "--api-key", "K", "--max-connections", "0"},
        {"--data", "d", "--api-key", "K", "--max-connections-per-address", "-3"},
        {"--data", "d", "--api-key", "K", "--public-url", "ftp://x"},
        // HTTPS needs both halves.
        {"--data", "d", "--api-key", "K", "--tls-certificate", "cert.pem"},
        {"--data", "d", "--api-key", "K", "--tls-key", "key.pem"},
        {"--config", unknown},
        {"--config", wrongType},
        {"--config", broken},
        {"--config", negativeCap},
        {"--config", zeroThreads},
        {"--config", "/nonexistent/mimblet-server.toml", "--data", "d", "--api-key", "K"},
    };
    for (const auto& args : cases) {
        auto r = parse(args);
        // All cases share the assertions below, so the joined arguments are what tells a failing
        // case from the others.
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(r)) << shown;
        const auto& e = std::get<CommandLineExit>(r);
        EXPECT_EQ(e.code, 2) << shown;
        EXPECT_FALSE(e.message.empty()) << shown;
        // Not even a trailing newline is allowed in an error message, whereas the version text
        // ends with one.
        EXPECT_EQ(e.message.find('\n'), std::string::npos) << shown << ": " << e.message;
    }
    for (const auto& f : {unknown, wrongType, broken, negativeCap, zeroThreads})
        std::filesystem::remove(f);
}

// In TOML, keys after a table header belong to that table. Top-level settings such as storage
// therefore go in front of this text, and anything appended to it becomes an s3 setting.
const std::string kS3Table = "[s3]\nendpoint = \"http://127.0.0.1:7480/\"\nbucket = \"photos\"\n"
                             "region = \"us-east-1\"\naccess-key = \"AK1\"\n"
                             "secret-key = \"TOPSECRET99\"\n";

TEST(ServerOptions, ObjectStorageComesFromTheSettingsFile) {
    std::string file = writeConfig("s3.toml", "storage = \"s3\"\n" + kS3Table);
    auto r = parse({"--config", file, "--data", "d", "--api-key", "K"});
    // The table alone does not switch the store; the command line picks the folder over it.
    auto folder = parse({"--config", file, "--data", "d", "--api-key", "K", "--storage", "folder"});
    std::filesystem::remove(file);
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(r)) << std::get<CommandLineExit>(r).message;
    const auto& o = std::get<ServerOptions>(r);
    EXPECT_EQ(o.storage, StorageKind::S3);
    EXPECT_EQ(o.s3.endpoint, "http://127.0.0.1:7480") << "the trailing slash is dropped";
    EXPECT_EQ(o.s3.bucket, "photos");
    EXPECT_EQ(o.s3.region, "us-east-1");
    EXPECT_EQ(o.s3.accessKey, "AK1");
    EXPECT_EQ(o.s3.secretKey, "TOPSECRET99");
    // The table has no public-url, so the setting is optional and stays empty when left out.
    EXPECT_TRUE(o.s3.publicUrl.empty());
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(folder));
    EXPECT_EQ(std::get<ServerOptions>(folder).storage, StorageKind::Folder);
}

// Each mistake is one line naming the setting; the secret never appears in it.
TEST(ServerOptions, BadObjectStorageSettingsAreRefused) {
    // Cuts the whole line of a key, newline included. For "bucket" the line starts at 41 and its
    // newline is at 58, so 58 + 1 - 41 = 18 characters go. A key that isn't there leaves the table
    // unchanged.
    auto without = [](const std::string& key) {
        std::string t = kS3Table;
        std::size_t at = t.find(key + " = ");
        if (at == std::string::npos) return t;
        return t.erase(at, t.find('\n', at) + 1 - at);
    };
    // The old line goes first, because a key given twice is a TOML error of its own and would hide
    // the bad value. The value is raw TOML, quotes included, which lets a case pass the bare
    // number 7. A new key such as colour is simply added.
    auto with = [&](const std::string& key, const std::string& value) {
        return without(key) + key + " = " + value + "\n";
    };
    const struct {
        std::string file;
        const char* mentions;
    } cases[] = {
        {"storage = \"s3\"\n", "s3.endpoint"},
        {"storage = \"s3\"\n" + without("secret-key"), "s3.secret-key"},
        {"storage = \"s3\"\n" + without("region"), "s3.region"},
        {"storage = \"disk\"\n", "storage"},
        {"storage = \"s3\"\n" + with("endpoint", "\"127.0.0.1:7480\""), "s3.endpoint"},
        {"storage = \"s3\"\n" + with("bucket", "\"../photos\""), "s3.bucket"},
        {"storage = \"s3\"\n" + with("bucket", "\"Photos\""), "s3.bucket"},
        {"storage = \"s3\"\n" + with("bucket", "\"a/b?c\""), "s3.bucket"},
        {"storage = \"s3\"\n" + with("region", "\"us east\""), "s3.region"},
        {"storage = \"s3\"\n" + with("public-url", "\"cdn.example.net\""), "s3.public-url"},
        {"storage = \"s3\"\n" + with("colour", "\"blue\""), "s3.colour"},
        {"storage = \"s3\"\n" + with("bucket", "7"), "s3.bucket"},
        {"storage = \"s3\"\ns3 = \"photos\"\n", "s3"},
    };
    for (const auto& c : cases) {
        // One file name serves all cases, since each round deletes the file before the next writes
        // it.
        std::string file = writeConfig("bad-s3.toml", c.file);
        auto r = parse({"--config", file, "--data", "d", "--api-key", "K"});
        std::filesystem::remove(file);
        ASSERT_TRUE(std::holds_alternative<CommandLineExit>(r)) << c.file;
        const auto& e = std::get<CommandLineExit>(r);
        EXPECT_EQ(e.code, 2) << c.file;
        EXPECT_NE(e.message.find(c.mentions), std::string::npos) << c.file << ": " << e.message;
        EXPECT_EQ(e.message.find('\n'), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find("TOPSECRET99"), std::string::npos) << e.message;
    }
}

TEST(ServerOptions, VersionIsTheProjectVersion) {
    auto r = parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(r));
    EXPECT_EQ(std::get<CommandLineExit>(r).code, 0);
    // The adjacent literals are joined at compile time, so MIMBLET_VERSION must be defined as a
    // quoted string.
    EXPECT_EQ(std::get<CommandLineExit>(r).message, "mimblet-server " MIMBLET_VERSION "\n");
}

// Every option that takes a value says in the help what kind of value goes there.
TEST(ServerOptions, HelpNamesWhatEachValueIs) {
    auto r = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(r));
    const std::string help = std::get<CommandLineExit>(r).message;
    for (const char* shown :
         {"--listen ADDRESS:PORT", "--data DIR", "--api-key KEY", "--max-upload-bytes BYTES",
          "--moregames DIR", "--public-url URL", "--threads N", "--config FILE"})
        EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
    // An option described only by the type of its value would show up as one of these words. The
    // leading space limits the match to the start of a word.
    EXPECT_EQ(help.find(" TEXT"), std::string::npos) << help;
    EXPECT_EQ(help.find(" INT"), std::string::npos) << help;
}

TEST(ServerOptions, HelpExitsWithCodeZero) {
    auto r = parse({"--help"});
    ASSERT_TRUE(std::holds_alternative<CommandLineExit>(r));
    EXPECT_EQ(std::get<CommandLineExit>(r).code, 0);
    EXPECT_NE(std::get<CommandLineExit>(r).message.find("--listen"), std::string::npos);
}

} // namespace
} // namespace mimbletserver
