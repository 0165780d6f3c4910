#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// ---- what the title row shows, by state
[[nodiscard]] std::string_view title_text(const App& app);
// The count badge's text; none while the accounts load.
[[nodiscard]] std::optional<std::string> badge_text(const App& app);
// A required reload leaves both usable, so that it can be done and edit mode can be left.
[[nodiscard]] bool reload_enabled(const App& app);
[[nodiscard]] bool edit_toggle_enabled(const App& app);
[[nodiscard]] std::string_view edit_toggle_tooltip(const App& app);
// Enters edit mode only when nothing runs and no reload is required, leaves it otherwise; drops the marks
// and closes the delete confirmation.
void toggle_edit_mode(App& app);

inline constexpr std::string_view RELOAD_TOOLTIP = "重新读取账户";
inline constexpr gui::Color CLOSE_HOVER_FILL = gui::Color::rgb(0xC4, 0x2B, 0x1C);

// ---- drawing
// The header's content: the drag area, then the title row.
void draw_title_bar(gui::Ui& ui, App& app, const Palette& palette, bool interactive);
void draw_title_content(gui::Ui& ui, App& app, const Palette& palette, bool interactive);
void draw_window_buttons(gui::Ui& ui, const Palette& palette, App& app, bool interactive);
void draw_reload_button(gui::Ui& ui, bool enabled, const Palette& palette, App& app);
void draw_edit_toggle(gui::Ui& ui, bool enabled, const Palette& palette, App& app);

}  // namespace velmora::ui
