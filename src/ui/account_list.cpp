/*
 * Draws the account list and turns what the user does on it into app changes in two phases.
 * draw_account_rows paints every card inside an enabled scope and only records requests in
 * ListRequests. apply_requests acts on those requests after the last row, so nothing the loop
 * reads changes while it runs. A click toggles a delete mark in edit mode and otherwise selects
 * the row; a double click also starts a switch to the selected account. The add card appears only
 * outside edit mode and starts a launch-only operation.
 */
#include "ui/account_list.h"

#include <optional>
#include <string>

#include "domain/account_selection.h"
#include "ui/account_card.h"
#include "ui/icons.h"
#include "ui/widgets.h"

namespace velmora::ui {

namespace {

constexpr float ADD_CARD_HEIGHT = 52.0f;
constexpr float ADD_BOX_SIZE = 38.0f;

// What the rows asked for while they were drawn; applied once the last row is down.
struct ListRequests {
    // A later row overwrites an earlier one, so each field holds at most the last request seen in
    // the frame.
    std::optional<std::size_t> shortcut_row;
    std::optional<std::string> mark_toggle;
    std::optional<std::size_t> clicked_row;
    bool double_clicked = false;
};

void draw_account_rows(gui::Ui& ui, App& app, const Palette& palette, std::optional<std::size_t> recent_row,
                       ListRequests& requests) {
    // One calendar is built per frame and shared by every card.
    const LocalCalendar calendar;
    for (std::size_t i = 0; i < app.accounts.size(); ++i) {
        const Account& account = app.accounts[i];
        const bool marked = app.marked_ids.contains(account.steam_id64);
        const CardResponse card =
            draw_account_card(app, ui, palette, account, app.selected == i, marked, recent_row == i, calendar);
        // A shortcut click wins over everything else; in edit mode only a single click counts, and
        // outside it a double click is checked first and both selects the row and requests a
        // switch.
        if (card.shortcut_clicked) {
            requests.shortcut_row = i;
        } else if (app.edit_mode) {
            if (card.response.clicked) requests.mark_toggle = account.steam_id64;
        } else if (card.response.double_clicked) {
            requests.clicked_row = i;
            requests.double_clicked = true;
        } else if (card.response.clicked) {
            requests.clicked_row = i;
        }
    }
    if (app.edit_mode) return;
    // Described with the scope's own state: a dimmed card must not read as usable to a screen reader.
    if (draw_add_account_card(ui, palette, ui.is_enabled()).clicked)
        start_operation(app, ui.ctx(), Operation{Operation::LaunchOnly{}});
}

void apply_requests(App& app, gui::Context& ctx, const ListRequests& requests) {
    if (requests.shortcut_row) make_account_shortcut(app, *requests.shortcut_row);
    if (requests.mark_toggle) {
        // erase returns the number of ids removed, and zero means the id was not marked, so it is
        // inserted instead, which makes this a toggle.
        if (!app.marked_ids.erase(*requests.mark_toggle)) app.marked_ids.insert(*requests.mark_toggle);
    }
    // A recorded row that is no longer inside the account list is ignored.
    if (!requests.clicked_row || *requests.clicked_row >= app.accounts.size()) return;
    // The selection and the offline switch change only while nothing is busy, and the offline
    // switch takes the clicked account's own preference.
    if (app.busy.idle()) {
        app.selected = requests.clicked_row;
        app.offline_launch = app.accounts[*requests.clicked_row].wants_offline_mode;
    }
    // The switch targets app.selected, which is the double-clicked row only if the idle check
    // above let the selection change.
    if (requests.double_clicked && app.selected && *app.selected < app.accounts.size()) {
        start_operation(app, ctx,
                        Operation{Operation::Switch{app.accounts[*app.selected].steam_id64, app.offline_launch}});
    }
}

}  // namespace

std::optional<std::size_t> find_recent_row(std::span<const Account> accounts) {
    const std::optional<std::size_t> i = find_most_recent_index(accounts);
    if (!i) return std::nullopt;
    const Account& account = accounts[*i];
    // The badge needs Steam's mark or a positive timestamp, so an account with Timestamp 0 and no
    // mark gets none even when it is the most recent one.
    if (account.most_recent || parse_timestamp(account) > 0) return i;
    return std::nullopt;
}

void draw_account_list(gui::Ui& ui, App& app, const Palette& palette, bool list_enabled) {
    ui.set_item_spacing({ui.item_spacing().x, 2.0f});
    // An empty list shows the centred message, and the add card is still drawn below it.
    if (app.accounts.empty()) {
        ui.add_space(24.0f);
        ui.vertical_centered([&](gui::Ui& centre) { draw_empty_state(centre, palette); });
        ui.add_space(16.0f);
    }
    const std::optional<std::size_t> recent_row = find_recent_row(app.accounts);
    ListRequests requests;
    ui.enabled_scope(list_enabled, [&](gui::Ui& rows) { draw_account_rows(rows, app, palette, recent_row, requests); });
    apply_requests(app, ui.ctx(), requests);
    ui.add_space(8.0f);
}

void draw_empty_state(gui::Ui& ui, const Palette& palette) {
    ui.label("没有已记住密码的账户", {.color = palette.text_muted});
}

gui::Response draw_add_account_card(gui::Ui& ui, const Palette& palette, bool enabled) {
    const gui::Response card = ui.allocate_exact_size({ui.available_size().x, ADD_CARD_HEIGHT}, gui::Sense::clicks());
    const gui::Rect& r = card.rect;
    const float middle = r.center().y;
    if (card.hovered) ui.painter().rect_filled(r, 0.0f, palette.hover_fill);
    // The box sits 17 points in from the left and is vertically centred, so on a 52-point card the
    // 38-point box starts 7 points from the top.
    const gui::Rect box = gui::Rect::from_min_size({r.left() + 17.0f, middle - ADD_BOX_SIZE / 2}, {ADD_BOX_SIZE, ADD_BOX_SIZE});
    ui.painter().rect_stroke(box, 3.0f, {1.0f, palette.text_faint}, gui::StrokeKind::Inside);
    paint_plus_icon(ui, box.center(), 12.0f, {1.4f, palette.text_muted});
    const gui::TextLayout text = layout_single_line(ui, "添加其他账户", 13.0f, palette.text_muted, 200.0f);
    ui.painter().text({box.right() + 13.0f, middle - 9.0f}, text);
    // The accessibility description uses the enabled flag passed by the caller.
    describe_add_account_card(ui, card, enabled);
    return card;
}

}  // namespace velmora::ui
