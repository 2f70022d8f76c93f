#pragma once

#include <algorithm>

namespace ui {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float w = 0;
    float h = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    Rect intersect(const Rect& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        return r > l && b > t ? Rect{l, t, r - l, b - t} : Rect{l, t, 0, 0};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Integer rectangle for pixel work (region copies, sheet regions).
struct IRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const IRect&, const IRect&) = default;
};

// The only transform the toolkit needs: scale, then translate. Rotation is never used by
// the game, and keeping the transform axis-aligned lets every draw be a plain blit.
struct Transform {
    float tx = 0;
    float ty = 0;
    float sx = 1;
    float sy = 1;

    Point apply(Point p) const { return {tx + p.x * sx, ty + p.y * sy}; }
    Point invert(Point p) const { return {(p.x - tx) / sx, (p.y - ty) / sy}; }
    Rect apply(const Rect& r) const { return {tx + r.x * sx, ty + r.y * sy, r.w * sx, r.h * sy}; }
    // The transform of a child placed at (x, y) with scale (csx, csy) inside this one.
    Transform child(float x, float y, float csx, float csy) const {
        return {tx + x * sx, ty + y * sy, sx * csx, sy * csy};
    }
};

} // namespace ui
