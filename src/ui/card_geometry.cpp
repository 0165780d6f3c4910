/*
 * Turns an account card's rectangle into the places of its parts. It also snaps rectangles to
 * physical pixels and builds the point lists for the check mark and the shortcut icon.
 * card_geometry works only from the card's left, right and top edges and its vertical middle. Edit
 * mode moves the avatar and both labels right to make room for the mark box, and moves the right
 * limit left to make room for the shortcut button. The mark box and the shortcut button are
 * computed in both modes.
 */
#include "ui/card_geometry.h"

#include <cmath>

namespace velmora::ui {

namespace {

constexpr float SIDE_MARGIN = 16.0f;
// The mark box and the 12-point gap after it move the avatar right in edit mode.
constexpr float EDIT_AVATAR_SHIFT = MARK_BOX_SIZE + 12.0f;
// The shortcut button and the 10-point gap before it move the right limit left in edit mode.
constexpr float EDIT_RIGHT_SHIFT = SHORTCUT_BUTTON_SIZE + 10.0f;
constexpr float TEXT_AFTER_AVATAR = 52.0f;
constexpr float NAME_CLEARANCE = 68.0f;
constexpr float BADGE_WIDTH = 34.0f;

// Scales to device pixels, rounds, then scales back. For example, 10.3 at 1.5 pixels per point
// gives 15.45, which rounds to 15 and returns 10.0.
float snap(float v, float pixels_per_point) { return std::round(v * pixels_per_point) / pixels_per_point; }

}  // namespace

CardGeometry card_geometry(gui::Rect card, bool edit_mode) {
    const float left = card.left();
    const float right = card.right();
    const float top = card.top();
    const float middle = card.center().y;
    // Example for a card from x 0 to 400 in edit mode: avatar_left is 0+16+30 = 46, right_limit is
    // 400-16-40 = 344 and text_x is 98. Outside edit mode these are 16, 384 and 68.
    const float avatar_left = left + SIDE_MARGIN + (edit_mode ? EDIT_AVATAR_SHIFT : 0.0f);
    const float right_limit = right - SIDE_MARGIN - (edit_mode ? EDIT_RIGHT_SHIFT : 0.0f);
    const float text_x = avatar_left + TEXT_AFTER_AVATAR;

    CardGeometry g;
    g.card = card;
    // The box's left edge is left+16, the same as the avatar's left outside edit mode.
    // EDIT_AVATAR_SHIFT therefore leaves exactly the 12-point gap between the box and the avatar.
    g.mark_box = gui::Rect::from_min_size({left + SIDE_MARGIN, middle - MARK_BOX_SIZE / 2}, {MARK_BOX_SIZE, MARK_BOX_SIZE});
    g.avatar = gui::Rect::from_min_size({avatar_left, middle - AVATAR_SIZE / 2}, {AVATAR_SIZE, AVATAR_SIZE});
    g.account_label = {text_x, top + 10.0f};
    g.persona_label = {text_x, top + 31.0f};
    // Room for the date column beside the names.
    g.name_width = right_limit - text_x - NAME_CLEARANCE;
    g.right_limit = right_limit;
    g.date_top = top + 12.0f;
    // A 34 by 16 rectangle whose right edge is right_limit, so it moves left with the date in edit
    // mode.
    g.badge = {{right_limit - BADGE_WIDTH, top + 32.0f}, {right_limit, top + 48.0f}};
    // Pinned to the card's right margin rather than to right_limit. In edit mode right_limit ends
    // up 10 points left of this button's left edge.
    g.shortcut_button = {{right - SIDE_MARGIN - SHORTCUT_BUTTON_SIZE, middle - SHORTCUT_BUTTON_SIZE / 2},
                         {right - SIDE_MARGIN, middle + SHORTCUT_BUTTON_SIZE / 2}};
    return g;
}

gui::Rect snap_to_pixel_grid(gui::Rect rect, float pixels_per_point) {
    return {{snap(rect.min.x, pixels_per_point), snap(rect.min.y, pixels_per_point)},
            {snap(rect.max.x, pixels_per_point), snap(rect.max.y, pixels_per_point)}};
}

std::array<gui::Vec2, 3> mark_check_points(gui::Rect box) {
    const gui::Vec2 c = box.center();
    const float d = box.width();
    return {{{c.x - 0.45f * d, c.y}, {c.x - 0.12f * d, c.y + 0.33f * d}, {c.x + 0.45f * d, c.y - 0.3f * d}}};
}

ShortcutIcon shortcut_icon_points(gui::Vec2 c) {
    return {
        .square = {{{c.x + 1, c.y - 6}, {c.x - 6, c.y - 6}, {c.x - 6, c.y + 6}, {c.x + 6, c.y + 6}, {c.x + 6, c.y - 1}}},
        .shaft = {{{c.x - 1.5f, c.y + 1.5f}, {c.x + 7, c.y - 7}}},
        .head = {{{c.x + 2.5f, c.y - 7}, {c.x + 7, c.y - 7}, {c.x + 7, c.y - 2.5f}}},
    };
}

}  // namespace velmora::ui
