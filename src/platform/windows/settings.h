#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "domain/result.h"

namespace velmora::win {

enum class Theme : std::uint8_t { System = 0, Light = 1, Dark = 2 };

inline constexpr std::string_view SETTINGS_KEY_PATH = "Software\\Tarnwick\\Velmora";
// Windows' own light/dark preference; only read.
inline constexpr std::string_view PERSONALIZE_KEY_PATH =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

inline constexpr std::array<std::uint32_t, 5> SCALE_STEPS{100, 125, 150, 175, 200};
inline constexpr std::uint32_t DEFAULT_SCALE = 100;

struct MaskSettings {
    bool mask_account = false;
    bool mask_persona = false;
};

// The stored text of a theme: "system", "light" or "dark".
[[nodiscard]] std::string_view theme_text(Theme theme);

// Readers never fail: a missing, mistyped or unreadable value reads as its default. Writers create the key.
// The key paths are parameters only so that tests can use keys of their own.
[[nodiscard]] Theme read_theme_setting(std::string_view key_path = SETTINGS_KEY_PATH);
[[nodiscard]] Status write_theme_setting(Theme theme, std::string_view key_path = SETTINGS_KEY_PATH);
[[nodiscard]] std::uint32_t read_scale_setting(std::string_view key_path = SETTINGS_KEY_PATH);
[[nodiscard]] Status write_scale_setting(std::uint32_t scale, std::string_view key_path = SETTINGS_KEY_PATH);
[[nodiscard]] MaskSettings read_mask_settings(std::string_view key_path = SETTINGS_KEY_PATH);
[[nodiscard]] Status write_mask_settings(MaskSettings masks, std::string_view key_path = SETTINGS_KEY_PATH);
[[nodiscard]] bool read_flag_setting(HKEY settings_key, std::string_view value_name);
[[nodiscard]] bool read_system_dark_mode(std::string_view key_path = PERSONALIZE_KEY_PATH);

}  // namespace velmora::win
