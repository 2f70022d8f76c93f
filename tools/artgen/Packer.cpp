/*
 * Lays rectangles out in rows on one sheet. It sorts indices instead of the sizes, picks a sheet
 * width from the total area, then walks the indices with a cursor that wraps when a piece would
 * cross the right border. Each box is stored under its original index, which undoes the sort.
 */
#include "Packer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace artgen {

PackResult packShelves(const std::vector<PackSize>& sizes, int maxWidth, int gap) {
    PackResult result;
    result.boxes.resize(sizes.size());
    if (sizes.empty()) return result;

    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sizes[a].h > sizes[b].h; });

    // A narrower sheet packs better when the pieces are small: aim for a roughly square sheet
    // and let the widest piece widen it.
    long area = 0;
    int widest = 0;
    for (const auto& s : sizes) {
        area += static_cast<long>(s.w + gap) * (s.h + gap);
        widest = std::max(widest, s.w);
    }
    // This has to come before the clamp below, whose lower bound must not exceed its upper one.
    if (widest + 2 * gap > maxWidth)
        throw std::invalid_argument("a piece " + std::to_string(widest) +
                                    " px wide does not fit a sheet of " + std::to_string(maxWidth));
    // Two 10 x 10 pieces with gap 2 give area 288 and width 21; the second would need 26, so it
    // wraps and the sheet becomes 14 x 26.
    int width = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.1)) + gap;
    width = std::clamp(width, widest + 2 * gap, maxWidth);

    int x = gap, y = gap, shelfHeight = 0, usedWidth = 0;
    for (size_t i : order) {
        const PackSize& s = sizes[i];
        if (x + s.w + gap > width) {
            y += shelfHeight + gap;
            x = gap;
            shelfHeight = 0;
        }
        result.boxes[i] = {x, y, s.w, s.h};
        x += s.w + gap;
        usedWidth = std::max(usedWidth, x);
        shelfHeight = std::max(shelfHeight, s.h);
    }
    result.width = usedWidth;
    result.height = y + shelfHeight + gap;
    return result;
}

} // namespace artgen
