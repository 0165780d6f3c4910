/*
 * Shows the app's status message in a fixed window inset from the screen, with a scrolling text
 * area and a dismiss button. Either the button or the window's close control clears
 * App::status_message, and the window is not drawn again while it is empty.
 */
#include "ui/message_window.h"

#include <algorithm>
#include <string>

namespace velmora::ui {

gui::Rect message_window_rect(gui::Rect content) {
    // Example: a 400 × 300 screen gives 368 × 252, placed 8 in from the top-left corner; a 100 ×
    // 100 screen still gets 160 × 80.
    const gui::Vec2 size{std::max(content.width() - 32.0f, 160.0f), std::max(content.height() - 48.0f, 80.0f)};
    return gui::Rect::from_min_size(content.min + gui::Vec2{8.0f, 8.0f}, size);
}

float message_text_max_height(gui::Rect content) { return std::max(content.height() - 100.0f, 36.0f); }

void draw_message_window(gui::Ui& root, App& app) {
    if (!app.status_message) return;
    // Copied so the view handed to the body stays valid after the body's button resets the message
    // mid-frame.
    const std::string text = *app.status_message;
    bool open = true;
    const gui::Rect content = root.ctx().screen_rect();
    const gui::Rect rect = message_window_rect(content);
    root.ctx().fixed_window({.title = "操作提示", .position = rect.min, .size = rect.size(), .open = &open},
                            [&](gui::Ui& ui) { draw_message_body(ui, text, content, app); });
    if (!open) app.status_message.reset();
}

void draw_message_body(gui::Ui& ui, std::string_view text, gui::Rect content, App& app) {
    ui.scroll_area(ui.make_id("message"), {.max_height = message_text_max_height(content)},
                   [&](gui::Ui& area) { area.label(text, {.wrap = gui::TextWrap::Wrap}); });
    if (ui.button("知道了").clicked) app.status_message.reset();
}

}  // namespace velmora::ui
