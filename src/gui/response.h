#pragma once

#include "gui/geometry.h"
#include "gui/id.h"

namespace velmora::gui {

// What a widget reacts to. Anything that senses clicks can also take the keyboard focus.
struct Sense {
    bool click = false;
    bool drag = false;

    [[nodiscard]] static constexpr Sense hover() { return {}; }
    [[nodiscard]] static constexpr Sense clicks() { return {true, false}; }
    [[nodiscard]] static constexpr Sense drags() { return {false, true}; }
    [[nodiscard]] static constexpr Sense clicks_and_drags() { return {true, true}; }
    [[nodiscard]] constexpr bool interactive() const { return click || drag; }
};

// The pointer's and the keyboard's interaction with one widget in this frame.
struct Response {
    Id id;
    Rect rect;
    bool enabled = true;
    bool hovered = false;
    // A primary click (press and release on the widget) or an activation from the keyboard.
    bool clicked = false;
    bool double_clicked = false;
    bool triple_clicked = false;
    bool drag_started = false;
    bool dragged = false;
    bool has_focus = false;
    bool gained_focus = false;
    // Set by widgets whose value the interaction changed.
    bool changed = false;
};

}  // namespace velmora::gui
