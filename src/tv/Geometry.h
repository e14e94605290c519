#pragma once
// Points and rectangles in character cells. A rectangle's left/top are
// inclusive and right/bottom exclusive; view rectangles are relative to the
// owner's origin.

#include <algorithm>

namespace tv {

struct TPoint {
    int x = 0;
    int y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int ax, int ay) : x(ax), y(ay) {}
    constexpr TPoint& operator+=(TPoint o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr TPoint& operator-=(TPoint o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    friend constexpr TPoint operator+(TPoint a, TPoint b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr TPoint operator-(TPoint a, TPoint b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr bool operator==(TPoint a, TPoint b) = default;
};

struct TRect {
    TPoint a;  // top left, inclusive
    TPoint b;  // bottom right, exclusive

    constexpr TRect() = default;
    constexpr TRect(int ax, int ay, int bx, int by) : a(ax, ay), b(bx, by) {}
    constexpr TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

    constexpr TRect& move(int dx, int dy) {
        a.x += dx;
        a.y += dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    constexpr TRect& grow(int dx, int dy) {
        a.x -= dx;
        a.y -= dy;
        b.x += dx;
        b.y += dy;
        return *this;
    }
    constexpr TRect& intersect(const TRect& r) {
        a.x = std::max(a.x, r.a.x);
        a.y = std::max(a.y, r.a.y);
        b.x = std::min(b.x, r.b.x);
        b.y = std::min(b.y, r.b.y);
        return *this;
    }
    constexpr TRect& Union(const TRect& r) {
        a.x = std::min(a.x, r.a.x);
        a.y = std::min(a.y, r.a.y);
        b.x = std::max(b.x, r.b.x);
        b.y = std::max(b.y, r.b.y);
        return *this;
    }
    constexpr bool contains(TPoint p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
    constexpr bool empty() const { return a.x >= b.x || a.y >= b.y; }
    constexpr int width() const { return b.x - a.x; }
    constexpr int height() const { return b.y - a.y; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

// r moved, and shrunk where it must be, to lie inside area; at least
// minSize where area allows. For places kept from a larger screen.
inline TRect fitRect(const TRect& r, const TRect& area, TPoint minSize = {}) {
    const int w = std::clamp(r.width(), std::min(minSize.x, area.width()), area.width());
    const int h = std::clamp(r.height(), std::min(minSize.y, area.height()), area.height());
    const int x = std::clamp(r.a.x, area.a.x, area.b.x - w);
    const int y = std::clamp(r.a.y, area.a.y, area.b.y - h);
    return TRect(x, y, x + w, y + h);
}

}  // namespace tv
