// Finding the game's files: beside the program in a build tree, in the data folder of an
// installed (or unpacked) package, or at the prefix the game was built for.

#include "TempDir.h"
#include "platform/GameFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(GameFolder, CandidatesGoFromBesideTheProgramToItsDataFolderToThePrefix) {
    const auto folders = platform::gameFolderCandidates("/opt/game/bin/");
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], "/opt/game/bin/");
    // The package's own data folder, reached from its bin folder wherever it was unpacked.
    EXPECT_EQ(folders[1], "/opt/game/share/mimblet/");
    EXPECT_EQ(fs::path(folders[2]).is_absolute(), true) << folders[2];
    EXPECT_EQ(fs::path(folders[2]).parent_path().filename(), "mimblet") << folders[2];
}

TEST(GameFolder, TheFirstFolderWithAssetsWins) {
    TempDir root;
    const fs::path build = root.path() / "build";
    const fs::path bin = root.path() / "usr" / "bin";
    const fs::path data = root.path() / "usr" / "share" / "mimblet";
    fs::create_directories(build / "assets");
    fs::create_directories(bin);
    fs::create_directories(data / "assets");
    // A file called assets is not an asset folder.
    fs::create_directories(root.path() / "odd");
    TempDir::write(root.path() / "odd" / "assets", "");

    const fs::path odd = root.path() / "odd";
    struct Case {
        const char* what;
        std::vector<std::string> candidates;
        fs::path expected;
    } cases[] = {
        {"a build tree", platform::gameFolderCandidates(build.string()), build},
        {"an unpacked package", platform::gameFolderCandidates(bin.string()), data},
        {"a file named assets is passed over", {odd.string(), data.string()}, data},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::path(platform::chooseGameFolder(c.candidates)),
                  fs::path(c.expected.string() + "/").lexically_normal())
            << c.what;
}

TEST(GameFolder, NoneWithAssetsNamesTheFolderBesideTheProgram) {
    TempDir root;
    EXPECT_EQ(platform::chooseGameFolder({root.str(), (root.path() / "share").string()}),
              root.str() + "/");
}

} // namespace
