#pragma once

#include "app/app.h"
#include "gui/ui.h"

namespace velmora::ui {

// The App's view step: the whole window, drawn anew from the state every frame.
void draw_frame(gui::Ui& root, App& app);

}  // namespace velmora::ui
