#pragma once

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// The loading view while the accounts load, otherwise the account list in a scroll area.
void draw_central(gui::Ui& ui, App& app, const Palette& palette);
void draw_loading_view(gui::Ui& ui, const Palette& palette);
void draw_loading_label(gui::Ui& ui, const Palette& palette);

}  // namespace velmora::ui
