#pragma once

#include "app/app.h"
#include "gui/ui.h"

namespace velmora::ui {

// The view step: draws the whole window from the App's state and applies what the user does there.
void draw_frame(gui::Ui& root, App& app);

}  // namespace velmora::ui
