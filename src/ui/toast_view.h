#pragma once

#include <optional>
#include <string_view>

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// Starts the toast's time on its first drawn frame and gives the fraction of its time left, in (0, 1];
// none once the time is up, when the toast is dropped.
[[nodiscard]] std::optional<float> advance_toast(Toast& toast, double now);

// The toast's bottom edge lies this far above the window's bottom: 8 above the footer.
[[nodiscard]] float toast_lift(bool needs_reload);

// The toast while one is set; W is the window's width.
void draw_toast(gui::Ui& root, App& app, const Palette& palette);
void draw_toast_label(gui::Ui& ui, float width, std::string_view text, bool is_error, const Palette& palette);

}  // namespace velmora::ui
