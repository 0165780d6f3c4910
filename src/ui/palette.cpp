/*
 * Holds the two fixed colour sets for the light and dark styles and a helper that fades a colour
 * by scaling its channels. make_palette returns a copy of one set chosen by the dark-mode flag,
 * and widgets use scaled to derive tints such as the selected icon button's accent fill.
 */
#include "ui/palette.h"

#include <algorithm>
#include <cstdint>

namespace velmora::ui {

namespace {

using gui::Color;

constexpr Palette LIGHT{
    .panel_fill = Color::rgb(0xF4, 0xF6, 0xF8),
    .footer_fill = Color::rgb(0xE6, 0xEA, 0xEE),
    .hover_fill = Color::rgb(0xE8, 0xEC, 0xF0),
    .selected_fill = Color::rgb(0xDA, 0xEA, 0xFA),
    .accent = Color::rgb(0x10, 0x77, 0xD0),
    .text_primary = Color::rgb(0x1B, 0x20, 0x28),
    .text_muted = Color::rgb(0x55, 0x5F, 0x6B),
    .text_faint = Color::rgb(0x86, 0x8F, 0x99),
    .muted_fill = Color::rgb(0xD8, 0xDE, 0xE4),
    .raised_fill = Color::rgb(0xFF, 0xFF, 0xFF),
    .launch_fill = Color::rgb(0x46, 0x93, 0x27),
    .launch_hover_fill = Color::rgb(0x52, 0xA6, 0x30),
    .danger = Color::rgb(0xC4, 0x2B, 0x2B),
    .danger_hover = Color::rgb(0xD6, 0x3C, 0x3C),
    .outline = Color::rgb(0xC3, 0xCA, 0xD2),
};

constexpr Palette DARK{
    .panel_fill = Color::rgb(0x1B, 0x20, 0x28),
    .footer_fill = Color::rgb(0x13, 0x17, 0x1D),
    .hover_fill = Color::rgb(0x21, 0x28, 0x31),
    .selected_fill = Color::rgb(0x22, 0x3A, 0x55),
    .accent = Color::rgb(0x1A, 0x9F, 0xFF),
    .text_primary = Color::rgb(0xE6, 0xE8, 0xEA),
    .text_muted = Color::rgb(0x8F, 0x98, 0xA0),
    .text_faint = Color::rgb(0x62, 0x6C, 0x77),
    .muted_fill = Color::rgb(0x22, 0x29, 0x32),
    .raised_fill = Color::rgb(0x3A, 0x45, 0x53),
    .launch_fill = Color::rgb(0x4F, 0xA3, 0x2E),
    .launch_hover_fill = Color::rgb(0x5E, 0xB8, 0x39),
    .danger = Color::rgb(0xC8, 0x3A, 0x3A),
    .danger_hover = Color::rgb(0xDB, 0x4B, 0x4B),
    .outline = Color::rgb(0x30, 0x38, 0x44),
};

// Adding 0.5 before the truncating cast rounds half up: 25 × 0.5 = 12.5 gives 13. The clamp keeps
// factors above 1 or below 0 inside 0..255, so 200 × 2 gives 255.
std::uint8_t scale_channel(std::uint8_t channel, float factor) {
    const float value = std::clamp(static_cast<float>(channel) * factor + 0.5f, 0.0f, 255.0f);
    return static_cast<std::uint8_t>(value);
}

}  // namespace

Palette make_palette(bool dark_mode) { return dark_mode ? DARK : LIGHT; }

gui::Color scaled(gui::Color color, float factor) {
    // Alpha is scaled with the colour channels and the result is taken as premultiplied, so the
    // whole colour fades evenly toward transparent.
    return Color::premultiplied(scale_channel(color.r, factor), scale_channel(color.g, factor),
                                scale_channel(color.b, factor), scale_channel(color.a, factor));
}

}  // namespace velmora::ui
