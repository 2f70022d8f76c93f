// The generator's own machinery: the shelf packer, measuring and cutting drawn pixels,
// thumbnail scaling, and that two runs write the same bytes.

#include "Packer.h"
#include "Raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace artgen;
namespace fs = std::filesystem;

// True when the boxes are closer than gap on both axes at once; being gap or more apart on either
// axis is enough to pass. The comparisons are strict, so exactly gap counts as apart: with gap 2,
// a box ending at x 12 clears one starting at 14 but not one at 13.
bool overlapOrTouch(const Box& a, const Box& b, int gap) {
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap &&
           b.y < a.y + a.h + gap;
}

TEST(Packer, KeepsPiecesApartInsideTheSheet) {
    struct Case {
        const char* what;
        std::vector<PackSize> sizes;
        int maxWidth;
    };
    std::vector<PackSize> many;
    // Sizes come from i alone, so each run packs the same pieces: widths 20 to 109, heights 15 to
    // 84. For i = 1 the piece is 57 x 68.
    for (int i = 0; i < 120; ++i)
        many.push_back({20 + (i * 37) % 90, 15 + (i * 53) % 70});
    // The 2044 piece is the widest that fits 2048, since a gap of 2 is kept at both sides: 2 +
    // 2044 + 2.
    const Case cases[] = {
        {"one piece", {{50, 40}}, 2048},
        {"equal heights keep their order in a row", {{10, 10}, {20, 10}, {30, 10}}, 2048},
        {"a piece as wide as the sheet allows", {{2044, 5}, {10, 10}}, 2048},
        {"many mixed pieces in a narrow sheet", many, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PackResult r = packShelves(c.sizes, c.maxWidth, 2);
        // Must stop the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(r.boxes.size(), c.sizes.size());
        EXPECT_LE(r.width, c.maxWidth);
        for (size_t i = 0; i < r.boxes.size(); ++i) {
            const Box& b = r.boxes[i];
            EXPECT_EQ(b.w, c.sizes[i].w);
            EXPECT_EQ(b.h, c.sizes[i].h);
            EXPECT_GE(b.x, 2);
            EXPECT_GE(b.y, 2);
            // The gap also runs along the right and bottom edges, inside the reported sheet size.
            EXPECT_LE(b.right() + 2, r.width);
            EXPECT_LE(b.bottom() + 2, r.height);
            for (size_t k = i + 1; k < r.boxes.size(); ++k)
                EXPECT_FALSE(overlapOrTouch(b, r.boxes[k], 2))
                    << i << " and " << k << " are closer than the gap";
        }
    }
}

TEST(Packer, SameInputSameLayoutAndTooWideIsAnError) {
    // Heights are unsorted and two are equal, so a layout that depended on an unstable order of
    // ties could show up here.
    const std::vector<PackSize> sizes = {{30, 20}, {40, 20}, {10, 50}, {60, 5}};
    const PackResult a = packShelves(sizes), b = packShelves(sizes);
    ASSERT_EQ(a.boxes.size(), b.boxes.size());
    for (size_t i = 0; i < a.boxes.size(); ++i)
        EXPECT_EQ(a.boxes[i], b.boxes[i]);
    // 2046 plus a gap at each side needs 2050, just over the 2048 limit.
    EXPECT_THROW(packShelves({{2046, 10}}, 2048, 2), std::invalid_argument);
}

TEST(Raster, AlphaBoundsFindsExactlyWhatWasDrawn) {
    Surface s = newSurface(40, 30);
    EXPECT_TRUE(alphaBounds(s.get()).empty());
    drawOn(s.get(), [](cairo_t* cr) {
        cairo_rectangle(cr, 5, 7, 10, 3);
        cairo_rectangle(cr, 30, 20, 2, 9);
        cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
        cairo_fill(cr);
    });
    // The box spans both rectangles: x from 5 to 32 and y from 7 to 29, hence 27 x 22.
    // Half-transparent pixels count as drawn.
    EXPECT_EQ(alphaBounds(s.get()), (Box{5, 7, 27, 22}));
    Surface cut = cropSurface(s.get(), {5, 7, 27, 22});
    EXPECT_EQ(alphaBounds(cut.get()), (Box{0, 0, 27, 22}));
}

TEST(Raster, ScaleToFitKeepsProportionsWithinTheLimit) {
    struct Case {
        int w, h, maxW, maxH, expectW, expectH;
    };
    // The smaller of the two ratios scales both sides, and the other side is rounded. For 146 x 96
    // the ratios are 56/146 = 0.384 and 54/96 = 0.563, so the height becomes 96 * 0.384 = 36.8, or
    // 37.
    const Case cases[] = {
        {146, 96, 56, 54, 56, 37},  // wide: the width reaches the limit
        {40, 200, 56, 54, 11, 54},  // tall: the height does
        {348, 166, 56, 54, 56, 27}, // very wide
        {20, 10, 56, 54, 56, 28},   // small pieces grow to fill the cell too
    };
    for (const auto& c : cases) {
        Surface s = newSurface(c.w, c.h);
        drawOn(s.get(), [](cairo_t* cr) {
            cairo_set_source_rgb(cr, 0, 0, 1);
            cairo_paint(cr);
        });
        Surface t = scaleToFit(s.get(), c.maxW, c.maxH);
        EXPECT_EQ(surfaceWidth(t.get()), c.expectW) << c.w << " x " << c.h;
        EXPECT_EQ(surfaceHeight(t.get()), c.expectH) << c.w << " x " << c.h;
        // Filled edge to edge, no transparent border from rounding.
        EXPECT_EQ(alphaBounds(t.get(), 200), (Box{0, 0, c.expectW, c.expectH}));
    }
}

#ifdef ARTGEN_EXE
std::string readAll(const fs::path& p) {
    // Binary mode keeps the bytes as stored. A file that cannot be opened reads as empty, so
    // existence is checked separately.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Generator, TwoRunsWriteIdenticalFiles) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("artgen_twice_" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* run : {"a", "b"}) {
        const std::string cmd =
            std::string("\"") + ARTGEN_EXE + "\" --out \"" + (root / run).string() + "\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root / "a")) {
        if (!e.is_regular_file()) continue;
        ++files;
        const fs::path rel = fs::relative(e.path(), root / "a");
        ASSERT_TRUE(fs::exists(root / "b" / rel)) << rel;
        // Compared inside EXPECT_TRUE so that a failure prints the file name rather than the
        // contents of both files.
        EXPECT_TRUE(readAll(e.path()) == readAll(root / "b" / rel))
            << rel << " differs between runs";
    }
    // Without a minimum count, a generator that wrote next to nothing would pass the loop above.
    EXPECT_GT(files, 13u + 21u);
    fs::remove_all(root);
}
#endif

} // namespace
