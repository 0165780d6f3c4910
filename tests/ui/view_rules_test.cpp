/*
 * Checks the pure view rules without opening a window: the texts, enabled flags and colours of the
 * launch tile, the footer's left control, the title row, the delete dialog's account labels, the
 * toast timer and the message window's size. Most tests are tables. Each case builds a
 * three-account App through app_in, compares one rule function's whole result, and names itself
 * with SCOPED_TRACE when it fails. `interactive` is worked out the same way the frame does it, so
 * each rule function receives the flag it would get at run time.
 */
#include <gtest/gtest.h>

#include "ui/delete_dialog.h"
#include "ui/footer.h"
#include "ui/launch_tile.h"
#include "ui/message_window.h"
#include "ui/title_bar.h"
#include "ui/toast_view.h"
#include "view_test_support.h"

namespace velmora::ui {
namespace {

using testing::make_app;

// stage wraps a progress stage into a BusyState, and loading gives the loading variant. A `{}` in
// the tables is a default BusyState, which the idle rows show to be idle.
BusyState stage(ProgressStage s) { return {s}; }
BusyState loading() { return {BusyState::Loading{}}; }

// Puts the steam_id64 of each listed account into marked_ids. Every index must be below the
// account count, because accounts[i] is not checked.
void mark(App& app, std::initializer_list<std::size_t> indexes) {
    for (const std::size_t i : indexes) app.marked_ids.insert(app.accounts[i].steam_id64);
}

// Three accounts in the given state; `interactive` as the frame works it out.
struct StateApp {
    std::unique_ptr<App> app;
    // True only when no task is running and no reload is pending; either one makes the view
    // non-interactive.
    bool interactive;
};
// `selected` may be nullopt or past the last account on purpose, since the rules must cope with
// both.
StateApp app_in(bool edit, BusyState busy, std::optional<std::size_t> selected, bool needs_reload,
                std::initializer_list<std::size_t> marked) {
    auto app = make_app(3);
    app->edit_mode = edit;
    app->busy = busy;
    app->selected = selected;
    app->needs_reload = needs_reload;
    mark(*app, marked);
    const bool interactive = app->busy.idle() && !app->needs_reload;
    return {std::move(app), interactive};
}

TEST(LaunchTile, TextsEnabledFlagAndLookInEveryState) {
    struct Case {
        const char* why;
        bool edit;
        BusyState busy;
        std::optional<std::size_t> selected;
        bool needs_reload;
        TileValues expected;
    };
    // Every case marks accounts 0 and 2, so each edit row counts two. A progress stage replaces
    // the primary text in both modes, with an empty secondary and the tile disabled. Loading in
    // edit mode keeps the delete caption and count but disables the tile. Selection 7 of three
    // accounts behaves like no selection. A required reload keeps the selected name "user1" but
    // disables the tile. The last flag, the danger look, is true in exactly the edit rows.
    const Case cases[] = {
        {"normal, stage 0", false, stage(ProgressStage::Checking), 0, false, {"正在检查账户与配置", "", false, false}},
        {"normal, stage 1", false, stage(ProgressStage::StoppingSteam), 0, false, {"正在结束 Steam", "", false, false}},
        {"normal, stage 2", false, stage(ProgressStage::SavingConfig), 0, false, {"正在保存登录配置", "", false, false}},
        {"normal, stage 3", false, stage(ProgressStage::StartingSteam), 0, false, {"正在启动 Steam", "", false, false}},
        {"normal, stage 4", false, stage(ProgressStage::Restoring), 0, false, {"正在恢复原始配置", "", false, false}},
        {"normal, loading", false, loading(), 0, false, {"正在读取账户…", "", false, false}},
        {"normal, idle, selected", false, {}, 1, false, {"启动 Steam", "user2", true, false}},
        {"normal, idle, nothing selected", false, {}, std::nullopt, false, {"启动 Steam", "", false, false}},
        {"normal, idle, selection out of range", false, {}, 7, false, {"启动 Steam", "", false, false}},
        {"normal, idle, reload required", false, {}, 0, true, {"启动 Steam", "user1", false, false}},
        {"edit, stage 0", true, stage(ProgressStage::Checking), 0, false, {"正在检查账户与配置", "", false, true}},
        {"edit, stage 4", true, stage(ProgressStage::Restoring), 0, false, {"正在恢复原始配置", "", false, true}},
        {"edit, loading", true, loading(), 0, false, {"删除登录记录", "已选 2 个账户", false, true}},
        {"edit, idle, two marked", true, {}, 0, false, {"删除登录记录", "已选 2 个账户", true, true}},
        {"edit, idle, reload required", true, {}, 0, true, {"删除登录记录", "已选 2 个账户", false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Selection index 1 is the second demo account, which is why the idle row expects "user2".
        const StateApp s = app_in(c.edit, c.busy, c.selected, c.needs_reload, {0, 2});
        EXPECT_EQ(launch_tile_values(*s.app, s.interactive), c.expected);
    }
}

// Offline launch changes only the primary text. The later steps show how masking, an empty name
// and an empty mark set change the tile.
TEST(LaunchTile, OfflineEmptyNameMaskingAndNoMarks) {
    auto app = make_app(2);
    app->selected = 0;
    app->offline_launch = true;
    EXPECT_EQ(launch_tile_values(*app, true), (TileValues{"离线启动 Steam", "user1", true, false}));

    // Masking writes one star per character but stops at 16: the 20-character name gives 16 stars,
    // and "abc" gives three.
    app->accounts[0].account_name = "abcdefghijklmnopqrst";
    app->mask_account = true;
    EXPECT_EQ(launch_tile_values(*app, true).secondary, std::string(16, '*'));
    app->accounts[0].account_name = "abc";
    EXPECT_EQ(launch_tile_values(*app, true).secondary, "***");

    // An empty account name empties the secondary text and disables the tile even though an
    // account is selected.
    app->accounts[0].account_name.clear();
    EXPECT_EQ(launch_tile_values(*app, true), (TileValues{"离线启动 Steam", "", false, false}));

    // In edit mode with nothing marked, the count reads 0 and the tile is disabled, so deleting
    // needs at least one mark.
    app->edit_mode = true;
    EXPECT_EQ(launch_tile_values(*app, true), (TileValues{"删除登录记录", "已选 0 个账户", false, true}));
    // Marks of ids that are not listed do not count.
    app->marked_ids.insert("1");
    // "1" is no demo id, since those are 7656119800000000 followed by a number. The count
    // therefore covers only marks that match listed accounts.
    EXPECT_EQ(launch_tile_values(*app, true).secondary, "已选 0 个账户");
}

// Runs once with the light palette and once with the dark one. Enabled tiles always use white
// primary text and premultiplied white at alpha 190 for the secondary text, and only the fill
// depends on danger and hover. Disabled tiles use the muted fill and faint text whatever danger or
// hover say.
TEST(LaunchTile, ColoursByLook) {
    for (const bool dark : {false, true}) {
        const Palette p = make_palette(dark);
        const gui::Color white = gui::Color::white();
        // Premultiplied white sets every colour channel equal to the alpha, which gives 190 four
        // times.
        const gui::Color white_190 = gui::Color::premultiplied(190, 190, 190, 190);
        struct Case {
            bool enabled, danger, hovered;
            gui::Color fill, primary, secondary;
        };
        const Case cases[] = {
            {true, false, false, p.launch_fill, white, white_190},
            {true, false, true, p.launch_hover_fill, white, white_190},
            {true, true, false, p.danger, white, white_190},
            {true, true, true, p.danger_hover, white, white_190},
            {false, false, true, p.muted_fill, p.text_faint, p.text_faint},
            {false, true, false, p.muted_fill, p.text_faint, p.text_faint},
        };
        for (const Case& c : cases) {
            const TileColors colors = launch_tile_colors(p, c.enabled, c.danger, c.hovered);
            EXPECT_EQ(colors.fill, c.fill);
            EXPECT_EQ(colors.primary, c.primary);
            EXPECT_EQ(colors.secondary, c.secondary);
        }
    }
}

TEST(Footer, LeftControlByState) {
    using Kind = LeftControl::Kind;
    struct Case {
        const char* why;
        bool edit;
        BusyState busy;
        std::optional<std::size_t> selected;
        std::initializer_list<std::size_t> marked;
        bool needs_reload;
        LeftControl expected;
    };
    // In the Checking and StoppingSteam stages the footer offers an enabled Cancel in either mode.
    // From SavingConfig on, it shows the mode's usual control, disabled. Loading never offers
    // Cancel. In normal mode the segment is enabled only when an account is selected. In edit mode
    // it reads MarkAll while any account is unmarked and UnmarkAll once all three are marked, and
    // a required reload disables it.
    const Case cases[] = {
        {"switch in stage 0", false, stage(ProgressStage::Checking), 0, {}, false, {Kind::Cancel, true}},
        {"delete in stage 1", true, stage(ProgressStage::StoppingSteam), 0, {}, false, {Kind::Cancel, true}},
        {"delete in stage 2", true, stage(ProgressStage::SavingConfig), 0, {}, false, {Kind::MarkAll, false}},
        {"switch in stage 3", false, stage(ProgressStage::StartingSteam), 0, {}, false, {Kind::ModeSegment, false}},
        {"loading", false, loading(), 0, {}, false, {Kind::ModeSegment, false}},
        {"idle, nothing selected", false, {}, std::nullopt, {}, false, {Kind::ModeSegment, false}},
        {"idle, selected", false, {}, 1, {}, false, {Kind::ModeSegment, true}},
        {"reload required", false, {}, 1, {}, true, {Kind::ModeSegment, false}},
        {"edit, one unmarked", true, {}, 0, {0, 1}, false, {Kind::MarkAll, true}},
        {"edit, all marked", true, {}, 0, {0, 1, 2}, false, {Kind::UnmarkAll, true}},
        {"edit, all marked, reload required", true, {}, 0, {0, 1, 2}, true, {Kind::UnmarkAll, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const StateApp s = app_in(c.edit, c.busy, c.selected, c.needs_reload, c.marked);
        EXPECT_EQ(footer_left_control(*s.app, s.interactive), c.expected);
    }
    // With no accounts, nothing can be unmarked.
    auto empty = make_app(0);
    empty->edit_mode = true;
    // With zero accounts MarkAll stays enabled even though there is nothing it could mark.
    EXPECT_EQ(footer_left_control(*empty, true), (LeftControl{Kind::MarkAll, true}));
}

TEST(TitleRow, TitleBadgeAndButtonRules) {
    auto app = make_app(4);
    // The badge shows the account count, and both title buttons start enabled when the App is idle
    // and holds accounts.
    EXPECT_EQ(title_text(*app), "Velmora V4.0");
    EXPECT_EQ(badge_text(*app), "4");
    EXPECT_TRUE(reload_enabled(*app));
    EXPECT_TRUE(edit_toggle_enabled(*app));
    EXPECT_EQ(edit_toggle_tooltip(*app), "编辑登录记录");

    // Entering edit mode switches the title and tooltip, turns the badge into the marked count,
    // and disables reload.
    toggle_edit_mode(*app);
    EXPECT_TRUE(app->edit_mode);
    EXPECT_EQ(title_text(*app), "编辑登录记录");
    EXPECT_EQ(badge_text(*app), "已选 0");
    EXPECT_FALSE(reload_enabled(*app));
    EXPECT_EQ(edit_toggle_tooltip(*app), "完成编辑");
    mark(*app, {1, 3});
    EXPECT_EQ(badge_text(*app), "已选 2");

    // A required reload: edit mode can be left but not entered; the reload button stays usable outside it.
    app->needs_reload = true;
    // The dialog state is set so the toggle below can be seen to close it and to clear the marks
    // when edit mode is left.
    app->delete_dialog = DeleteDialog::Acknowledged;
    EXPECT_TRUE(edit_toggle_enabled(*app));
    toggle_edit_mode(*app);
    EXPECT_FALSE(app->edit_mode);
    EXPECT_TRUE(app->marked_ids.empty());
    EXPECT_EQ(app->delete_dialog, DeleteDialog::Closed);
    EXPECT_TRUE(reload_enabled(*app));
    // A second toggle while the reload is pending does nothing, because edit mode cannot be
    // entered then.
    toggle_edit_mode(*app);
    EXPECT_FALSE(app->edit_mode);

    // Any task disables both; loading hides the badge, an operation does not.
    app->needs_reload = false;
    // While loading, badge_text gives nullopt, and both reload and the edit toggle are off.
    app->busy = loading();
    EXPECT_EQ(badge_text(*app), std::nullopt);
    EXPECT_FALSE(reload_enabled(*app));
    EXPECT_FALSE(edit_toggle_enabled(*app));
    app->busy = stage(ProgressStage::SavingConfig);
    EXPECT_EQ(badge_text(*app), "4");
    EXPECT_FALSE(edit_toggle_enabled(*app));

    // With no accounts the badge reads "0" and edit mode cannot be entered, but it can still be
    // left if it is on.
    auto empty = make_app(0);
    EXPECT_EQ(badge_text(*empty), "0");
    EXPECT_FALSE(edit_toggle_enabled(*empty));
    empty->edit_mode = true;
    EXPECT_TRUE(edit_toggle_enabled(*empty));
}

TEST(DeleteDialog, AccountLabels) {
    struct Case {
        const char* why;
        const char* name;
        const char* persona;
        bool mask_account, mask_persona;
        const char* expected;
    };
    // The persona appears in full-width brackets only when it is non-empty. Masking replaces each
    // UTF-8 character with one star, not each byte, so the three Chinese characters give three
    // stars, and it keeps the 16-star cap. An empty name leaves only the bracketed persona.
    const Case cases[] = {
        {"plain", "abc", "gamer", false, false, "abc（gamer）"},
        {"name masked", "abc", "gamer", true, false, "***（gamer）"},
        {"persona masked", "abc", "gamer", false, true, "abc（*****）"},
        {"20 characters masked give 16 stars", "abcdefghijklmnopqrst", "", true, false, "****************"},
        {"Chinese names count characters", "张三丰", "李四", true, true, "***（**）"},
        {"empty persona, no brackets", "abc", "", false, false, "abc"},
        {"empty persona masked, no brackets", "abc", "", true, true, "***"},
        {"empty name", "", "gamer", true, false, "（gamer）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The steam id plays no part in the label.
        const Account account{.steam_id64 = "1", .account_name = c.name, .persona_name = c.persona};
        EXPECT_EQ(format_account_label(account, c.mask_account, c.mask_persona), c.expected);
    }
}

TEST(Toast, CountsThreeSecondsFromItsFirstDrawnFrame) {
    // started_at 0.0 is a placeholder: the first advance in phase New overwrites it with the
    // current time and moves the toast to Showing.
    Toast toast{.phase = Toast::Phase::New, .started_at = 0.0, .text = "已创建快捷方式", .is_error = false};
    // The first drawn frame returns full opacity 1.0 and starts the three-second count from that
    // moment.
    EXPECT_EQ(advance_toast(toast, 100.0), 1.0f);
    EXPECT_EQ(toast.phase, Toast::Phase::Showing);
    EXPECT_EQ(toast.started_at, 100.0);
    // 1.5 s after the start (101.5 − 100.0) the value is 0.5.
    EXPECT_FLOAT_EQ(*advance_toast(toast, 101.5), 0.5f);
    EXPECT_GT(advance_toast(toast, 102.999).value_or(0.0f), 0.0f);
    // At exactly three seconds advance_toast returns nullopt, resets the phase to None and clears
    // the text, so nothing else is drawn.
    EXPECT_EQ(advance_toast(toast, 103.0), std::nullopt);
    EXPECT_EQ(toast.phase, Toast::Phase::None);
    EXPECT_TRUE(toast.text.empty());
    // A toast set anew starts again.
    toast = {Toast::Phase::New, 0.0, "again", true};
    EXPECT_EQ(advance_toast(toast, 200.0), 1.0f);
    EXPECT_EQ(toast_lift(false), 84.0f);
    EXPECT_EQ(toast_lift(true), 104.0f);
}

TEST(MessageWindow, NeverSmallerThanItsMinimum) {
    const gui::Rect big{{0, 0}, {420, 640}};
    // For a 420×640 area the window starts at (8, 8) and measures 396×600, with 540 left for text.
    EXPECT_EQ(message_window_rect(big), (gui::Rect{{8, 8}, {396, 600}}));
    EXPECT_EQ(message_text_max_height(big), 540.0f);
    const gui::Rect tiny{{0, 0}, {100, 60}};
    // A 100×60 area still gives the 160×80 minimum, larger than the area itself, with a text
    // height of 36.
    EXPECT_EQ(message_window_rect(tiny).size(), (gui::Vec2{160, 80}));
    EXPECT_EQ(message_text_max_height(tiny), 36.0f);
}

}  // namespace
}  // namespace velmora::ui
