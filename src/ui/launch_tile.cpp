/*
 * Drives the footer's main action tile. launch_tile_values picks its texts and enabled state from
 * App, launch_tile_colors picks its fills, and draw_launch_tile paints it. draw_launch_button
 * joins the three and acts on a click. The tile has three states: busy, showing the stage name or
 * loading text; edit, offering to delete marked records with the danger look; and normal, offering
 * an online or offline launch of the selected account. A click opens the delete dialog in edit
 * mode, or starts a Switch operation with the selected account's steam_id64 and offline choice.
 */
#include "ui/launch_tile.h"

#include "switch/progress_stage.h"
#include "ui/icons.h"
#include "ui/masking.h"
#include "ui/widgets.h"

namespace velmora::ui {

namespace {

constexpr float TILE_ROUNDING = 4.0f;
constexpr float ICON_OFFSET = 24.0f;
constexpr gui::Vec2 APP_ICON_SIZE{22.0f, 22.0f};
constexpr float TEXT_LEFT = 46.0f;
constexpr float TEXT_RIGHT_ROOM = 56.0f;
constexpr float PRIMARY_SIZE = 14.0f;
constexpr float SECONDARY_SIZE = 11.0f;
constexpr float PRIMARY_TOP = 5.0f;
constexpr float SECONDARY_TOP = 24.0f;
// The single line's top lies this far above the tile's middle.
constexpr float CENTRED_PRIMARY_RISE = 10.0f;
// Premultiplied with equal colour and alpha, so it is white at 190/255, about 75% opacity.
constexpr gui::Color SECONDARY_WHITE = gui::Color::premultiplied(190, 190, 190, 190);
constexpr gui::Color DISABLED_ICON_TINT = gui::Color::premultiplied(140, 140, 140, 140);
constexpr std::string_view LOADING_TEXT = "正在读取账户…";

const Account* selected_account(const App& app) {
    // An index past the list gives null, so the tile then shows no name and stays disabled.
    if (!app.selected || *app.selected >= app.accounts.size()) return nullptr;
    return &app.accounts[*app.selected];
}

TileValues busy_values(const App& app) {
    std::string primary(LOADING_TEXT);
    // A running stage's name replaces the loading text.
    if (const auto stage = app.busy.stage()) primary = std::string(stage_name(*stage));
    // Never enabled; danger follows edit_mode, so the red look and trash can stay while busy in
    // edit mode.
    return {std::move(primary), {}, false, app.edit_mode};
}

TileValues normal_values(const App& app, bool interactive) {
    TileValues values{app.offline_launch ? "离线启动 Steam" : "启动 Steam", {}, false, false};
    if (const Account* account = selected_account(app)) {
        values.secondary = app.mask_account ? mask_text(account->account_name) : account->account_name;
        // Needs a selected account with a non-empty name. With no selection the tile stays
        // disabled and, with no secondary text, its primary line is centred.
        values.enabled = interactive && !account->account_name.empty();
    }
    return values;
}

TileValues edit_values(const App& app, bool interactive) {
    const std::size_t marked = collect_marked_accounts(app).size();
    // For example, 3 marked accounts give "已选 3 个账户", and the tile is enabled if interactive. Zero
    // marked accounts keep it disabled.
    return {"删除登录记录", "已选 " + std::to_string(marked) + " 个账户", interactive && marked > 0, true};
}

}  // namespace

TileValues launch_tile_values(const App& app, bool interactive) {
    // Edit mode keeps its own texts while the accounts load.
    if (app.busy.stage() || (!app.edit_mode && app.busy.loading())) return busy_values(app);
    return app.edit_mode ? edit_values(app, interactive) : normal_values(app, interactive);
}

TileColors launch_tile_colors(const Palette& palette, bool enabled, bool danger, bool hovered) {
    // A disabled tile ignores both danger and hover.
    if (!enabled) return {palette.muted_fill, palette.text_faint, palette.text_faint};
    gui::Color fill = danger ? palette.danger : palette.launch_fill;
    if (hovered) fill = danger ? palette.danger_hover : palette.launch_hover_fill;
    return {fill, gui::Color::white(), SECONDARY_WHITE};
}

gui::Response draw_launch_tile(gui::Ui& ui, const TileValues& values, const Palette& palette) {
    gui::Response response;
    ui.enabled_scope(values.enabled, [&](gui::Ui& tile) {
        response = tile.allocate_exact_size(LAUNCH_TILE_SIZE, gui::Sense::clicks());
        const gui::Rect& r = response.rect;
        const TileColors colors = launch_tile_colors(palette, values.enabled, values.danger, response.hovered);
        tile.painter().rect_filled(r, TILE_ROUNDING, colors.fill);
        if (values.danger) paint_trash_icon(tile, {r.left() + ICON_OFFSET, r.center().y}, colors.primary);
        const float left = r.left() + TEXT_LEFT;
        // Of the 184-point tile, 46 points on the left go to the icon and 56 are held back in all,
        // leaving 128 points for text.
        const float width = r.width() - TEXT_RIGHT_ROOM;
        const gui::TextLayout primary = layout_single_line(tile, values.primary, PRIMARY_SIZE, colors.primary, width);
        if (values.secondary.empty()) {
            // For a 44-point tile with top 0, the single line starts at y 12.
            tile.painter().text({left, r.center().y - CENTRED_PRIMARY_RISE}, primary);
        } else {
            tile.painter().text({left, r.top() + PRIMARY_TOP}, primary);
            const gui::TextLayout secondary =
                layout_single_line(tile, values.secondary, SECONDARY_SIZE, colors.secondary, width);
            tile.painter().text({left, r.top() + SECONDARY_TOP}, secondary);
        }
        // The primary text also serves as the tile's description.
        describe_icon_button(tile, response, values.enabled, values.primary);
    });
    return response;
}

void draw_launch_button(gui::Ui& ui, App& app, bool interactive, const Palette& palette) {
    const TileValues values = launch_tile_values(app, interactive);
    const gui::Response tile = draw_launch_tile(ui, values, palette);
    if (!app.edit_mode) {
        // Sits where the trash can sits in edit mode, and is painted after the tile so it lies on
        // top of the fill.
        const gui::Rect icon = gui::Rect::from_center_size({tile.rect.left() + ICON_OFFSET, tile.rect.center().y}, APP_ICON_SIZE);
        ui.painter().image(app.icon_texture, icon, values.enabled ? gui::Color::white() : DISABLED_ICON_TINT);
    }
    // A click on a disabled tile does nothing, even if one is reported.
    if (!tile.clicked || !values.enabled) return;
    if (app.edit_mode) {
        app.delete_dialog = DeleteDialog::Open;
    } else if (const Account* account = selected_account(app)) {
        start_operation(app, ui.ctx(), Operation{Operation::Switch{account->steam_id64, app.offline_launch}});
    }
}

}  // namespace velmora::ui
