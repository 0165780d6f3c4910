/*
 * Draws the header row and decides from App state what it shows: the title, a count badge, and the
 * close, settings, reload and edit buttons. The whole header also serves as the window's drag
 * handle. The state functions are kept apart from drawing, and toggle_edit_mode is the only one
 * that writes App.
 */
#include "ui/title_bar.h"

#include <algorithm>

#include "app/window_setup.h"
#include "ui/icons.h"
#include "ui/settings_menu.h"
#include "ui/widgets.h"

namespace velmora::ui {

namespace {

constexpr std::string_view EDIT_TITLE = "编辑登录记录";
constexpr gui::Vec2 ICON_SIZE{20.0f, 20.0f};
constexpr float TITLE_SIZE = 16.0f;
constexpr float BADGE_TEXT_SIZE = 11.0f;
constexpr float BADGE_TEXT_WIDTH = 120.0f;
constexpr float BADGE_HEIGHT = 18.0f;
constexpr float BADGE_MIN_WIDTH = 22.0f;
constexpr float BADGE_PADDING = 14.0f;
// The drag area reaches past the header's side margins to the window's edges.
constexpr float HEADER_SIDE_MARGIN = 16.0f;

void draw_badge(gui::Ui& ui, const std::string& text, const Palette& palette) {
    const gui::TextLayout layout = layout_single_line(ui, text, BADGE_TEXT_SIZE, palette.text_muted, BADGE_TEXT_WIDTH);
    // Width is the text plus 14 and at least 22, with the text capped at 120: text 30 wide gives
    // 44, and text 5 wide gives 22.
    const gui::Vec2 size{std::max(layout.size.x + BADGE_PADDING, BADGE_MIN_WIDTH), BADGE_HEIGHT};
    const gui::Response badge = ui.allocate_exact_size(size, gui::Sense::hover());
    ui.painter().rect_filled(badge.rect, BADGE_HEIGHT / 2.0f, palette.muted_fill);
    if (!layout.empty()) ui.painter().text(badge.rect.center() - layout.size * 0.5f, layout);
    ui.describe(badge, {gui::AccessRole::Text, text, true, std::nullopt});
}

void draw_close_button(gui::Ui& ui, const Palette& palette) {
    const gui::Response response = ui.allocate_exact_size(ICON_BUTTON_SIZE, gui::Sense::clicks());
    // The close button uses its own fill on hover, with a white cross then, instead of the
    // palette's hover fill.
    if (response.hovered) ui.painter().rect_filled(response.rect, 4.0f, CLOSE_HOVER_FILL);
    const gui::Color x = response.hovered ? gui::Color::white() : palette.text_muted;
    paint_close_icon(ui, response.rect.center(), {1.3f, x});
    describe_close_button(ui, response);
    ui.on_hover_text(response, "关闭");
    if (response.clicked) ui.ctx().send_close();
}

}  // namespace

std::string_view title_text(const App& app) { return app.edit_mode ? EDIT_TITLE : WINDOW_TITLE; }

std::optional<std::string> badge_text(const App& app) {
    if (app.busy.loading()) return std::nullopt;
    // With three accounts marked this reads "已选 3".
    if (app.edit_mode) return "已选 " + std::to_string(collect_marked_accounts(app).size());
    return std::to_string(app.accounts.size());
}

bool reload_enabled(const App& app) { return app.busy.idle() && !app.edit_mode; }

// In edit mode the toggle stays usable so edit mode can be left even with no accounts; outside it
// there must be accounts to edit.
bool edit_toggle_enabled(const App& app) { return app.busy.idle() && (app.edit_mode || !app.accounts.empty()); }

std::string_view edit_toggle_tooltip(const App& app) { return app.edit_mode ? "完成编辑" : "编辑登录记录"; }

void toggle_edit_mode(App& app) {
    app.edit_mode = !app.edit_mode && app.busy.idle() && !app.needs_reload;
    // Marks are dropped both ways, so a new edit session starts with none and no confirmation from
    // an earlier one reopens.
    app.marked_ids.clear();
    app.delete_dialog = DeleteDialog::Closed;
}

void draw_title_bar(gui::Ui& ui, App& app, const Palette& palette, bool interactive) {
    const gui::Rect drag = ui.max_rect().expand(HEADER_SIDE_MARGIN, 0.0f);
    const gui::Response response = ui.interact(drag, ui.make_id("title-bar"), gui::Sense::clicks_and_drags());
    // The drag starts only on the frame the drag begins with the primary button held, so
    // secondary-button drags do not move the window.
    if (response.drag_started && ui.ctx().pointer().primary_down) ui.ctx().start_window_drag();
    // Keeps a right-to-left parent direction and otherwise lays out left to right, centred
    // vertically.
    const gui::Direction direction =
        ui.layout().main == gui::Direction::RightToLeft ? gui::Direction::RightToLeft : gui::Direction::LeftToRight;
    ui.with_layout({direction, gui::Align::Center, false, false},
                   [&](gui::Ui& row) { draw_title_content(row, app, palette, interactive); });
}

void draw_title_content(gui::Ui& ui, App& app, const Palette& palette, bool interactive) {
    ui.image(app.icon_texture, ICON_SIZE, gui::Sense::hover());
    ui.add_space(2.0f);
    ui.label(title_text(app), {.size = TITLE_SIZE, .color = palette.text_primary, .sense = gui::Sense::hover()});
    if (const auto badge = badge_text(app)) draw_badge(ui, *badge, palette);
    // In the right-to-left layout the first button added sits at the right edge, so close is
    // rightmost, with settings, reload and the edit toggle to its left.
    ui.with_layout(gui::Layout::right_to_left(gui::Align::Center),
                   [&](gui::Ui& buttons) { draw_window_buttons(buttons, palette, app, interactive); });
}

void draw_window_buttons(gui::Ui& ui, const Palette& palette, App& app, bool /*interactive*/) {
    // Two points between buttons horizontally, keeping the vertical spacing; the extra 4 below
    // separates close from the rest.
    ui.set_item_spacing({2.0f, ui.item_spacing().y});
    draw_close_button(ui, palette);
    ui.add_space(4.0f);
    draw_settings_button(ui, palette, app);
    draw_reload_button(ui, reload_enabled(app), palette, app);
    draw_edit_toggle(ui, edit_toggle_enabled(app), palette, app);
}

void draw_reload_button(gui::Ui& ui, bool enabled, const Palette& palette, App& app) {
    ui.enabled_scope(enabled, [&](gui::Ui& scope) {
        const IconButton button = draw_icon_button(scope, palette, false);
        paint_reload_icon(scope, button.center, button.stroke);
        scope.on_hover_text(button.response, RELOAD_TOOLTIP);
        describe_icon_button(scope, button.response, enabled, RELOAD_TOOLTIP);
        if (button.response.clicked) start_load(app, scope.ctx());
    });
}

void draw_edit_toggle(gui::Ui& ui, bool enabled, const Palette& palette, App& app) {
    ui.enabled_scope(enabled, [&](gui::Ui& scope) {
        const IconButton button = draw_icon_button(scope, palette, app.edit_mode);
        // In edit mode the button is drawn selected, with a check mark in its stroke colour;
        // otherwise it shows a pencil.
        if (app.edit_mode)
            stroke_polyline(scope, check_mark(button.center), {CHECK_MARK_WIDTH, button.stroke.color});
        else
            paint_pencil_icon(scope, button.center, button.stroke);
        const std::string_view tooltip = edit_toggle_tooltip(app);
        scope.on_hover_text(button.response, tooltip);
        describe_icon_button(scope, button.response, enabled, tooltip);
        if (button.response.clicked) toggle_edit_mode(app);
    });
}

}  // namespace velmora::ui
