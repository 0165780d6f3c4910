#pragma once

#include <array>
#include <span>

#include "gui/geometry.h"
#include "gui/ui.h"

namespace velmora::ui {

using gui::Vec2;

// ---- the icons' points, as offsets from the centre the caller gives (angles grow clockwise on screen)

inline constexpr std::size_t ARC_POINTS = 25;
inline constexpr std::size_t GEAR_POINTS = 33;

// Both ends included, in 24 equal steps.
[[nodiscard]] std::array<Vec2, ARC_POINTS> compute_arc_points(Vec2 center, float radius, float start, float end);

struct CloseShape {
    std::array<Vec2, 2> falling;
    std::array<Vec2, 2> rising;
};
[[nodiscard]] CloseShape close_shape(Vec2 center);

struct TrashShape {
    std::array<Vec2, 2> lid;
    std::array<Vec2, 4> handle;
    std::array<Vec2, 4> body;
    std::array<Vec2, 2> left_rib;
    std::array<Vec2, 2> right_rib;
};
[[nodiscard]] TrashShape trash_shape(Vec2 center);

struct PlusShape {
    std::array<Vec2, 2> across;
    std::array<Vec2, 2> down;
};
[[nodiscard]] PlusShape plus_shape(Vec2 center, float size);

// A pencil along the rising diagonal, its tip at the lower left.
struct PencilShape {
    std::array<Vec2, 6> outline;
    std::array<Vec2, 2> band;
};
[[nodiscard]] PencilShape pencil_shape(Vec2 center);

// Four fifths of a circle, running clockwise from the right, with an arrow head at its end.
struct ReloadShape {
    std::array<Vec2, ARC_POINTS> arc;
    std::array<Vec2, 3> head;
};
[[nodiscard]] ReloadShape reload_shape(Vec2 center);

// Eight teeth; the outline closes on its first point.
[[nodiscard]] std::array<Vec2, GEAR_POINTS> gear_outline(Vec2 center);
inline constexpr float GEAR_HUB_RADIUS = 2.4f;

// The edit toggle's mark while edit mode is on.
[[nodiscard]] std::array<Vec2, 3> check_mark(Vec2 center);
inline constexpr float CHECK_MARK_WIDTH = 1.6f;

// ---- painting

// An open line strip through the points in order; faded with the area.
void stroke_polyline(gui::Ui& ui, std::span<const Vec2> points, gui::Stroke stroke);

void paint_close_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke);
// Always 1.5 wide.
void paint_trash_icon(gui::Ui& ui, Vec2 center, gui::Color color);
void paint_pencil_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke);
void paint_reload_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke);
void paint_plus_icon(gui::Ui& ui, Vec2 center, float size, gui::Stroke stroke);
void paint_gear_icon(gui::Ui& ui, Vec2 center, gui::Stroke stroke);

}  // namespace velmora::ui
