/*
 * Draws the window's footer: an optional note line, then a bar with a state-dependent control on
 * the left and the launch tile on the right. footer_left_control chooses the control from App
 * state. It is a cancel button during checking or stopping Steam, mark or unmark all in edit mode,
 * and otherwise the online/offline segment. draw_left_control then applies clicks by writing
 * straight into App: the cancel flag, marked_ids or offline_launch.
 */
#include "ui/footer.h"

#include "ui/launch_tile.h"
#include "ui/widgets.h"

namespace velmora::ui {

namespace {

constexpr float NOTE_SPACE = 8.0f;
constexpr float NOTE_SIZE = 11.5f;
constexpr gui::Vec2 LEFT_BUTTON_MIN{64.0f, 32.0f};

bool cancellable(const App& app) {
    const auto stage = app.busy.stage();
    // Only these two stages can be cancelled; any other stage falls through to the edit or normal
    // control.
    return stage == ProgressStage::Checking || stage == ProgressStage::StoppingSteam;
}

// An empty account list never counts as all marked. The test compares counts only.
bool all_marked(const App& app) { return !app.accounts.empty() && app.marked_ids.size() == app.accounts.size(); }

void draw_left_control(gui::Ui& ui, App& app, bool interactive, const Palette& palette) {
    const LeftControl control = footer_left_control(app, interactive);
    using Kind = LeftControl::Kind;
    switch (control.kind) {
        case Kind::Cancel:
            // Not wrapped in an enabled scope, so it responds even when the bar is otherwise not
            // interactive. It only sets the flag that cancel_flag points to.
            if (ui.button("取消", {.min_size = LEFT_BUTTON_MIN}).clicked) app.cancel_flag->store(true);
            return;
        case Kind::MarkAll:
        case Kind::UnmarkAll:
            ui.enabled_scope(control.enabled, [&](gui::Ui& scope) {
                const bool unmark = control.kind == Kind::UnmarkAll;
                if (!scope.button(unmark ? "全不选" : "全选", {.min_size = LEFT_BUTTON_MIN}).clicked) return;
                // Unmark leaves this set empty, and mark fills it with every account's steam_id64.
                // Either way it replaces marked_ids as a whole.
                std::set<std::string, std::less<>> marks;
                if (!unmark)
                    for (const Account& account : app.accounts) marks.insert(account.steam_id64);
                app.marked_ids = std::move(marks);
            });
            return;
        case Kind::ModeSegment:
            draw_offline_toggle(ui, control.enabled, app.offline_launch, palette);
            return;
    }
}

}  // namespace

LeftControl footer_left_control(const App& app, bool interactive) {
    using Kind = LeftControl::Kind;
    // Checked first, so cancelling wins over edit mode and ignores interactive.
    if (cancellable(app)) return {Kind::Cancel, true};
    if (app.edit_mode) return {all_marked(app) ? Kind::UnmarkAll : Kind::MarkAll, interactive};
    // The mode segment also needs a selected account.
    return {Kind::ModeSegment, interactive && app.selected.has_value()};
}

void draw_footer(gui::Ui& ui, const std::optional<FooterNote>& note, App& app, bool interactive, const Palette& palette) {
    if (note) {
        ui.add_space(NOTE_SPACE);
        ui.label(note->text, {.size = NOTE_SIZE, .color = note->color});
    }
    // The bar runs left to right, and the nested right-to-left layout in draw_bottom_bar pushes
    // the launch tile to the far right.
    ui.with_layout(gui::Layout::left_to_right(gui::Align::Center),
                   [&](gui::Ui& bar) { draw_bottom_bar(bar, app, interactive, palette); });
}

void draw_bottom_bar(gui::Ui& ui, App& app, bool interactive, const Palette& palette) {
    draw_left_control(ui, app, interactive, palette);
    ui.with_layout(gui::Layout::right_to_left(gui::Align::Center),
                   [&](gui::Ui& right) { draw_launch_button(right, app, interactive, palette); });
}

void draw_offline_toggle(gui::Ui& ui, bool enabled, bool& offline_launch, const Palette& palette) {
    ui.enabled_scope(enabled, [&](gui::Ui& scope) { draw_mode_segment(scope, offline_launch, palette); });
}

}  // namespace velmora::ui
