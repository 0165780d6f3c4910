#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/geometry.h"
#include "gui/id.h"

namespace velmora::gui {

enum class AccessRole { Button, CheckBox, ListBoxOption, RadioButton };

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
    // In points, relative to the window's client area.
    Rect rect;
    bool focused = false;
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
};

}  // namespace velmora::gui
