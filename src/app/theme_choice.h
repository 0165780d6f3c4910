#pragma once

#include "gui/context.h"
#include "platform/windows/settings.h"

namespace velmora {

// The theme the window uses under a setting: the setting itself when it names one, else the system
// theme the shell reports, else the system's stored preference.
[[nodiscard]] gui::Theme effective_theme(win::Theme setting, gui::SystemTheme reported);

}  // namespace velmora
