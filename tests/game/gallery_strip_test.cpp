// The gallery's strip model alone: which favourites are looked at, which pictures keep pixels
// for a position of the strip, and what a delete does to the places and numbers.

#include "gallery/GalleryStrip.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<int> upTo(int count) {
    std::vector<int> numbers(std::size_t(count), 0);
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

// A strip of `count` readable pictures, all looked at.
GalleryStrip stripOf(int count) {
    GalleryStrip strip;
    strip.list(upTo(count));
    for (auto loads = strip.takeLoads(); !loads.empty(); loads = strip.takeLoads())
        for (int n : loads)
            strip.loaded(n, true, 80, 48);
    return strip;
}

std::vector<int> keys(const GalleryStrip& strip) {
    std::vector<int> out;
    for (std::size_t i = 0; i < strip.size(); ++i)
        out.push_back(strip[i].n);
    return out;
}

TEST(GalleryStrip, TheWindowIsThePicturesInViewAndOneEachSide) {
    struct Case {
        int position, width, count;
        int first, last;
    } cases[] = {
        {0, 700, 5, 0, 1},    // at rest on the first
        {700, 700, 5, 0, 2},  // at rest on the second
        {350, 700, 5, 0, 2},  // half-way: both in view
        {1400, 700, 3, 1, 2}, // the last: nothing beyond it
        {-800, 700, 5, 0, 0}, // pulled past the start, the first picture half out of view
        {-200, 700, 5, 0, 1}, // pulled a little past the start
        {0, 700, 1, 0, 0},    // a single picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.count);
        const GalleryStrip strip = stripOf(c.count);
        const GalleryStrip::Window w = strip.window(c.position, c.width);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.last, c.last);
    }
    // No room or no picture: nothing holds pixels.
    EXPECT_TRUE(stripOf(3).toDecode(stripOf(3).window(0, 0)).empty());
    EXPECT_TRUE(GalleryStrip().toDecode(GalleryStrip().window(0, 700)).empty());
}

TEST(GalleryStrip, LoadsRunAFewAheadAndNeverAskTwice) {
    GalleryStrip strip;
    strip.list(upTo(40));
    const std::vector<int> first = strip.takeLoads();
    EXPECT_EQ(first, upTo(GalleryStrip::kLoadsAhead));
    EXPECT_TRUE(strip.takeLoads().empty()) << "no more while the first ones are under way";
    strip.loaded(3, true, 80, 48);
    EXPECT_EQ(strip.takeLoads(), std::vector<int>{GalleryStrip::kLoadsAhead + 1});

    // Listed again (the gallery opened again), nothing already asked is asked again.
    strip.list(upTo(40));
    EXPECT_TRUE(strip.takeLoads().empty());
    EXPECT_TRUE(strip.loading());

    // A gap in the store's numbers hides nothing after it; a number no favourite can have is
    // never asked.
    GalleryStrip gaps;
    gaps.list({1, 2, 5, 0, GalleryStrip::kMaxKey + 1, 9});
    EXPECT_EQ(gaps.takeLoads(), (std::vector<int>{1, 2, 5, 9}));
}

TEST(GalleryStrip, EmptyOnlyWithNothingShownListedOrComing) {
    GalleryStrip strip;
    EXPECT_TRUE(strip.empty());
    strip.list({1});
    EXPECT_FALSE(strip.empty()) << "a listed favourite is coming";
    strip.list({});
    strip.loaded(1, false, 0, 0);
    EXPECT_FALSE(strip.empty()) << "an unreadable picture is still a picture";
    EXPECT_EQ(strip.keyOf(1), 1);
    EXPECT_EQ(strip.keyOf(0), 0);
    EXPECT_EQ(strip.keyOf(2), 0);
}

TEST(GalleryStrip, DecodesArriveShownSparedOrUnreadableAndAreNeverAskedTwice) {
    GalleryStrip strip = stripOf(4);
    const auto atFirst = strip.window(0, 700);
    ASSERT_EQ(strip.toDecode(atFirst), (std::vector<std::size_t>{0, 1}));
    strip.decodeStarted(0);
    strip.decodeStarted(1);
    EXPECT_TRUE(strip.toDecode(atFirst).empty()) << "decodes under way are not asked again";

    // The strip moves on to the fourth picture while both decode.
    const auto atLast = strip.window(2100, 700);
    EXPECT_EQ(strip.outside(atLast), (std::vector<std::size_t>{0, 1}));
    EXPECT_FALSE(strip.drop(0)) << "nothing decoded yet, so nothing to keep";
    EXPECT_EQ(strip.live().size(), 2u) << "a decode under way stays counted until it arrives";
    EXPECT_EQ(strip.decodeEnded(0, true, atLast), GalleryStrip::Arrival::Spare);
    EXPECT_FALSE(strip[0].decoded);

    // Back at the start, the second arrives in view; a failed one becomes unreadable for good.
    EXPECT_EQ(strip.decodeEnded(1, true, atFirst), GalleryStrip::Arrival::Shown);
    EXPECT_TRUE(strip[1].decoded);
    EXPECT_EQ(strip.toDecode(atFirst), std::vector<std::size_t>{0});
    strip.decodeStarted(0);
    EXPECT_EQ(strip.decodeEnded(0, false, atFirst), GalleryStrip::Arrival::Unreadable);
    EXPECT_FALSE(strip[0].readable);
    EXPECT_TRUE(strip.toDecode(atFirst).empty());
    EXPECT_EQ(strip.live(), std::vector<std::size_t>{1});
    EXPECT_TRUE(strip.drop(1)) << "its pixels can be kept as a spare";
    EXPECT_TRUE(strip.live().empty());
}

TEST(GalleryStrip, ADeleteTakesOutItsPictureAndRenumbersTheRestInPlace) {
    GalleryStrip strip = stripOf(5);
    const GalleryStrip::Window w{0, 4}; // every picture wanted
    for (std::size_t i : {0u, 2u, 3u}) {
        strip.decodeStarted(i);
        ASSERT_EQ(strip.decodeEnded(i, true, w), GalleryStrip::Arrival::Shown);
    }
    strip.decodeStarted(4); // still decoding when the delete lands

    // Favourite 3 is deleted; favourite 5 was not in the list read before the delete (it
    // cannot happen, but it must not take another's number).
    const GalleryStrip::Removal removal = strip.removed(3, {1, 2, 3, 4});
    ASSERT_EQ(removal.gone.size(), 2u);
    EXPECT_EQ(removal.gone[0].place, 4u);
    EXPECT_FALSE(removal.gone[0].decoded);
    EXPECT_EQ(removal.gone[1].place, 2u);
    EXPECT_TRUE(removal.gone[1].decoded);
    EXPECT_EQ(keys(strip), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(removal.renumbered, std::vector<std::size_t>{2}) << "4 became 3";
    // The pictures keep their pixels; what was under way is forgotten and asked again.
    EXPECT_EQ(strip.live(), (std::vector<std::size_t>{0, 2}));
    EXPECT_TRUE(strip[2].decoded);
    EXPECT_FALSE(strip.loading());
    EXPECT_EQ(strip.toDecode(w), std::vector<std::size_t>{1});
    // The store's new list asks only for what the strip does not hold.
    strip.list({1, 2, 3, 4});
    EXPECT_EQ(strip.takeLoads(), std::vector<int>{4});
}

} // namespace
