/*
 * Value types for the GUI's geometry and colour: two-component vectors, axis-aligned rectangles
 * given by their min and max corners, premultiplied RGBA colours and strokes. Every operation is
 * constexpr and returns a new value. No operation reorders a rectangle's corners, so after shrink
 * or intersect, min can lie beyond max. Equality compares member by member.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace velmora::gui {

// Positions and sizes in points unless a name says pixels; x grows to the right, y downwards.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    // Scales both axes; from_center_size uses it with 0.5f to find the half size.
    friend constexpr Vec2 operator*(Vec2 a, float f) { return {a.x * f, a.y * f}; }
    friend constexpr Vec2 operator/(Vec2 a, float f) { return {a.x / f, a.y / f}; }
    friend constexpr bool operator==(Vec2, Vec2) = default;
};

struct Rect {
    Vec2 min;
    Vec2 max;

    // A negative size is not checked and leaves min beyond max.
    [[nodiscard]] static constexpr Rect from_min_size(Vec2 min, Vec2 size) { return {min, min + size}; }
    [[nodiscard]] static constexpr Rect from_center_size(Vec2 center, Vec2 size) {
        // Centre (10, 10) with size (4, 2) gives (8, 9) to (12, 11).
        return {center - size * 0.5f, center + size * 0.5f};
    }
    [[nodiscard]] constexpr float left() const { return min.x; }
    [[nodiscard]] constexpr float right() const { return max.x; }
    [[nodiscard]] constexpr float top() const { return min.y; }
    [[nodiscard]] constexpr float bottom() const { return max.y; }
    [[nodiscard]] constexpr float width() const { return max.x - min.x; }
    [[nodiscard]] constexpr float height() const { return max.y - min.y; }
    [[nodiscard]] constexpr Vec2 size() const { return max - min; }
    [[nodiscard]] constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    // Edges included.
    [[nodiscard]] constexpr bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    // Moves every edge inward by amount, and a negative amount grows the rectangle. A width of 4
    // shrunk by 3 gives left 3 and right 1: an inverted rectangle.
    [[nodiscard]] constexpr Rect shrink(float amount) const {
        return {{min.x + amount, min.y + amount}, {max.x - amount, max.y - amount}};
    }
    [[nodiscard]] constexpr Rect expand(float left_right, float top_bottom) const {
        return {{min.x - left_right, min.y - top_bottom}, {max.x + left_right, max.y + top_bottom}};
    }
    // Disjoint rectangles give an inverted result rather than an empty one: (0,0)-(2,2) with
    // (3,3)-(5,5) gives (3,3)-(2,2).
    [[nodiscard]] constexpr Rect intersect(const Rect& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
    // The bounding box of both, which covers the gap between disjoint rectangles.
    [[nodiscard]] constexpr Rect union_with(const Rect& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// RGBA with premultiplied alpha, 8 bits a channel.
struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    // Alpha 255, so the premultiplied channels equal the given ones.
    [[nodiscard]] static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }
    [[nodiscard]] static constexpr Color premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        return {r, g, b, a};
    }
    [[nodiscard]] static constexpr Color white() { return {255, 255, 255, 255}; }
    [[nodiscard]] static constexpr Color transparent() { return {0, 0, 0, 0}; }
    // Only when all four channels are zero; alpha 0 with any colour left does not count as
    // transparent.
    [[nodiscard]] constexpr bool is_transparent() const { return a == 0 && r == 0 && g == 0 && b == 0; }
    friend constexpr bool operator==(Color, Color) = default;
};

struct Stroke {
    float width = 0.0f;
    Color color;

    // A stroke of no width or of a fully transparent colour draws nothing.
    [[nodiscard]] constexpr bool visible() const { return width > 0.0f && !color.is_transparent(); }
};

}  // namespace velmora::gui
