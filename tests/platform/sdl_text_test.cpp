/*
 * Draws and measures text with a real font file, and checks that a missing face, font or manifest
 * gives a fallback or an empty result instead of a failure. The fixture finds a font and registers
 * it as "Sans" before each of its tests. The plain tests build their own engine, with no face at
 * all or with faces listed in a temporary folder's fonts.json. Widths are compared with one
 * another, not with fixed numbers, because the font found can differ between machines.
 */
#include "platform/SdlTextEngine.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using platform::SdlTextEngine;

namespace {

namespace fs = std::filesystem;

// A real font: the one the build copied into its asset folder when there is one (beside the
// test executable, two folders up), else the Debian package's own file.
fs::path someFont() {
    // With an error code, a link that cannot be read does not throw; the asset candidate is then
    // left out and the system paths are tried alone.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(exe.parent_path() / "../../assets/fonts/OpenSans-Regular.ttf");
    candidates.push_back("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
    candidates.push_back("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The first existing file wins, so the order above is the order of preference. An empty path
    // tells the caller that none was found.
    for (const auto& c : candidates)
        if (fs::is_regular_file(c)) return c;
    return {};
}

class SdlTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        font = someFont();
        ASSERT_FALSE(font.empty()) << "no font file found (fonts-open-sans)";
        // A failed ASSERT here keeps the test body from running, so the tests can use "Sans"
        // without checking for it.
        ASSERT_TRUE(text.registerFace("Sans", font.string()));
    }
    fs::path font;
    SdlTextEngine text;
};

TEST_F(SdlTextTest, RenderedLineHasInkInTheAskedColourAndTheMeasuredWidth) {
    const auto line = text.render("Sans", 24, "Mimblet", 0x3366cc);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->width(), text.measure("Sans", 24, "Mimblet"), 2);
    EXPECT_GE(line->height(), 24);
    int ink = 0, solid = 0;
    for (int y = 0; y < line->height(); ++y)
        for (int x = 0; x < line->width(); ++x) {
            const uint32_t px = line->getPixel32(x, y);
            if (px >> 24) ++ink;
            // The top byte is the alpha. Partly covered edge pixels count as ink but only opaque
            // ones are compared, so a solid pixel must read 0xff3366cc.
            if (px >> 24 == 0xff) {
                ++solid;
                EXPECT_EQ(px & 0xffffff, 0x3366ccu) << x << "," << y;
            }
        }
    // A blank bitmap would pass the loop without comparing a colour; these two counts rule that
    // out.
    EXPECT_GT(ink, 50);
    EXPECT_GT(solid, 10);
    // Straight alpha: the corner outside every glyph is fully clear.
    EXPECT_EQ(line->getPixel32(0, 0) >> 24, 0u);
}

TEST_F(SdlTextTest, MeasureGrowsWithTheTextAndTheSize) {
    const float one = text.measure("Sans", 20, "i");
    const float two = text.measure("Sans", 20, "ii");
    const float word = text.measure("Sans", 20, "Mimblet");
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);
    EXPECT_GT(word, two);
    // Twice the size need not give exactly twice the width, hence 1.8: a word 80 wide at size 20
    // must be wider than 144 at size 40.
    EXPECT_GT(text.measure("Sans", 40, "Mimblet"), 1.8f * word);
    EXPECT_EQ(text.measure("Sans", 20, ""), 0);
    EXPECT_GT(text.lineHeight("Sans", 40), text.lineHeight("Sans", 20));
    EXPECT_GE(text.lineHeight("Sans", 20), 20);
}

TEST_F(SdlTextTest, UnknownFaceFallsBackToTheFirstRegistered) {
    EXPECT_TRUE(text.hasFace("Sans"));
    EXPECT_FALSE(text.hasFace("Ravie"));
    EXPECT_EQ(text.measure("Ravie", 20, "Mimblet"), text.measure("Sans", 20, "Mimblet"));
    const auto line = text.render("Ravie", 20, "Mimblet", 0);
    EXPECT_GT(line->width(), 0);
}

TEST(SdlTextEngine, WithoutFacesTextIsEmptyButNothingFails) {
    SdlTextEngine text;
    EXPECT_FALSE(text.hasFace("Sans"));
    EXPECT_EQ(text.measure("Sans", 20, "Mimblet"), 0);
    EXPECT_GT(text.lineHeight("Sans", 20), 0);
    const auto line = text.render("Sans", 20, "Mimblet", 0);
    // No face still gives a bitmap, one of width 0, and not a null pointer.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->width(), 0);
}

TEST(SdlTextEngine, FacesComeFromTheFontManifestBesideTheFiles) {
    const fs::path font = someFont();
    ASSERT_FALSE(font.empty());
    TempDir dir;
    fs::copy_file(font, dir.path() / "Face.ttf");
    TempDir::write(dir.path() / "not-a-font.ttf", "plain text");
    TempDir::write(
        dir.path() / "fonts.json",
        R"({"Duzuv": "Face.ttf", "Ravie": "missing.otf", "Segoe UI": "not-a-font.ttf"})");
    SdlTextEngine text;
    // The result counts registered faces, not entries: one file is absent and another is no font,
    // so one of three remains.
    EXPECT_EQ(text.loadFacesFromManifest(dir.str()), 1);
    EXPECT_TRUE(text.hasFace("Duzuv"));
    EXPECT_FALSE(text.hasFace("Ravie"));
    EXPECT_FALSE(text.hasFace("Segoe UI"));
    EXPECT_GT(text.measure("Duzuv", 20, "Mimblet"), 0);

    TempDir broken;
    TempDir::write(broken.path() / "fonts.json", "{\"Duzuv\": ");
    SdlTextEngine other;
    // A manifest cut off in the middle and a folder that does not exist both count as no faces.
    EXPECT_EQ(other.loadFacesFromManifest(broken.str()), 0);
    EXPECT_EQ(other.loadFacesFromManifest((broken.path() / "nowhere").string()), 0);
}

} // namespace
