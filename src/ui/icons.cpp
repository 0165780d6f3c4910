/*
 * Builds icon outlines as point lists around a centre the caller gives, and strokes them with the
 * ui's painter. The shape functions are pure geometry. Each paint function makes its shape and
 * strokes every open strip of it with stroke_polyline. Coordinates are in points with y growing
 * downwards, so growing angles turn clockwise on screen.
 */
#include "ui/icons.h"

#include <cmath>
#include <numbers>

namespace velmora::ui {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// reload_shape reads arc.back(), which needs at least one point.
static_assert(ARC_POINTS > 0, "圆弧至少有一个点");

constexpr float TRASH_WIDTH = 1.5f;

constexpr float RELOAD_RADIUS = 6.5f;
constexpr float RELOAD_START = -0.35f;
// Four fifths of a turn.
constexpr float RELOAD_END = RELOAD_START + 1.6f * PI;

struct GearTooth {
    float angle_offset;
    float radius;
};
// Each tooth is four points at angle offsets from the tooth's centre line. The root is at radius
// 5.6 and ±0.36 radians, and the tip is at radius 7.6 and ±0.2 radians, making a tapered tooth.
// The gap between teeth is the straight line from one tooth's last root point to the next tooth's
// first.
constexpr std::array<GearTooth, 4> GEAR_TOOTH{{{-0.36f, 5.6f}, {-0.2f, 7.6f}, {0.2f, 7.6f}, {0.36f, 5.6f}}};

Vec2 at(Vec2 center, float x, float y) { return {center.x + x, center.y + y}; }

}  // namespace

