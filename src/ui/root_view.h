#pragma once

#include "app/app.h"
#include "gui/ui.h"

namespace velmora::ui {

// The whole view step: palette, header, footer, central panel, delete confirmation, toast, message
// window and the window's outline.
void draw_root_ui(gui::Ui& root, App& app);

}  // namespace velmora::ui
