#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "gui/id.h"

namespace velmora::gui {

// The interactive roles, then `Text` (a label a screen reader reads; no interaction) and the two
// container roles, which the shell gives its modals and fixed windows (`Window`) and its popups (`Pane`).
enum class AccessRole { Button, CheckBox, ListBoxOption, RadioButton, Text, Window, Pane };

[[nodiscard]] constexpr bool is_interactive(AccessRole role) {
    return role == AccessRole::Button || role == AccessRole::CheckBox || role == AccessRole::ListBoxOption ||
           role == AccessRole::RadioButton;
}

// What an own widget tells the accessibility layer.
struct AccessDescription {
    AccessRole role = AccessRole::Button;
    std::string label;
    bool enabled = true;
    // Toggled (check box) or selected (list-box option, radio button); absent for buttons.
    std::optional<bool> selected;
};

enum class AccessEventKind { Clicked, DoubleClicked, TripleClicked, FocusGained, ValueChanged };

struct AccessNode {
    Id id;
    AccessDescription description;
    // Where the widget was laid out, in points relative to the window's client area.
    Rect rect;
    bool focused = false;
    // The container node (modal, fixed window, popup) it lies in; none for the window's own content.
    std::optional<Id> parent;
    // What the areas it lies in (scroll areas, panels) leave visible of the window; none when nothing cuts it.
    std::optional<Rect> clip;

    // The part a user sees; empty when the widget lies wholly scrolled out of view.
    [[nodiscard]] Rect visible_rect() const {
        const Rect visible = clip ? rect.intersect(*clip) : rect;
        if (visible.width() <= 0.0f || visible.height() <= 0.0f) return {};
        return visible;
    }
    [[nodiscard]] bool offscreen() const { return visible_rect() == Rect{}; }
};

struct AccessEvent {
    AccessEventKind kind = AccessEventKind::Clicked;
    Id id;
    AccessDescription description;
};

// Everything the widgets of one frame described, in drawing order.
struct AccessFrame {
    std::vector<AccessNode> nodes;
    std::vector<AccessEvent> events;

    [[nodiscard]] const AccessNode* find(std::string_view label) const {
        for (const auto& node : nodes)
            if (node.description.label == label) return &node;
        return nullptr;
    }
    [[nodiscard]] const AccessNode* find(std::string_view label, AccessRole role) const {
        for (const auto& node : nodes)
            if (node.description.label == label && node.description.role == role) return &node;
        return nullptr;
    }
};

}  // namespace velmora::gui
