#pragma once

#include <windows.h>

#include "gui/context.h"

namespace velmora::gui::detail {

inline constexpr wchar_t personalize_key[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The system's app theme from `AppsUseLightTheme` under HKEY_CURRENT_USER: a 32-bit number, 0 dark and
// anything else light; none when the value is missing or of another type.
[[nodiscard]] SystemTheme read_system_theme(const wchar_t* key = personalize_key);

// WM_SETTINGCHANGE names "ImmersiveColorSet" when the app theme changes.
[[nodiscard]] bool is_theme_change(LPARAM setting_name);

}  // namespace velmora::gui::detail
