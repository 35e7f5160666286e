/*
 * Value types for layout in points: points, sizes, insets and rectangles, with half-open hit tests
 * and edge arithmetic for overlap, union and insets.
 */
#pragma once

#include <algorithm>

namespace lx {

// Positions and sizes are in points; a device pixel is a point times the scale.
// Point and Size have constructors, not only aggregate initialisation, so that Point(x, y)
// builds with compilers that lack C++20's parenthesised aggregate initialisation (clang 14).
struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x, double y) : x(x), y(y) {}

    friend bool operator==(const Point&, const Point&) = default;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double width, double height) : width(width), height(height) {}

    friend bool operator==(const Size&, const Size&) = default;
    // A side of zero or less counts as empty, so Size(5, 0) and Size(-3, 4) are both empty.
    bool is_empty() const { return width <= 0 || height <= 0; }
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    // Sides are kept as given, negative ones included; nothing is normalised.
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    friend bool operator==(const Rect&, const Rect&) = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double min_x() const { return origin.x; }
    double min_y() const { return origin.y; }
    double max_x() const { return origin.x + size.width; }
    double max_y() const { return origin.y + size.height; }
    double mid_x() const { return origin.x + size.width / 2; }
    double mid_y() const { return origin.y + size.height / 2; }
    Point center() const { return {mid_x(), mid_y()}; }
    bool is_empty() const { return size.is_empty(); }

    // Half-open: the min edges are inside and the max edges outside, so Rect(0, 0, 10, 10) holds
    // (0, 0) but not (10, 5), and two rects side by side never both hold a point.
    bool contains(Point p) const {
        return p.x >= min_x() && p.x < max_x() && p.y >= min_y() && p.y < max_y();
    }
    // Strict on both axes, so rects that only share an edge, such as (0, 0, 10, 10) and (10, 0, 5,
    // 5), do not intersect.
    bool intersects(const Rect& o) const {
        return min_x() < o.max_x() && o.min_x() < max_x() && min_y() < o.max_y() &&
               o.min_y() < max_y();
    }
    Rect intersection(const Rect& o) const {
        double x0 = std::max(min_x(), o.min_x());
        double y0 = std::max(min_y(), o.min_y());
        double x1 = std::min(max_x(), o.max_x());
        double y1 = std::min(max_y(), o.max_y());
        // No overlap, or only a shared edge, gives the default rect at the origin; (0, 0, 10, 10)
        // with (5, 5, 10, 10) gives (5, 5, 5, 5).
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The smallest rect holding both; an empty rect adds nothing.
    Rect united(const Rect& o) const {
        if (o.is_empty())
            return *this;
        if (is_empty())
            return o;
        // For example (0, 0, 10, 10) united with (20, 5, 5, 5) is (0, 0, 25, 10).
        double x0 = std::min(min_x(), o.min_x());
        double y0 = std::min(min_y(), o.min_y());
        return {x0, y0, std::max(max_x(), o.max_x()) - x0, std::max(max_y(), o.max_y()) - y0};
    }
    Rect translated(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    // Positive insets shrink the rect: (0, 0, 100, 50) inset by top 10, left 5, bottom 10, right 5
    // is (5, 10, 90, 30); insets wider than the rect leave a negative side, which reads as empty.
    Rect inset_by(const EdgeInsets& i) const {
        return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right,
                size.height - i.top - i.bottom};
    }
};

}  // namespace lx
