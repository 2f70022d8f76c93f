#pragma once

#include <cstddef>
#include <deque>
#include <vector>

// What the gallery's strip holds, without a view: the favourites in strip order with what is
// known of each (its size, whether it can be shown, whether its pixels are decoded or being
// decoded), which favourites are being looked at, and which pictures should hold pixels for a
// position of the strip. The gallery's view asks it what to do and tells it what happened.
//
// Every favourite gets its place as soon as its stored file has been looked at, but only the
// pictures at and beside the one shown hold decoded pixels: a thousand photos decoded at once
// would take 1.5 GB.
class GalleryStrip {
  public:
    struct Picture {
        int n = 0;             // the favourite's key number
        bool readable = true;  // false once its file turned out not to be a picture
        bool decoding = false; // a decode is on the worker
        bool decoded = false;  // the view shows the decoded photo
        int width = 0;         // the photo's size, as its file declares it
        int height = 0;
    };
    // The pictures that should hold pixels, first to last; none when last < first.
    struct Window {
        int first = 0;
        int last = -1;
        bool contains(std::size_t i) const { return int(i) >= first && int(i) <= last; }
    };
    // What a delete did to the strip.
    struct Removal {
        struct Gone {
            std::size_t place; // in the strip as it was
            bool decoded;      // it held pixels, which may be kept as a spare
        };
        // The pictures that left, last first, so the view can take them out in that order.
        std::vector<Gone> gone;
        // Places, in the strip as it is now, of the pictures whose key number changed.
        std::vector<std::size_t> renumbered;
    };
    // What became of a decode when it arrived.
    enum class Arrival { Shown, Spare, Unreadable };

    static constexpr int kMaxKey = 1000;
    // Loads looked at ahead of the one being added, so that a long list fills the strip in a
    // few frames instead of one favourite a frame.
    static constexpr int kLoadsAhead = 16;
    // Pictures on each side of those in view that keep their pixels, so a swipe finds its
    // neighbour ready.
    static constexpr int kPixelMargin = 1;

    // The key numbers in the store when loading begins. Only the favourites that exist are
    // listed: a store may hold a gap (a 0 left by a delete that did not finish), which is no
    // picture and must not hide the ones after it.
    void list(std::vector<int> numbers);
    // The key numbers to look at now, counted as asked: never one asked before, and never
    // more than kLoadsAhead under way at once.
    std::vector<int> takeLoads();
    // Favourite n was looked at: it takes the next place of the strip.
    void loaded(int n, bool readable, int width, int height);
    bool loading() const { return !inFlight_.empty(); }
    // Nothing to show and nothing coming: no picture, none listed, none being looked at.
    bool empty() const { return pictures_.empty() && numbers_.empty() && inFlight_.empty(); }

    std::size_t size() const { return pictures_.size(); }
    const Picture& operator[](std::size_t i) const { return pictures_[i]; }
    // The key number of picture `number`, counted from 1 along the strip; 0 when none.
    int keyOf(int number) const;

    // The pictures to hold pixels when the strip, whose pictures are pictureWidth wide, is at
    // position: those in view and kPixelMargin on each side.
    Window window(int position, int pictureWidth) const;
    // Pictures holding pixels or decoding that the window leaves out.
    std::vector<std::size_t> outside(Window window) const;
    // Pictures of the window that can be shown and have neither pixels nor a decode under way.
    std::vector<std::size_t> toDecode(Window window) const;
    void decodeStarted(std::size_t i);
    // A decode arrived: shown when it worked and the picture is still wanted, kept as a spare
    // when the strip moved on meanwhile.
    [[nodiscard]] Arrival decodeEnded(std::size_t i, bool worked, Window now);
    // Picture i lets its pixels go; true when it held decoded pixels to keep as a spare. A
    // decode under way stays counted until it arrives, so it is not asked for twice.
    bool drop(std::size_t i);
    void markUnreadable(std::size_t i);
    // Pictures holding pixels or decoding.
    const std::vector<std::size_t>& live() const { return live_; }

    // Favourite n was deleted from a store whose favourites were `before`. The store numbers
    // what is left from 1 in the old order, closing every gap; the pictures stay, only their
    // numbers follow. Loads and decodes under way were asked under the old numbers and places,
    // so they are forgotten, and asked again.
    Removal removed(int n, const std::vector<int>& before);
    // Back to nothing loaded; the listed numbers stay until the next list().
    void clear();

  private:
    std::vector<Picture> pictures_; // in strip order
    std::vector<bool> requested_;   // by key number: loaded or being looked at
    std::deque<int> inFlight_;      // key numbers being looked at, in the order asked
    std::vector<std::size_t> live_; // pictures holding pixels or decoding
    std::vector<int> numbers_;      // key numbers in the store when loading last began
};
