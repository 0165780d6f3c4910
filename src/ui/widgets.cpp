/*
 * Shared widget pieces for the window: icon buttons that leave icon painting and actions to the
 * caller, the online/offline segmented control, single-line text layout and accessibility
 * descriptions. Colours come from the Palette, and each widget chooses faint colours when the Ui
 * is disabled.
 */
#include "ui/widgets.h"

#include <array>
#include <string>

namespace velmora::ui {

namespace {

constexpr float ICON_BUTTON_ROUNDING = 4.0f;
constexpr float ICON_STROKE_WIDTH = 1.3f;
constexpr float ACCENT_FILL_FACTOR = 0.18f;

constexpr float SEGMENT_HALF_WIDTH = 62.0f;
constexpr float SEGMENT_INSET = 3.0f;
constexpr float SEGMENT_TEXT_SIZE = 12.5f;
constexpr float SEGMENT_TEXT_WIDTH = 60.0f;
constexpr std::array<std::string_view, 2> SEGMENT_LABELS{"在线", "离线"};

void describe_button(gui::Ui& ui, const gui::Response& response, bool enabled, std::string_view label) {
    // No selected state is given, unlike the mode segment's radio buttons.
    ui.describe(response, {gui::AccessRole::Button, std::string(label), enabled, std::nullopt});
}

}  // namespace

gui::TextLayout layout_single_line(gui::Ui& ui, std::string_view text, float size, gui::Color color, float max_width) {
    return ui.layout_single_line(text, size, color, std::max(max_width, 1.0f));
}

IconButton draw_icon_button(gui::Ui& ui, const Palette& palette, bool selected) {
    const gui::Response response = ui.allocate_exact_size(ICON_BUTTON_SIZE, gui::Sense::clicks());
    // Selection wins over hover: a selected button keeps its accent fill under the pointer.
    if (selected)
        ui.painter().rect_filled(response.rect, ICON_BUTTON_ROUNDING, scaled(palette.accent, ACCENT_FILL_FACTOR));
    else if (response.hovered)
        ui.painter().rect_filled(response.rect, ICON_BUTTON_ROUNDING, palette.hover_fill);
    gui::Color icon = palette.text_faint;
    // A disabled button's icon is faint even when selected.
    if (ui.is_enabled()) icon = selected ? palette.accent : palette.text_muted;
    return {response, response.rect.center(), {ICON_STROKE_WIDTH, icon}};
}

void draw_mode_segment(gui::Ui& ui, bool& offline, const Palette& palette) {
    const gui::Response control = ui.allocate_exact_size(MODE_SEGMENT_SIZE, gui::Sense::hover());
    ui.painter().rect_filled(control.rect, 4.0f, palette.muted_fill);
    const bool enabled = ui.is_enabled();
    bool current = offline;
    for (std::size_t i = 0; i < SEGMENT_LABELS.size(); ++i) {
        // Two 62-wide halves across the 124-wide control: index 0 (在线) on the left, 1 (离线) on the
        // right.
        const float left = control.rect.left() + static_cast<float>(i) * SEGMENT_HALF_WIDTH;
        const gui::Rect half{{left, control.rect.top()}, {left + SEGMENT_HALF_WIDTH, control.rect.bottom()}};
        const gui::Response response = ui.interact(half, ui.make_id("segment", i), gui::Sense::clicks());
        // A half is selected when its index matches the flag: offline false selects index 0, and
        // true selects index 1.
        const bool selected = (i == 1) == current;
        if (selected)
            ui.painter().rect_filled(half.shrink(SEGMENT_INSET), 3.0f, palette.raised_fill);
        else if (response.hovered)
            ui.painter().rect_filled(half.shrink(SEGMENT_INSET), 3.0f, palette.hover_fill);
        gui::Color text = palette.text_faint;
        if (enabled) text = selected ? palette.text_primary : palette.text_muted;
        const gui::TextLayout label = layout_single_line(ui, SEGMENT_LABELS[i], SEGMENT_TEXT_SIZE, text, SEGMENT_TEXT_WIDTH);
        ui.painter().text(half.center() - label.size * 0.5f, label);
        // Each half is described as a radio button with its selected state.
        ui.describe(response, {gui::AccessRole::RadioButton, std::string(SEGMENT_LABELS[i]), enabled, selected});
        if (response.clicked) {
            // current carries a click on the left half into the right half's selection in the same
            // pass.
            current = i == 1;
            offline = current;
        }
    }
}

// The close button is always described as enabled.
void describe_close_button(gui::Ui& ui, const gui::Response& response) { describe_button(ui, response, true, "关闭"); }

void describe_icon_button(gui::Ui& ui, const gui::Response& response, bool enabled, std::string_view label) {
    describe_button(ui, response, enabled, label);
}

void describe_add_account_card(gui::Ui& ui, const gui::Response& response, bool enabled) {
    describe_button(ui, response, enabled, "添加其他账户");
}

}  // namespace velmora::ui
