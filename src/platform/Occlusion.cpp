#include "platform/Occlusion.h"

#include <algorithm>

namespace platform::occlusion {

namespace {

// A cover smaller than this hides too little to be worth checking every earlier draw against.
constexpr int64_t kSmallestCover = 64 * 64;
// The largest covers seen so far are kept; a frame has few large opaque pictures.
constexpr size_t kCoversKept = 8;

} // namespace

ui::IRect intersect(const ui::IRect& a, const ui::IRect& b) {
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

bool contains(const ui::IRect& outer, const ui::IRect& inner) {
    return area(inner) > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

std::vector<ui::IRect> around(const ui::IRect& r, const ui::IRect& hole) {
    const ui::IRect h = intersect(r, hole);
    if (area(h) == 0) return {r};
    std::vector<ui::IRect> parts;
    auto keep = [&](ui::IRect part) {
        if (area(part) > 0) parts.push_back(part);
    };
    keep({r.x, r.y, r.w, h.y - r.y});
    keep({r.x, h.y + h.h, r.w, r.y + r.h - (h.y + h.h)});
    keep({r.x, h.y, h.x - r.x, h.h});
    keep({h.x + h.w, h.y, r.x + r.w - (h.x + h.w), h.h});
    return parts;
}

std::vector<Plan> plan(const std::vector<Draw>& draws) {
    std::vector<Plan> plans(draws.size());
    // What the draws after the one looked at cover, largest first.
    std::vector<ui::IRect> covers;
    for (size_t i = draws.size(); i-- > 0;) {
        const Draw& d = draws[i];
        Plan& p = plans[i];
        if (area(d.touches) == 0) {
            p.kind = Plan::Kind::LeftOut;
            continue;
        }
        const ui::IRect* best = nullptr;
        int64_t bestShared = 0;
        for (const ui::IRect& c : covers) {
            if (contains(c, d.touches)) {
                p.kind = Plan::Kind::LeftOut;
                break;
            }
            const int64_t shared = area(intersect(c, d.touches));
            if (shared > bestShared) {
                bestShared = shared;
                best = &c;
            }
        }
        if (p.kind == Plan::Kind::LeftOut) continue;
        // Drawn in pieces only when at least half of it is hidden: each piece costs a blit.
        if (best && d.cutsExactly && bestShared * 2 >= area(d.touches)) {
            p.kind = Plan::Kind::Around;
            p.hole = intersect(*best, d.touches);
        }
        if (area(d.covers) >= kSmallestCover) {
            // Where the draw is left out under a later cover, that cover decides the pixels;
            // elsewhere the draw does: either way nothing earlier shows through it.
            covers.push_back(d.covers);
            std::sort(covers.begin(), covers.end(),
                      [](const ui::IRect& a, const ui::IRect& b) { return area(a) > area(b); });
            if (covers.size() > kCoversKept) covers.pop_back();
        }
    }
    return plans;
}

ui::IRect opaqueInterior(const uint8_t* rgba, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const int cx = width / 2, cy = height / 2;
    auto opaque = [&](int x, int y) {
        return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] == 255;
    };
    // The run of opaque pixels of row y through the centre column, as [left, right).
    auto run = [&](int y) -> std::pair<int, int> {
        if (!opaque(cx, y)) return {cx, cx};
        int left = cx, right = cx + 1;
        while (left > 0 && opaque(left - 1, y))
            --left;
        while (right < width && opaque(right, y))
            ++right;
        return {left, right};
    };
    auto [left, right] = run(cy);
    if (right <= left) return {};
    int top = cy, bottom = cy + 1;
    // Grow a row at a time, up or down, whichever keeps the larger rectangle, while the
    // rectangle grows.
    for (;;) {
        int64_t bestArea = int64_t(right - left) * (bottom - top);
        int step = 0, newLeft = left, newRight = right;
        for (const int dir : {-1, 1}) {
            const int y = dir < 0 ? top - 1 : bottom;
            if (y < 0 || y >= height) continue;
            const auto [l, r] = run(y);
            const int nl = std::max(left, l), nr = std::min(right, r);
            const int64_t a = int64_t(std::max(nr - nl, 0)) * (bottom - top + 1);
            if (a > bestArea) {
                bestArea = a;
                step = dir;
                newLeft = nl;
                newRight = nr;
            }
        }
        if (step == 0) break;
        (step < 0 ? top : bottom) += step;
        left = newLeft;
        right = newRight;
    }
    return {left, top, right - left, bottom - top};
}

} // namespace platform::occlusion
