// Opening beneath a folder: links planted anywhere on the way, special files and names that
// climb out are all refused, for reading and for making folders.

#include "SafeFiles.h"
#include "ServerFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace servertest {
namespace {

using mimbletserver::openOrMakeFolders;
using mimbletserver::openRoot;
using mimbletserver::readBeneath;

// root/tree is the folder opened beneath; root/outside (from the fixture) holds the secret.
class SafeFiles : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        tree_ = root_ / "tree";
        writeFile(tree_ / "a.xml", "inside");
        writeFile(tree_ / "sub" / "b.png", "inside too");
        fs::create_symlink(outside_ / "secret.txt", tree_ / "file-link.xml");
        fs::create_symlink(outside_, tree_ / "folder-link");
        fs::create_symlink("a.xml", tree_ / "inner-link.xml");
        ASSERT_EQ(::mkfifo((tree_ / "pipe.xml").c_str(), 0644), 0);
    }
    fs::path tree_;
};

TEST_F(SafeFiles, ReadsOnlyRegularFilesReachedWithoutLinks) {
    const struct {
        std::vector<std::string> names;
        std::optional<std::string> want;
    } cases[] = {
        {{"a.xml"}, "inside"},
        {{"sub", "b.png"}, "inside too"},
        {{"file-link.xml"}, std::nullopt},
        {{"folder-link", "secret.txt"}, std::nullopt},
        {{"inner-link.xml"}, std::nullopt}, // even a link that stays inside
        {{"pipe.xml"}, std::nullopt},       // turned away, not waited on
        {{"sub"}, std::nullopt},
        {{"missing.xml"}, std::nullopt},
        {{"..", "outside", "secret.txt"}, std::nullopt},
        {{"sub", "..", "a.xml"}, std::nullopt},
        {{"../outside/secret.txt"}, std::nullopt},
        {{"sub/b.png"}, std::nullopt},
        {{"."}, std::nullopt},
        {{""}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& n : c.names)
            shown += "[" + n + "]";
        EXPECT_EQ(readBeneath(tree_, c.names, 1024), c.want) << shown;
    }
    EXPECT_EQ(readBeneath(tree_, std::vector<std::string>{"a.xml"}, 5), std::nullopt)
        << "larger than the cap";
}

TEST_F(SafeFiles, MakesFoldersOnlyBeneathTheRoot) {
    auto root = openRoot(tree_);
    ASSERT_TRUE(root.ok());
    const std::vector<std::string> fresh{"new", "deeper"};
    EXPECT_TRUE(openOrMakeFolders(root.get(), fresh).ok());
    EXPECT_TRUE(fs::is_directory(tree_ / "new" / "deeper"));

    const std::vector<std::vector<std::string>> refused{
        {"folder-link", "planted"}, {"file-link.xml"}, {"..", "escaped"}, {"a/b"}};
    for (const auto& names : refused)
        EXPECT_FALSE(openOrMakeFolders(root.get(), names).ok()) << names.front();
    EXPECT_FALSE(fs::exists(outside_ / "planted"));
    EXPECT_FALSE(fs::exists(root_ / "escaped"));
    EXPECT_FALSE(fs::exists(tree_ / "a"));
}

} // namespace
} // namespace servertest
