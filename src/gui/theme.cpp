/*
 * Builds the toolkit's Dear ImGui style for the light or the dark look at a given pixel density.
 * apply_theme resets the style, sets spacing and rounding in points and scales them to pixels. It
 * then restores one-point borders and fills the colour table from light_colors or dark_colors.
 * window_fill gives the renderer the matching clear colour.
 */
#include "gui/theme.h"

#include <imgui.h>

namespace velmora::gui::detail {

namespace {

// Unpacks 0xRRGGBB into the 0–1 floats Dear ImGui uses, with a separate alpha; for example,
// 0x336699 gives 0.2, 0.4 and 0.6.
ImVec4 hex(unsigned rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Only the listed ImGuiCol entries are written; any other entry keeps the value that the
// ImGuiStyle() reset in apply_theme gave it, so both looks rely on that reset coming first.
void light_colors(ImVec4* c) {
    c[ImGuiCol_Text] = hex(0x1B2028);
    c[ImGuiCol_TextDisabled] = hex(0x868F99);
    c[ImGuiCol_WindowBg] = hex(0xF4F6F8);
    // Entries with zero alpha, here and below, are drawn invisible: child backgrounds, border
    // shadows, scrollbar tracks and resize grips.
    c[ImGuiCol_ChildBg] = hex(0x000000, 0.0f);
    c[ImGuiCol_PopupBg] = hex(0xFFFFFF);
    c[ImGuiCol_Border] = hex(0xC3CAD2);
    c[ImGuiCol_BorderShadow] = hex(0x000000, 0.0f);
    c[ImGuiCol_FrameBg] = hex(0xFFFFFF);
    c[ImGuiCol_FrameBgHovered] = hex(0xE8ECF0);
    c[ImGuiCol_FrameBgActive] = hex(0xDAE2EA);
    c[ImGuiCol_TitleBg] = hex(0xE6EAEE);
    c[ImGuiCol_TitleBgActive] = hex(0xDAE2EA);
    c[ImGuiCol_TitleBgCollapsed] = hex(0xE6EAEE);
    c[ImGuiCol_MenuBarBg] = hex(0xE6EAEE);
    c[ImGuiCol_ScrollbarBg] = hex(0x000000, 0.0f);
    c[ImGuiCol_ScrollbarGrab] = hex(0xC3CAD2);
    c[ImGuiCol_ScrollbarGrabHovered] = hex(0xA9B2BC);
    c[ImGuiCol_ScrollbarGrabActive] = hex(0x8F98A0);
    c[ImGuiCol_CheckMark] = hex(0xFFFFFF);
    c[ImGuiCol_SliderGrab] = hex(0x1077D0);
    c[ImGuiCol_SliderGrabActive] = hex(0x0E66B3);
    c[ImGuiCol_Button] = hex(0xE6EAEE);
    c[ImGuiCol_ButtonHovered] = hex(0xD8DEE4);
    c[ImGuiCol_ButtonActive] = hex(0xC8D0D8);
    c[ImGuiCol_Header] = hex(0xDAEAFA);
    c[ImGuiCol_HeaderHovered] = hex(0xE8ECF0);
    c[ImGuiCol_HeaderActive] = hex(0xC9DFF5);
    c[ImGuiCol_Separator] = hex(0xC3CAD2);
    c[ImGuiCol_SeparatorHovered] = hex(0xA9B2BC);
    c[ImGuiCol_SeparatorActive] = hex(0x8F98A0);
    c[ImGuiCol_ResizeGrip] = hex(0x000000, 0.0f);
    c[ImGuiCol_ResizeGripHovered] = hex(0x000000, 0.0f);
    c[ImGuiCol_ResizeGripActive] = hex(0x000000, 0.0f);
    c[ImGuiCol_NavHighlight] = hex(0x1077D0);
    c[ImGuiCol_NavWindowingHighlight] = hex(0x1077D0);
    c[ImGuiCol_NavWindowingDimBg] = hex(0x000000, 0.2f);
    c[ImGuiCol_ModalWindowDimBg] = hex(0x000000, 0.35f);
    c[ImGuiCol_TextSelectedBg] = hex(0x1077D0, 0.3f);
}

// Sets the same entries as light_colors, with stronger dimming behind modals and window switching
// (0.5 and 0.3, against 0.35 and 0.2).
void dark_colors(ImVec4* c) {
    c[ImGuiCol_Text] = hex(0xE6E8EA);
    c[ImGuiCol_TextDisabled] = hex(0x626C77);
    c[ImGuiCol_WindowBg] = hex(0x1B2028);
    c[ImGuiCol_ChildBg] = hex(0x000000, 0.0f);
    c[ImGuiCol_PopupBg] = hex(0x222932);
    c[ImGuiCol_Border] = hex(0x303844);
    c[ImGuiCol_BorderShadow] = hex(0x000000, 0.0f);
    c[ImGuiCol_FrameBg] = hex(0x13171D);
    c[ImGuiCol_FrameBgHovered] = hex(0x212831);
    c[ImGuiCol_FrameBgActive] = hex(0x2A323D);
    c[ImGuiCol_TitleBg] = hex(0x13171D);
    c[ImGuiCol_TitleBgActive] = hex(0x212831);
    c[ImGuiCol_TitleBgCollapsed] = hex(0x13171D);
    c[ImGuiCol_MenuBarBg] = hex(0x13171D);
    c[ImGuiCol_ScrollbarBg] = hex(0x000000, 0.0f);
    c[ImGuiCol_ScrollbarGrab] = hex(0x303844);
    c[ImGuiCol_ScrollbarGrabHovered] = hex(0x3A4553);
    c[ImGuiCol_ScrollbarGrabActive] = hex(0x4A5666);
    c[ImGuiCol_CheckMark] = hex(0xFFFFFF);
    c[ImGuiCol_SliderGrab] = hex(0x1A9FFF);
    c[ImGuiCol_SliderGrabActive] = hex(0x4AB3FF);
    c[ImGuiCol_Button] = hex(0x2A323D);
    c[ImGuiCol_ButtonHovered] = hex(0x333C48);
    c[ImGuiCol_ButtonActive] = hex(0x3A4553);
    c[ImGuiCol_Header] = hex(0x223A55);
    c[ImGuiCol_HeaderHovered] = hex(0x212831);
    c[ImGuiCol_HeaderActive] = hex(0x284566);
    c[ImGuiCol_Separator] = hex(0x303844);
    c[ImGuiCol_SeparatorHovered] = hex(0x3A4553);
    c[ImGuiCol_SeparatorActive] = hex(0x4A5666);
    c[ImGuiCol_ResizeGrip] = hex(0x000000, 0.0f);
    c[ImGuiCol_ResizeGripHovered] = hex(0x000000, 0.0f);
    c[ImGuiCol_ResizeGripActive] = hex(0x000000, 0.0f);
    c[ImGuiCol_NavHighlight] = hex(0x1A9FFF);
    c[ImGuiCol_NavWindowingHighlight] = hex(0x1A9FFF);
    c[ImGuiCol_NavWindowingDimBg] = hex(0x000000, 0.3f);
    c[ImGuiCol_ModalWindowDimBg] = hex(0x000000, 0.5f);
    c[ImGuiCol_TextSelectedBg] = hex(0x1A9FFF, 0.3f);
}

}  // namespace

void apply_theme(ImGuiStyle& style, bool dark, float pixels_per_point) {
    // Starting from a fresh ImGuiStyle matters because ScaleAllSizes multiplies in place: applying
    // the theme again for a new pixels-per-point value to an already scaled style would scale it
    // twice.
    style = ImGuiStyle();
    style.WindowPadding = ImVec2(12, 10);
    style.WindowRounding = 6;
    style.WindowBorderSize = 1;
    style.WindowTitleAlign = ImVec2(0.0f, 0.5f);
    style.ChildRounding = 0;
    style.ChildBorderSize = 0;
    style.PopupRounding = 6;
    style.PopupBorderSize = 1;
    style.FramePadding = ImVec2(8, 4);
    style.FrameRounding = 4;
    style.FrameBorderSize = 0;
    style.ItemSpacing = ImVec2(8, 4);
    style.ItemInnerSpacing = ImVec2(6, 4);
    style.ScrollbarSize = 10;
    style.ScrollbarRounding = 5;
    style.GrabRounding = 3;
    // Widgets inside Dear ImGui's disabled scopes are drawn at 0.45 of their normal opacity.
    style.DisabledAlpha = 0.45f;
    style.AntiAliasedFill = true;
    style.AntiAliasedLines = true;
    style.AntiAliasedLinesUseTex = true;
    // The values above are in points; for example, at 1.5 pixels per point WindowPadding (12, 10)
    // becomes (18, 15) pixels.
    style.ScaleAllSizes(pixels_per_point);
    // ScaleAllSizes leaves border widths alone; a border is one point.
    style.WindowBorderSize = pixels_per_point;
    style.PopupBorderSize = pixels_per_point;
    if (dark) {
        dark_colors(style.Colors);
    } else {
        light_colors(style.Colors);
    }
}

// These are the same values as each look's WindowBg entry, so the cleared background matches Dear
// ImGui's window backgrounds.
Color window_fill(bool dark) { return dark ? Color::rgb(0x1B, 0x20, 0x28) : Color::rgb(0xF4, 0xF6, 0xF8); }

}  // namespace velmora::gui::detail