std::array<Vec2, ARC_POINTS> compute_arc_points(Vec2 center, float radius, float start, float end) {
    std::array<Vec2, ARC_POINTS> points;
    // 25 points make 24 steps, so the last point lands on end and both ends are included.
    const float steps = static_cast<float>(ARC_POINTS - 1);
    for (std::size_t i = 0; i < ARC_POINTS; ++i) {
        // For the reload arc, the span is about 5.03 radians, so each step is about 0.21 radians
        // starting from -0.35.
        const float angle = static_cast<float>(i) * (end - start) / steps + start;
        points[i] = {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
    }
    return points;
}

CloseShape close_shape(Vec2 c) { return {{at(c, -5, -5), at(c, 5, 5)}, {at(c, -5, 5), at(c, 5, -5)}}; }

TrashShape trash_shape(Vec2 c) {
    return {
        .lid = {at(c, -7, -5), at(c, 7, -5)},
        .handle = {at(c, -2.5f, -5), at(c, -2.5f, -7.5f), at(c, 2.5f, -7.5f), at(c, 2.5f, -5)},
        .body = {at(c, -5.5f, -5), at(c, -4.5f, 8), at(c, 4.5f, 8), at(c, 5.5f, -5)},
        .left_rib = {at(c, -1.8f, -1.5f), at(c, -1.8f, 4.5f)},
        .right_rib = {at(c, 1.8f, -1.5f), at(c, 1.8f, 4.5f)},
    };
}

PlusShape plus_shape(Vec2 c, float size) {
    const float half = size / 2.0f;
    return {{at(c, -half, 0), at(c, half, 0)}, {at(c, 0, -half), at(c, 0, half)}};
}

PencilShape pencil_shape(Vec2 c) {
    // Normalises (1, -1): with length √2, d is about (0.707, -0.707), pointing up and to the right
    // on screen.
    const float length = std::hypot(1.0f, -1.0f);
    const Vec2 d{1.0f / length, -1.0f / length};
    const Vec2 tip = at(c, -6, 6);
    // The cone runs 3.5 points from the tip and the whole pencil runs 15 points. side is d turned
    // a quarter turn and scaled to 2.4, about (-1.70, -1.70), giving a body 4.8 wide.
    const Vec2 wood = tip + d * 3.5f;
    const Vec2 end = tip + d * 15.0f;
    const Vec2 side{2.4f * d.y, -2.4f * d.x};
    const Vec2 band = end - d * 3.0f;
    // The outline goes tip, one side, the far end, the other side and back to tip, so it closes
    // without a repeated start.
    return {
        .outline = {tip, wood + side, end + side, end - side, wood - side, tip},
        .band = {band + side, band - side},
    };
}

ReloadShape reload_shape(Vec2 c) {
    ReloadShape shape{.arc = compute_arc_points(c, RELOAD_RADIUS, RELOAD_START, RELOAD_END), .head = {}};
    const Vec2 e = shape.arc.back();
    // The arc's direction of travel at its end, and the normal to it.
    const float travel = RELOAD_END + PI / 2.0f;
    const Vec2 t{std::cos(travel), std::sin(travel)};
    const Vec2 n{-t.y, t.x};
    // A triangle with its two base corners 0.7 points behind the end and 2.5 points to either
    // side, and its apex 1.2 points ahead along the travel.
    shape.head = {e - t * 0.7f - n * 2.5f, e + t * 1.2f, e - t * 0.7f + n * 2.5f};
    return shape;
}

std::array<Vec2, GEAR_POINTS> gear_outline(Vec2 c) {
    std::array<Vec2, GEAR_POINTS> points;
    std::size_t next = 0;
    // Eight teeth of four points each give 32 points, plus the closing point, which makes
    // GEAR_POINTS of 33. Changing the tooth count or GEAR_TOOTH without GEAR_POINTS writes past
    // the array.
    for (int tooth = 0; tooth < 8; ++tooth) {
        const float base = static_cast<float>(tooth) * 2.0f * PI / 8.0f;
        for (const GearTooth& p : GEAR_TOOTH) {
            const float angle = base + p.angle_offset;
            points[next++] = {c.x + p.radius * std::cos(angle), c.y + p.radius * std::sin(angle)};
        }
    }
    // Repeats the first point because stroke_polyline draws open strips.
    points[next] = points[0];
    return points;
}

std::array<Vec2, 3> check_mark(Vec2 c) { return {at(c, -6.3f, 0), at(c, -1.68f, 4.62f), at(c, 6.3f, -4.2f)}; }

void stroke_polyline(gui::Ui& ui, std::span<const Vec2> points, gui::Stroke stroke) {
    ui.painter().polyline(points, stroke);
}

void paint_close_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke) {
    const CloseShape shape = close_shape(center);
    stroke_polyline(ui, shape.falling, stroke);
    stroke_polyline(ui, shape.rising, stroke);
}

void paint_trash_icon(gui::Ui& ui, Vec2 center, gui::Color color) {
    const TrashShape shape = trash_shape(center);
    // The width is fixed at 1.5; only the colour comes from the caller.
    const gui::Stroke stroke{TRASH_WIDTH, color};
    stroke_polyline(ui, shape.lid, stroke);
    stroke_polyline(ui, shape.handle, stroke);
    stroke_polyline(ui, shape.body, stroke);
    stroke_polyline(ui, shape.left_rib, stroke);
    stroke_polyline(ui, shape.right_rib, stroke);
}

void paint_pencil_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke) {
    const PencilShape shape = pencil_shape(center);
    stroke_polyline(ui, shape.outline, stroke);
    stroke_polyline(ui, shape.band, stroke);
}

void paint_reload_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke) {
    const ReloadShape shape = reload_shape(center);
    stroke_polyline(ui, shape.arc, stroke);
    stroke_polyline(ui, shape.head, stroke);
}

void paint_plus_icon(gui::Ui& ui, Vec2 center, float size, gui::Stroke stroke) {
    const PlusShape shape = plus_shape(center, size);
    stroke_polyline(ui, shape.across, stroke);
    stroke_polyline(ui, shape.down, stroke);
}

void paint_gear_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke) {
    stroke_polyline(ui, gear_outline(center), stroke);
    // The hub is a separate circle, unconnected to the teeth outline.
    ui.painter().circle_stroke(center, GEAR_HUB_RADIUS, stroke);
}

}  // namespace velmora::ui
