/*
 * Draws the title row's gear button and the popup menu it opens: theme choices, interface scale
 * steps, masking checkboxes and an about entry, each section under a faint heading. The menu
 * changes App only through change_theme, change_scale and change_masking, and only when a value
 * really differs, so clicking the current choice or leaving the boxes untouched does nothing.
 */
#include "ui/settings_menu.h"

#include <array>
#include <string>

#include "platform/windows/about_page.h"
#include "platform/windows/settings.h"
#include "ui/icons.h"
#include "ui/widgets.h"

namespace velmora::ui {

namespace {

constexpr float MENU_MIN_WIDTH = 110.0f;
constexpr float HEADING_SIZE = 11.5f;
constexpr float CHOICE_ROUNDING = 3.0f;

struct ThemeChoice {
    std::string_view label;
    win::Theme theme;
};
// Listed in display order, top to bottom.
constexpr std::array<ThemeChoice, 3> THEME_CHOICES{{
    {"跟随系统", win::Theme::System},
    {"浅色", win::Theme::Light},
    {"深色", win::Theme::Dark},
}};

void draw_heading(gui::Ui& ui, std::string_view text, const Palette& palette) {
    ui.label(text, {.size = HEADING_SIZE, .color = palette.text_faint});
}

void draw_theme_choices(gui::Ui& ui, App& app) {
    for (const ThemeChoice& choice : THEME_CHOICES) {
        const bool selected = app.theme == choice.theme;
        if (ui.selectable_button(selected, choice.label, {.rounding = CHOICE_ROUNDING}).clicked && !selected)
            change_theme(app, ui.ctx(), choice.theme);
    }
}

void draw_mask_choices(gui::Ui& ui, App& app) {
    bool mask_account = app.mask_account;
    bool mask_persona = app.mask_persona;
    // The checkboxes write local copies, so change_masking is called once with both flags, and
    // only when at least one changed.
    ui.checkbox(mask_account, "遮挡账户名");
    ui.checkbox(mask_persona, "遮挡昵称");
    if (mask_account != app.mask_account || mask_persona != app.mask_persona)
        change_masking(app, mask_account, mask_persona);
}

void draw_about_button(gui::Ui& ui, App& app) {
    if (!ui.button("关于").clicked) return;
    // The popup is closed before the page opens; a failure becomes the status message shown in the
    // message window.
    ui.close_container();
    if (const Status opened = win::open_about_page(); !opened) app.status_message = to_text(opened.error());
}

}  // namespace

void draw_settings_button(gui::Ui& ui, const Palette& palette, App& app) {
    // Never drawn as selected, so the gear is muted while enabled and faint while disabled.
    const IconButton button = draw_icon_button(ui, palette, false);
    paint_gear_icon(ui, button.center, button.stroke);
    ui.on_hover_text(button.response, SETTINGS_TOOLTIP);
    describe_icon_button(ui, button.response, ui.is_enabled(), SETTINGS_TOOLTIP);
    // access_label is copied into an owned string for the popup's accessibility name.
    ui.popup_below(button.response, {.min_width = MENU_MIN_WIDTH, .access_label = std::string(SETTINGS_TOOLTIP)},
                   [&](gui::Ui& menu) { draw_settings_menu(menu, app, palette); });
}

void draw_settings_menu(gui::Ui& ui, App& app, const Palette& palette) {
    draw_heading(ui, "主题", palette);
    draw_theme_choices(ui, app);
    ui.separator();
    draw_heading(ui, "界面缩放", palette);
    draw_scale_row(ui, app);
    ui.separator();
    draw_heading(ui, "隐私", palette);
    draw_mask_choices(ui, app);
    ui.separator();
    draw_about_button(ui, app);
}

void draw_scale_row(gui::Ui& ui, App& app) {
    ui.horizontal([&](gui::Ui& row) {
        for (const std::uint32_t percent : win::SCALE_STEPS) {
            const bool selected = percent == app.scale_percent;
            // For example, a step of 125 reads "125%".
            const std::string label = std::to_string(percent) + "%";
            if (row.selectable_button(selected, label, {.rounding = CHOICE_ROUNDING}).clicked && !selected)
                change_scale(app, row.ctx(), percent);
        }
    });
}

}  // namespace velmora::ui
