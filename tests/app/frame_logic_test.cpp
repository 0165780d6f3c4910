// The logic step, fed with task messages and window reports; the state and the commands it sent are read back.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/status_texts.h"
#include "recording_host.h"

namespace velmora {
namespace {

using test::account;
using test::load_result;
using test::RecordingHost;

// Two account ids. Each is both an account's key and the name under which its avatar texture is
// stored, so the texture checks look them up as strings.
constexpr std::string_view ALICE = "76561198000000001";
constexpr std::string_view BOB = "76561198000000002";

// A 1×1 image given as width, height and RGBA bytes: four bytes for one pixel. The 2×1 image with
// eight bytes further down has the same layout.
RgbaImage one_pixel() { return {1, 1, {1, 2, 3, 255}}; }

// A finished operation. A warning marks one whose cleanup did not finish. In the outcome table
// below, such an outcome keeps the window open, sets needs_reload and shows the matching cleanup
// text instead of closing or reloading.
OperationOutcome completed(std::optional<std::string> warning = std::nullopt) {
    return {OperationOutcome::Completed{std::move(warning)}};
}

// A failed operation with a fixed message and stage, so only the rollback status varies. In the
// outcome table that status alone decides needs_reload, and only Incomplete sets it.
OperationOutcome failed(RollbackStatus rollback) {
    OperationFailure failure;
    failure.message = "写入失败";
    failure.rollback = std::move(rollback);
    failure.stage = ProgressStage::SavingConfig;
    return {OperationOutcome::Failed{std::move(failure)}};
}

// ---- task messages -------------------------------------------------------------------------------------

TEST(LogicStep, ALoadResultReplacesTheListTheSelectionAndTheAvatarTextures) {
    // Every piece of state a load has to reset is first set away from its default. Each
    // expectation after the frame then shows that the AccountsLoaded message changed it rather
    // than leaving it alone.
    RecordingHost host;
    auto app = test::bare_app();
    app->avatar_textures.emplace("old", host.load_texture("old", {1, 1, one_pixel().pixels}));
    app->edit_mode = true;
    app->marked_ids = {"old"};
    app->delete_dialog = DeleteDialog::Acknowledged;
    app->needs_reload = true;
    app->status_message = "旧消息";
    // Puts the app into the Loading state with a task channel, as if a load worker were running.
    // The returned sender is the worker's side, and the frame is expected to close the channel
    // once the result arrives.
    const TaskSender sender = test::pretend_task(*app, {BusyState::Loading{}});

    // The second argument selects index 1, bob. Bob's third argument is what makes offline_launch
    // follow the selection.
    LoadResult result = load_result({account("alice", ALICE), account("bob", BOB, true)}, 1);
    // BOB's avatar comes twice and "old" does not come at all. The texture map ends with a single
    // entry, BOB's 2-pixel-wide texture, so the textures are rebuilt from the result rather than
    // merged.
    result.avatars.push_back({std::string(BOB), one_pixel()});
    result.avatars.push_back({std::string(BOB), {2, 1, std::vector<std::uint8_t>(8, 9)}});  // a later pair wins
    ASSERT_TRUE(sender.send({TaskMessage::AccountsLoaded{std::move(result)}}));
    // One logic step drains everything queued on the channel before the checks.
    advance_frame(*app, host);

    EXPECT_TRUE(app->busy.idle());
    EXPECT_FALSE(app->task_receiver);
    ASSERT_EQ(app->accounts.size(), 2u);
    EXPECT_EQ(app->selected, 1u);
    EXPECT_TRUE(app->offline_launch) << "the selected account wants offline mode";
    ASSERT_TRUE(app->steam_paths);
    EXPECT_EQ(app->avatar_textures.size(), 1u);
    EXPECT_EQ(app->avatar_textures.at(std::string(BOB)).name(), BOB);
    EXPECT_EQ(app->avatar_textures.at(std::string(BOB)).size().x, 2.0f);
    EXPECT_FALSE(app->edit_mode);
    EXPECT_TRUE(app->marked_ids.empty());
    EXPECT_EQ(app->delete_dialog, DeleteDialog::Closed);
    EXPECT_FALSE(app->needs_reload);
    EXPECT_EQ(app->status_message, std::nullopt) << "no notice clears the message";
    EXPECT_TRUE(app->cli_consumed);
}

TEST(LogicStep, ANoticeShowsAndALoadFailureRequiresAReload) {
    RecordingHost host;
    auto app = test::bare_app();
    TaskSender sender = test::pretend_task(*app, {BusyState::Loading{}});
    LoadResult result = load_result({account("alice", ALICE)});
    // A notice arrives together with a list. The notice becomes the status message and requires no
    // reload.
    result.notice = "未找到指定的已记住密码账户";
    ASSERT_TRUE(sender.send({TaskMessage::AccountsLoaded{std::move(result)}}));
    advance_frame(*app, host);
    EXPECT_EQ(app->status_message, "未找到指定的已记住密码账户");
    EXPECT_FALSE(app->offline_launch);
    EXPECT_FALSE(app->needs_reload);

    // Edit state is set again so the check can show that a failed load also leaves edit mode and
    // drops the marks. The one account from the earlier load stays listed.
    app->edit_mode = true;
    app->marked_ids = {std::string(ALICE)};
    sender = test::pretend_task(*app, {BusyState::Loading{}});
    ASSERT_TRUE(sender.send({TaskMessage::LoadFailed{"找不到 Steam"}}));
    advance_frame(*app, host);
    EXPECT_TRUE(app->busy.idle());
    EXPECT_EQ(app->status_message, "找不到 Steam");
    EXPECT_TRUE(app->needs_reload);
    EXPECT_FALSE(app->edit_mode);
    EXPECT_TRUE(app->marked_ids.empty());
    EXPECT_EQ(app->accounts.size(), 1u) << "the last good list stays";
}

TEST(LogicStep, SeveralProgressMessagesInOneFrameShowTheLastStage) {
    RecordingHost host;
    auto app = test::bare_app();
    // The task starts at Checking, and three Progress messages are queued before a single frame.
    // The frame applies them in order, so only the last stage stays visible.
    const TaskSender sender = test::pretend_task(*app, {ProgressStage::Checking});
    for (const auto stage : {ProgressStage::StoppingSteam, ProgressStage::SavingConfig, ProgressStage::StartingSteam})
        ASSERT_TRUE(sender.send({TaskMessage::Progress{stage}}));
    advance_frame(*app, host);
    EXPECT_EQ(app->busy.stage(), ProgressStage::StartingSteam);
    EXPECT_TRUE(app->task_receiver) << "the task runs on";
}

TEST(LogicStep, OutcomesDecideBetweenClosingReloadingAndTheMessageWindow) {
    // Expected failure messages come from describe_failure itself, so these rows pin which failure
    // is shown, not its wording.
    const auto failure_text = [](const OperationOutcome& outcome) {
        return describe_failure(std::get<OperationOutcome::Failed>(outcome.value).failure);
    };
    const OperationOutcome not_attempted = failed({RollbackStatus::NotAttempted{}});
    const OperationOutcome restored = failed({RollbackStatus::Restored{}});
    const OperationOutcome incomplete = failed({RollbackStatus::Incomplete{{"还原失败"}}});
    // closes means a close command was sent, and reloads means a new load is running.
    // edit_mode_after means edit mode and the marks both survive; the loop checks the two
    // together.
    struct Case {
        const char* why;
        bool delete_running;
        OperationOutcome outcome;
        bool closes;
        bool reloads;
        bool needs_reload;
        std::optional<std::string> message;
        bool edit_mode_after;
    };
    // Worked rows: a successful switch closes and keeps edit state, while a successful delete does
    // not close, drops edit state and starts a load. A warning or an Incomplete rollback sets
    // needs_reload instead. NotAttempted and Restored leave operations usable and only show the
    // failure.
    const Case cases[] = {
        {"a switch that succeeded closes the window", false, completed(), true, false, false, std::nullopt, true},
        {"a delete that succeeded shows the remaining accounts", true, completed(), false, true, false, std::nullopt,
         false},
        {"a switch whose journal stayed says Steam started", false, completed("无法删除恢复记录"), false, false, true,
         launch_cleanup_text("无法删除恢复记录"), true},
        {"a delete whose journal stayed says so in its own words", true, completed("无法删除恢复记录"), false, false,
         true, delete_cleanup_text("无法删除恢复记录"), true},
        {"nothing was changed: operations stay possible", false, not_attempted, false, false, false,
         failure_text(not_attempted), true},
        {"everything was restored: operations stay possible", true, restored, false, false, false,
         failure_text(restored), true},
        {"an incomplete rollback requires a reload", false, incomplete, false, false, true, failure_text(incomplete),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        // Held threads do not run. A load started by a successful delete therefore stays in
        // Loading for the checks below instead of finishing.
        host.threads = RecordingHost::Threads::Hold;
        auto app = test::bare_app();
        app->steam_paths = load_result({}).paths;
        app->edit_mode = true;
        app->marked_ids = {std::string(ALICE)};
        app->delete_running = c.delete_running;
        const TaskSender sender = test::pretend_task(*app, {ProgressStage::StartingSteam});
        ASSERT_TRUE(sender.send({TaskMessage::OperationFinished{c.outcome}}));
        advance_frame(*app, host);

        EXPECT_EQ(host.sent.close, c.closes);
        // Afterwards busy is either Loading or idle: the finished operation never leaves its own
        // stage behind.
        EXPECT_EQ(app->busy.loading(), c.reloads);
        EXPECT_EQ(app->busy.idle(), !c.reloads);
        EXPECT_EQ(app->needs_reload, c.needs_reload);
        EXPECT_EQ(app->status_message, c.message);
        EXPECT_EQ(app->edit_mode, c.edit_mode_after);
        EXPECT_EQ(app->marked_ids.empty(), !c.edit_mode_after);
        // delete_running is cleared in every row, whatever the outcome.
        EXPECT_FALSE(app->delete_running);
    }
    // The placeholder W pins each cleanup text's layout: a fixed lead, the warning after the
    // colon, then a line of advice. The delete text asks for a reload, and the launch text asks
    // the user to close the program.
    EXPECT_EQ(delete_cleanup_text("W"), "所选账户已删除，但清理未完成：W\n请核对恢复材料后重新加载。");
    EXPECT_EQ(launch_cleanup_text("W"), "Steam 已启动，但清理未完成：W\n请核对恢复材料后关闭本程序。");
}

TEST(LogicStep, AWorkerThatDiedOrVanishedWithoutALastWordRequiresAReload) {
    struct Case {
        const char* why;
        bool send_worker_died;
    };
    // Both rows must end the same way. One sends WorkerDied; the other lets the sender go after a
    // mere Progress message, because the inner block drops the sender before the frame runs.
    for (const Case c : {Case{"the guard caught a failure", true}, Case{"the sender went without a final message", false}}) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        auto app = test::bare_app();
        // delete_running is set so the check below can show that a dead worker clears it too.
        app->delete_running = true;
        {
            const TaskSender sender = test::pretend_task(*app, {ProgressStage::Checking});
            ASSERT_TRUE(sender.send({TaskMessage::Progress{ProgressStage::SavingConfig}}));
            if (c.send_worker_died) ASSERT_TRUE(sender.send({TaskMessage::WorkerDied{}}));
        }
        advance_frame(*app, host);
        EXPECT_TRUE(app->busy.idle());
        EXPECT_FALSE(app->task_receiver);
        EXPECT_FALSE(app->delete_running);
        EXPECT_TRUE(app->needs_reload);
        EXPECT_EQ(app->status_message, WORKER_DIED_TEXT);
    }
}

TEST(LogicStep, AFinalMessageSentJustBeforeTheSenderWentIsApplied) {
    RecordingHost host;
    auto app = test::bare_app();
    {
        // The block ends right after the final message, so the frame sees a closed channel with
        // one message still queued. The message wins over the closed channel, and a NotAttempted
        // rollback requires no reload.
        const TaskSender sender = test::pretend_task(*app, {ProgressStage::StartingSteam});
        ASSERT_TRUE(sender.send({TaskMessage::OperationFinished{failed({RollbackStatus::NotAttempted{}})}}));
    }
    advance_frame(*app, host);
    EXPECT_FALSE(app->needs_reload);
    EXPECT_NE(app->status_message, WORKER_DIED_TEXT);

    // A sender that is still there and silent is a task that still runs.
    const TaskSender sender = test::pretend_task(*app, {BusyState::Loading{}});
    advance_frame(*app, host);
    EXPECT_TRUE(app->busy.loading());
}

// ---- the -user= name -----------------------------------------------------------------------------------

TEST(LogicStep, TheCommandLineNameSwitchesOnceWhenItChoseAnAccountWithoutANotice) {
    // user is the -user= name, and consumed_before says an earlier load already used it. switches
    // means the frame started a switch, seen as stage Checking with one held thread.
    struct Case {
        const char* why;
        std::optional<std::string> user;
        bool consumed_before;
        std::optional<std::string> notice;
        std::optional<std::size_t> selected;
        bool switches;
    };
    const Case cases[] = {
        {"the name chose bob", "bob", false, std::nullopt, 1, true},
        {"the name matched nobody: the notice shows", "zed", false, "未找到指定的已记住密码账户", std::nullopt, false},
        {"no name: the selection alone never switches", std::nullopt, false, std::nullopt, 1, false},
        {"the name was used up by an earlier load", "bob", true, std::nullopt, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        host.threads = RecordingHost::Threads::Hold;
        auto app = test::bare_app();
        app->cli_args.user = c.user;
        app->cli_consumed = c.consumed_before;
        const TaskSender sender = test::pretend_task(*app, {BusyState::Loading{}});
        LoadResult result = load_result({account("alice", ALICE), account("bob", BOB, true)}, c.selected);
        result.notice = c.notice;
        ASSERT_TRUE(sender.send({TaskMessage::AccountsLoaded{std::move(result)}}));
        advance_frame(*app, host);

        // cli_consumed ends true in every row, switch or not. A load that delivered its result
        // uses the name up, so the name acts on that one load only.
        EXPECT_TRUE(app->cli_consumed);
        EXPECT_EQ(app->busy.stage(), c.switches ? std::optional(ProgressStage::Checking) : std::nullopt);
        EXPECT_EQ(host.held.size(), c.switches ? 1u : 0u);
        EXPECT_FALSE(app->delete_running);
        // The failing row shows its notice as the status; the other rows show nothing.
        EXPECT_EQ(app->status_message, c.notice);
    }
}

TEST(LogicStep, ALoadWhoseWorkerDiedKeepsTheNameForTheNextLoad) {
    RecordingHost host;
    auto app = test::bare_app();
    app->cli_args.user = "bob";
    {
        const TaskSender sender = test::pretend_task(*app, {BusyState::Loading{}});
        ASSERT_TRUE(sender.send({TaskMessage::WorkerDied{}}));
    }
    advance_frame(*app, host);
    // A load ended by WorkerDied leaves cli_consumed false, so the name is still there for the
    // next load.
    EXPECT_FALSE(app->cli_consumed);

    const TaskSender sender = test::pretend_task(*app, {BusyState::Loading{}});
    ASSERT_TRUE(sender.send({TaskMessage::LoadFailed{"找不到 Steam"}}));
    advance_frame(*app, host);
    EXPECT_TRUE(app->cli_consumed) << "a load that ended uses the name up, failed or not";
}

// ---- the system theme ----------------------------------------------------------------------------------

TEST(LogicStep, TheSystemThemeIsFollowedOnlyUnderTheSystemSetting) {
    using gui::SystemTheme;
    // last_seen is what the app remembered before the frame, and reported is what the host reports
    // now. sent is the expected theme command, and remembered is the value stored afterwards.
    struct Case {
        const char* why;
        win::Theme setting;
        SystemTheme last_seen;
        SystemTheme reported;
        std::optional<gui::Theme> sent;
        SystemTheme remembered;
    };
    // The reported value is always stored. A theme is sent only under the System setting, and only
    // when the report differs from the remembered value and is not None. A None followed by Dark
    // therefore sends Dark.
    const Case cases[] = {
        {"dark to light under system", win::Theme::System, SystemTheme::Dark, SystemTheme::Light, gui::Theme::Light,
         SystemTheme::Light},
        {"no change sends nothing", win::Theme::System, SystemTheme::Dark, SystemTheme::Dark, std::nullopt,
         SystemTheme::Dark},
        {"none is remembered, the theme stays", win::Theme::System, SystemTheme::Dark, SystemTheme::None, std::nullopt,
         SystemTheme::None},
        {"after none, a report counts as a change", win::Theme::System, SystemTheme::None, SystemTheme::Dark,
         gui::Theme::Dark, SystemTheme::Dark},
        {"under light only remembered", win::Theme::Light, SystemTheme::Light, SystemTheme::Dark, std::nullopt,
         SystemTheme::Dark},
        {"under dark only remembered", win::Theme::Dark, SystemTheme::Dark, SystemTheme::Light, std::nullopt,
         SystemTheme::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        host.system = c.reported;
        auto app = test::bare_app();
        app->theme = c.setting;
        app->last_system_theme = c.last_seen;
        advance_frame(*app, host);
        EXPECT_EQ(host.sent.theme, c.sent);
        EXPECT_EQ(app->last_system_theme, c.remembered);
    }
}

// ---- sizing --------------------------------------------------------------------------------------------

TEST(LogicStep, TheWindowIsSizedToTheList) {
    // monitor is the size the host reports, or none. size is the expected inner size, which is
    // also stored together with the zoom as the last request.
    struct Case {
        const char* why;
        std::size_t accounts;
        bool needs_reload;
        std::optional<gui::Vec2> monitor;
        float zoom;
        gui::Vec2 size;
    };
    // Worked numbers: the width is 420 unless the monitor is narrower, and never below 200. The
    // height is 370 for up to three accounts and 640 for eight, plus 20 for the reload note. The
    // 600-high monitor yields 568, which is 32 less, and no monitor leaves 640 uncapped.
    const Case cases[] = {
        {"no account: three rows", 0, false, gui::Vec2{1920, 1080}, 1.0f, {420, 370}},
        {"three accounts", 3, false, gui::Vec2{1920, 1080}, 1.0f, {420, 370}},
        {"the footer's note adds 20", 3, true, gui::Vec2{1920, 1080}, 1.0f, {420, 390}},
        {"eight accounts reach the cap", 8, false, gui::Vec2{1920, 1080}, 1.0f, {420, 640}},
        {"a 600-point monitor at zoom 1.5 leaves room for the task bar", 8, false, gui::Vec2{1000, 600}, 1.5f,
         {420, 568}},
        {"a narrow monitor", 3, false, gui::Vec2{300, 1080}, 1.0f, {300, 370}},
        {"a very narrow monitor: at least 200", 3, false, gui::Vec2{150, 1080}, 1.0f, {200, 370}},
        {"a very low monitor: at least 200", 8, false, gui::Vec2{1920, 100}, 1.0f, {420, 200}},
        {"no monitor reported", 8, false, std::nullopt, 1.0f, {420, 640}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        host.monitor = c.monitor;
        host.zoom = c.zoom;
        auto app = test::bare_app();
        // The list holds copies of one account; only their count matters to the size.
        app->accounts.assign(c.accounts, account("a", ALICE));
        app->needs_reload = c.needs_reload;
        advance_frame(*app, host);
        ASSERT_TRUE(host.sent.inner_size);
        EXPECT_EQ(*host.sent.inner_size, c.size);
        EXPECT_EQ(app->last_size_request, (SizeRequest{c.zoom, c.size.x, c.size.y}));
    }
}

TEST(LogicStep, NothingIsSentWhileLoadingWhileTheWindowLagsOrWhenTheSizeStands) {
    RecordingHost host;
    auto app = test::bare_app();
    app->scale_percent = 150;  // the zoom is not in effect yet: the window keeps being centred

    // A Loading state on its own blocks the request.
    app->busy.value = BusyState::Loading{};
    advance_frame(*app, host);
    EXPECT_FALSE(host.take().inner_size) << "loading";
    app->busy = {};

    // Against the 420×640 inner rectangle used below, a screen height of 639 lags by a whole
    // point, while 639.5 is less than a point off.
    host.screen = gui::Rect{{0, 0}, {420, 639}};
    advance_frame(*app, host);
    EXPECT_FALSE(host.take().inner_size) << "the window lags a whole point behind the UI";
    host.screen = gui::Rect{{0, 0}, {420.5f, 639.5f}};
    host.inner = std::nullopt;
    advance_frame(*app, host);
    EXPECT_FALSE(host.take().inner_size) << "no inner rectangle";

    // The inner rectangle's centre is (960, 540). Keeping that centre for a 420×370 window puts
    // the top-left at (750, 355).
    host.inner = gui::Rect{{750, 220}, {1170, 860}};
    advance_frame(*app, host);
    test::SentCommands sent = host.take();
    ASSERT_TRUE(sent.inner_size) << "less than a point off counts as settled";
    ASSERT_TRUE(sent.outer_position);
    EXPECT_EQ(*sent.outer_position, (gui::Vec2{960 - 210, 540 - 185})) << "the centre stays";
    // center_pending stays set because the zoom of 1 does not yet match the 150 percent scale.
    EXPECT_TRUE(app->center_pending);

    advance_frame(*app, host);
    EXPECT_FALSE(host.take().inner_size) << "the same size is not sent again";

    // With zoom 1.5 the request differs, so it is sent. The position goes with it one last time,
    // and center_pending clears because the zoom now matches scale_percent.
    host.zoom = 1.5f;
    advance_frame(*app, host);
    sent = host.take();
    EXPECT_TRUE(sent.inner_size) << "a new zoom is a new request";
    EXPECT_TRUE(sent.outer_position);
    EXPECT_FALSE(app->center_pending) << "the scale has taken effect";

    // A longer list gives a new size, and it is sent without a position.
    app->accounts.assign(5, account("a", ALICE));
    advance_frame(*app, host);
    sent = host.take();
    EXPECT_TRUE(sent.inner_size);
    EXPECT_FALSE(sent.outer_position) << "centred only until the scale took effect";
}

// ---- closing -------------------------------------------------------------------------------------------

TEST(LogicStep, AClosingRequestIsGuardedByWhatRuns) {
    // cancelled means the close was refused. flag_set means the shared cancel flag was raised for
    // the running task.
    struct Case {
        const char* why;
        BusyState busy;
        bool cancelled;
        bool flag_set;
    };
    // Any busy state refuses the close, but only Checking and StoppingSteam raise the flag; from
    // SavingConfig on, the operation runs to its end. closing is set only when the close went
    // through.
    const Case cases[] = {
        {"idle: the window closes", {}, false, false},
        {"loading: refused", {BusyState::Loading{}}, true, false},
        {"checking: refused and cancelled", {ProgressStage::Checking}, true, true},
        {"stopping Steam: refused and cancelled", {ProgressStage::StoppingSteam}, true, true},
        {"saving: refused, the transaction goes on", {ProgressStage::SavingConfig}, true, false},
        {"starting Steam: refused", {ProgressStage::StartingSteam}, true, false},
        {"restoring: refused", {ProgressStage::Restoring}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        host.close = true;
        auto app = test::bare_app();
        const TaskSender sender = test::pretend_task(*app, c.busy);
        advance_frame(*app, host);
        EXPECT_EQ(host.sent.cancel_close, c.cancelled);
        EXPECT_EQ(app->cancel_flag->load(), c.flag_set);
        EXPECT_EQ(app->closing, !c.cancelled);
    }
}

TEST(LogicStep, NothingStartsInAFrameThatClosesTheWindow) {
    // The close arrives by request, or the program asks for it after a switch or a launch succeeded
    // (the request reaches the guard only in the next frame).
    struct Case {
        const char* why;
        bool close_requested;
        std::optional<TaskMessage> message;
    };
    const Case cases[] = {
        {"a close that the guard let through", true, std::nullopt},
        {"a switch or a launch that succeeded", false, TaskMessage{TaskMessage::OperationFinished{completed()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RecordingHost host;
        // With threads held, any worker started in this frame would show up in host.held.
        host.threads = RecordingHost::Threads::Hold;
        auto app = test::bare_app();
        app->steam_paths = load_result({}).paths;
        host.close = c.close_requested;
        std::optional<TaskSender> sender;
        if (c.message) {
            sender.emplace(test::pretend_task(*app, {ProgressStage::StartingSteam}));
            ASSERT_TRUE(sender->send(*c.message));
        }
        advance_frame(*app, host);
        ASSERT_FALSE(host.sent.cancel_close);
        ASSERT_TRUE(app->busy.idle());

        // The view step of the same frame: Enter on the focused tile or a double-click on a card, the
        // reload button.
        start_operation(*app, host, {Operation::Switch{std::string(ALICE), false}});
        start_operation(*app, host, {Operation::LaunchOnly{}});
        start_load(*app, host);
        // All three requests are refused: busy stays idle, no thread is held and no channel opens.
        EXPECT_TRUE(app->busy.idle());
        EXPECT_TRUE(host.held.empty());
        EXPECT_FALSE(app->task_receiver);
    }
}

}  // namespace
}  // namespace velmora
