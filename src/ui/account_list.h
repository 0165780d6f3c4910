#pragma once

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

void draw_account_list(gui::Ui& ui, App& app, const Palette& palette, bool interactive);

}  // namespace velmora::ui
