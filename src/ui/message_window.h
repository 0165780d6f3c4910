#pragma once

#include <string_view>

#include "app/app.h"
#include "gui/ui.h"

namespace velmora::ui {

// Where the message window lies for a window content rectangle, never smaller than 160 × 80.
[[nodiscard]] gui::Rect message_window_rect(gui::Rect content);
// The text area's greatest height, never below 36.
[[nodiscard]] float message_text_max_height(gui::Rect content);

// "操作提示" while a status message is present; "知道了" or its close control drops the message.
void draw_message_window(gui::Ui& root, App& app);
void draw_message_body(gui::Ui& ui, std::string_view text, gui::Rect content, App& app);

}  // namespace velmora::ui
