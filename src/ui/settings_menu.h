#pragma once

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

inline constexpr std::string_view SETTINGS_TOOLTIP = "设置";

// The gear of the title row; a click on it opens the settings menu or, while it is open, closes it.
void draw_settings_button(gui::Ui& ui, const Palette& palette, App& app);
void draw_settings_menu(gui::Ui& ui, App& app, const Palette& palette);
void draw_scale_row(gui::Ui& ui, App& app);

}  // namespace velmora::ui
