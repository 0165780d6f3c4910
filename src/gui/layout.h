#pragma once

namespace velmora::gui {

// The far edge of areas that have none along their main direction: scroll contents, floating windows.
inline constexpr float unbounded_extent = 1.0e6f;

enum class Direction { LeftToRight, RightToLeft, TopDown, BottomUp };
enum class Align { Min, Center, Max };

// How an area places its items: along the main direction one after the other, aligned across it.
struct Layout {
    Direction main = Direction::TopDown;
    Align cross = Align::Min;
    // Items take the whole width (top-down) or height (left-right) of the area.
    bool cross_justify = false;
    // The items as a group are centred along the main direction (measured in the previous frame).
    bool main_center = false;

    [[nodiscard]] static constexpr Layout left_to_right(Align cross = Align::Min) {
        return {Direction::LeftToRight, cross, false, false};
    }
    [[nodiscard]] static constexpr Layout right_to_left(Align cross = Align::Min) {
        return {Direction::RightToLeft, cross, false, false};
    }
    [[nodiscard]] static constexpr Layout top_down(Align cross = Align::Min) {
        return {Direction::TopDown, cross, false, false};
    }
    [[nodiscard]] static constexpr Layout bottom_up(Align cross = Align::Min) {
        return {Direction::BottomUp, cross, false, false};
    }
    // Centred along both axes, items stretched across.
    [[nodiscard]] static constexpr Layout centered_and_justified(Direction main) {
        return {main, Align::Center, true, true};
    }
    [[nodiscard]] constexpr bool horizontal() const {
        return main == Direction::LeftToRight || main == Direction::RightToLeft;
    }
};

}  // namespace velmora::gui
