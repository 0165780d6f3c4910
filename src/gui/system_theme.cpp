/*
 * Reads the user's app theme from the registry and recognises the WM_SETTINGCHANGE notice that
 * names a theme change.
 */
#include "gui/system_theme.h"

#include <cwchar>

namespace velmora::gui::detail {

SystemTheme read_system_theme(const wchar_t* key) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    const LSTATUS status =
        ::RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, &type, &value, &size);
    if (status != ERROR_SUCCESS) return SystemTheme::None;
    return value != 0 ? SystemTheme::Light : SystemTheme::Dark;
}

bool is_theme_change(LPARAM setting_name) {
    // A null setting name yields false before any string is read.
    const auto* name = reinterpret_cast<const wchar_t*>(setting_name);
    return name != nullptr && std::wcscmp(name, L"ImmersiveColorSet") == 0;
}

}  // namespace velmora::gui::detail
