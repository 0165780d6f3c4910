/*
 * Draws the confirmation dialog for deleting login records and formats the label shown for each
 * marked account. draw_delete_dialog stacks the title with its count, a height-capped list of
 * labels, a tinted warning box, the acknowledgement checkbox and a right-to-left button row. It
 * records the user's choices in the caller's DeleteDialogFlags instead of acting on them. The
 * delete button stays disabled until acknowledged is set.
 */
#include "ui/delete_dialog.h"

#include "ui/masking.h"

namespace velmora::ui {

namespace {

constexpr float DIALOG_WIDTH = 300.0f;
constexpr float ITEM_GAP = 8.0f;
constexpr float TITLE_SIZE = 16.0f;
constexpr float NAMES_MAX_HEIGHT = 96.0f;
constexpr float WARNING_TINT = 0.12f;
constexpr float NOTE_SIZE = 12.0f;
constexpr gui::Vec2 BUTTON_MIN{72.0f, 30.0f};

std::string shown(const std::string& text, bool masked) { return masked ? mask_text(text) : text; }

}  // namespace

std::string format_account_label(const Account& account, bool mask_account, bool mask_persona) {
    std::string label = shown(account.account_name, mask_account);
    // For example, name "abc" with persona "Bob" gives "abc（Bob）" with full-width parentheses. An
    // empty persona name gives just "abc", with no brackets.
    if (account.persona_name.empty()) return label;
    return label + "（" + shown(account.persona_name, mask_persona) + "）";
}

void draw_delete_dialog(gui::Ui& ui, std::span<const std::string> labels, const Palette& palette, DeleteDialogFlags& flags) {
    ui.set_width(DIALOG_WIDTH);
    // Keeps the current horizontal spacing and changes only the vertical gap between items.
    ui.set_item_spacing({ui.item_spacing().x, ITEM_GAP});
    // The count is labels.size(), so the caller passes one label per account to delete.
    ui.label("删除 " + std::to_string(labels.size()) + " 条登录记录？", {.size = TITLE_SIZE, .color = palette.text_primary});
    // Capped at 96 points, so a long selection scrolls instead of stretching the dialog.
    ui.scroll_area(ui.make_id("names"), {.max_height = NAMES_MAX_HEIGHT},
                   [&](gui::Ui& names) { draw_delete_names(names, labels, palette); });
    ui.frame({scaled(palette.danger, WARNING_TINT), {}, 4.0f, gui::Margin::all(10.0f)},
             [&](gui::Ui& box) { draw_delete_warning(box, palette); });
    ui.checkbox(flags.acknowledged, "我已了解，确认删除");
    ui.add_space(4.0f);
    // Right-to-left order puts the first drawn button, delete, at the far right, with cancel to
    // its left.
    ui.horizontal([&](gui::Ui& row) { draw_delete_buttons(row, palette, flags); }, gui::Direction::RightToLeft);
}

void draw_delete_names(gui::Ui& ui, std::span<const std::string> labels, const Palette& palette) {
    // Truncated to one line each, so a long name cannot widen the fixed-width dialog.
    for (const std::string& label : labels)
        ui.label(label, {.color = palette.text_muted, .wrap = gui::TextWrap::Truncate});
}

void draw_delete_warning(gui::Ui& ui, const Palette& palette) {
    ui.label("仅从 Steam 账户列表中删除登录记录，不会删除这些账户在本机实际保存的登录授权信息。",
             {.color = palette.text_primary, .wrap = gui::TextWrap::Wrap});
    ui.label("如果 Steam 正在运行，会先将其关闭。",
             {.size = NOTE_SIZE, .color = palette.text_muted, .wrap = gui::TextWrap::Wrap});
}

void draw_delete_buttons(gui::Ui& ui, const Palette& palette, DeleteDialogFlags& flags) {
    ui.enabled_scope(flags.acknowledged, [&](gui::Ui& scope) {
        const gui::ButtonOptions look{.min_size = BUTTON_MIN, .fill = palette.danger, .text_color = gui::Color::white()};
        // Only raises the flag; the caller decides what deleting means.
        if (scope.button("删除", look).clicked) flags.delete_pressed = true;
    });
    // Outside the enabled scope, so cancel works whether or not the box is ticked.
    if (ui.button("取消", {.min_size = BUTTON_MIN}).clicked) flags.cancel_pressed = true;
}

}  // namespace velmora::ui
