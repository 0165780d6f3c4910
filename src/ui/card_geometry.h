#pragma once

#include <array>

#include "gui/geometry.h"

namespace velmora::ui {

inline constexpr float CARD_HEIGHT = 58.0f;
inline constexpr float MARK_BOX_SIZE = 18.0f;
inline constexpr float AVATAR_SIZE = 40.0f;
inline constexpr float SHORTCUT_BUTTON_SIZE = 30.0f;

// Where the parts of an account card lie, from the card's rectangle; x grows to the right, y downwards.
struct CardGeometry {
    gui::Rect card;
    // Edit mode only.
    gui::Rect mark_box;
    // Before snapping to the pixel grid.
    gui::Rect avatar;
    gui::Vec2 account_label;
    gui::Vec2 persona_label;
    float name_width = 0.0f;
    // The right edge shared by the date and the badge.
    float right_limit = 0.0f;
    float date_top = 0.0f;
    gui::Rect badge;
    // Edit mode only.
    gui::Rect shortcut_button;
};

[[nodiscard]] CardGeometry card_geometry(gui::Rect card, bool edit_mode);

// Each coordinate moved to the nearest physical pixel.
[[nodiscard]] gui::Rect snap_to_pixel_grid(gui::Rect rect, float pixels_per_point);

// The check mark in a ticked mark box: one open strip.
[[nodiscard]] std::array<gui::Vec2, 3> mark_check_points(gui::Rect box);

// The shortcut button's icon: a square open at its upper right corner with an arrow leaving it there.
struct ShortcutIcon {
    std::array<gui::Vec2, 5> square;
    std::array<gui::Vec2, 2> shaft;
    std::array<gui::Vec2, 3> head;
};
[[nodiscard]] ShortcutIcon shortcut_icon_points(gui::Vec2 center);

}  // namespace velmora::ui
