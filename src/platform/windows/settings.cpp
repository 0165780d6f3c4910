/*
 * Reads and writes the app's display settings under a current-user registry key: the theme as
 * REG_SZ text, the scale and two mask flags as REG_DWORDs, and the system's light-theme flag.
 * Readers go through read_setting and as_dword, which turn any failure into an absent value, and
 * then fall back to a default. Writers build the raw value bytes and hand them to write_settings,
 * which creates the key and writes the values in the order given, stopping at the first failure.
 */
#include "platform/windows/settings.h"

#include <algorithm>
#include <optional>

#include "platform/windows/registry.h"

namespace velmora::win {
namespace {

// The value, or none when the key, the value or the read fails: readers fall back to defaults silently.
std::optional<RegistryValue> read_setting(std::string_view key_path, std::string_view value_name) {
    const auto key = open_user_key(key_path, false);
    if (!key) return std::nullopt;
    auto value = read_registry_value(key->get(), value_name);
    if (!value) return std::nullopt;
    return std::move(*value);
}

// A REG_DWORD of exactly four bytes.
std::optional<std::uint32_t> as_dword(std::optional<RegistryValue> value) {
    if (!value || value->kind != REG_DWORD) return std::nullopt;
    // Any length other than four is rejected, so a REG_DWORD stored in 2 or 8 bytes reads as
    // absent.
    const auto number = decode_registry_dword(std::move(value->data));
    if (!number) return std::nullopt;
    return *number;
}

RegistryValue dword_value(std::uint32_t number) {
    // Little-endian byte order: 125 (0x7D) becomes {0x7D, 0, 0, 0}.
    return {REG_DWORD,
            {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
             static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
}

Status write_settings(std::string_view key_path, std::initializer_list<std::pair<std::string_view, RegistryValue>> values) {
    VELMORA_TRY_ASSIGN(const auto key, create_user_key(key_path));
    for (const auto& [name, value] : values) VELMORA_TRY(write_registry_value(key.get(), name, value));
    return {};
}

}  // namespace

std::string_view theme_text(Theme theme) {
    switch (theme) {
        case Theme::Light: return "light";
        case Theme::Dark: return "dark";
        case Theme::System: break;
    }
    return "system";
}

Theme read_theme_setting(std::string_view key_path) {
    const auto value = read_setting(key_path, "Theme");
    if (!value) return Theme::System;
    const auto text = decode_registry_string(*value);
    if (!text) return Theme::System;
    if (*text == "dark") return Theme::Dark;
    if (*text == "light") return Theme::Light;
    return Theme::System;
}

Status write_theme_setting(Theme theme, std::string_view key_path) {
    RegistryValue value{REG_SZ, {}};
    // Each ASCII character becomes one little-endian UTF-16 unit, and one NUL unit ends the text,
    // so "dark" is stored as 10 bytes.
    for (const char c : theme_text(theme)) value.data.insert(value.data.end(), {static_cast<std::uint8_t>(c), 0});
    value.data.insert(value.data.end(), {0, 0});
    return write_settings(key_path, {{"Theme", std::move(value)}});
}

std::uint32_t read_scale_setting(std::string_view key_path) {
    const auto scale = as_dword(read_setting(key_path, "Scale"));
    // Only a listed step is accepted: 110, even when write_scale_setting stored it, reads back as
    // DEFAULT_SCALE.
    if (scale && std::find(SCALE_STEPS.begin(), SCALE_STEPS.end(), *scale) != SCALE_STEPS.end()) return *scale;
    return DEFAULT_SCALE;
}

Status write_scale_setting(std::uint32_t scale, std::string_view key_path) {
    return write_settings(key_path, {{"Scale", dword_value(scale)}});
}

MaskSettings read_mask_settings(std::string_view key_path) {
    const auto key = open_user_key(key_path, false);
    // Without the key both flags keep their false defaults.
    if (!key) return {};
    return {read_flag_setting(key->get(), "MaskAccount"), read_flag_setting(key->get(), "MaskPersona")};
}

Status write_mask_settings(MaskSettings masks, std::string_view key_path) {
    return write_settings(key_path, {{"MaskAccount", dword_value(masks.mask_account ? 1 : 0)},
                                     {"MaskPersona", dword_value(masks.mask_persona ? 1 : 0)}});
}

bool read_flag_setting(HKEY settings_key, std::string_view value_name) {
    auto value = read_registry_value(settings_key, value_name);
    if (!value) return false;
    // Only a four-byte REG_DWORD equal to 1 counts; 2, another type or a read error gives false.
    return as_dword(std::move(*value)) == 1u;
}

bool read_system_dark_mode(std::string_view key_path) {
    const auto light = as_dword(read_setting(key_path, "AppsUseLightTheme"));
    // A value of 0 means dark, and a missing or malformed value also gives dark.
    return !light || *light == 0;
}

}  // namespace velmora::win
