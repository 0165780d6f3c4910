// Starting, guarding and joining the workers.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "app/app.h"
#include "app/workers.h"
#include "recording_host.h"

namespace velmora {
namespace {

using test::RecordingHost;

TEST(WorkerGuard, AFailureThatEscapesTheWorkGivesExactlyOneWorkerDiedAndARepaint) {
    RecordingHost host;
    auto [sender, receiver] = make_task_channel();
    // finish_task runs the work, sends its one message and asks for one repaint. A thrown
    // exception becomes a WorkerDied message instead of escaping the thread.
    finish_task(sender, host.repaint_handle(), []() -> TaskMessage { throw std::runtime_error("boom"); });
    auto message = receiver.try_receive();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->is<TaskMessage::WorkerDied>());
    // Exactly one message arrives; the exception produces no second one.
    EXPECT_FALSE(receiver.try_receive());
    EXPECT_EQ(host.take_repaints(), 1);

    finish_task(sender, host.repaint_handle(), [] { return TaskMessage{TaskMessage::LoadFailed{"x"}}; });
    message = receiver.try_receive();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->is<TaskMessage::LoadFailed>());
    EXPECT_EQ(host.take_repaints(), 1);

    // A window that stopped listening: the message is dropped, the worker ends normally.
    { auto gone = std::move(receiver); }
    finish_task(sender, host.repaint_handle(), [] { return TaskMessage{TaskMessage::WorkerDied{}}; });
    // The repaint is still requested when the receiver is gone and the message cannot be
    // delivered.
    EXPECT_EQ(host.take_repaints(), 1);
}

TEST(ProgressReporter, SendsTheStageAndAsksForARepaint) {
    RecordingHost host;
    auto [sender, receiver] = make_task_channel();
    // The reporter owns the sending end and the repaint handle and is used only through its
    // ProgressSink base.
    ProgressReporter reporter(std::move(sender), host.repaint_handle());
    ProgressSink& sink = reporter;
    sink.report(ProgressStage::SavingConfig);
    auto message = receiver.try_receive();
    ASSERT_TRUE(message);
    EXPECT_EQ(std::get<TaskMessage::Progress>(message->value).stage, ProgressStage::SavingConfig);
    EXPECT_EQ(host.take_repaints(), 1);
}

TEST(Workers, ATransactionTimeIsInWholeSeconds) {
    using namespace std::chrono;
    // 2026-12-17 12:00:00.999 UTC
    const sys_time<milliseconds> started = sys_days{year{2026} / 12 / 17} + hours{12} + milliseconds{999};
    // The 999 milliseconds are dropped, not rounded up, so the whole-second count is
    // 1'797'508'800.
    EXPECT_EQ(unix_seconds(started), 1'797'508'800);
}

TEST(Workers, AThreadTheSystemRefusesLeavesTheAppIdleWithAMessage) {
    RecordingHost host;
    // Refuse makes thread starts fail, so each start path has to undo its own busy state.
    host.threads = RecordingHost::Threads::Refuse;
    auto app = test::bare_app();
    // Paths from a good load result are supplied, so start_operation is not turned away for lack
    // of paths; the refusal seen is then the thread one.
    app->steam_paths = test::load_result({}).paths;

    start_load(*app, host);
    EXPECT_TRUE(app->busy.idle());
    EXPECT_FALSE(app->task_receiver);
    EXPECT_EQ(app->status_message, "后台任务无法启动，请稍后重试。");

    // The delete operation also leaves delete_running false when its thread is refused.
    start_operation(*app, host, {Operation::Delete{{"76561198000000001"}}});
    EXPECT_TRUE(app->busy.idle());
    EXPECT_FALSE(app->delete_running);
    EXPECT_FALSE(app->task_receiver);

    // Closing is not held up by a task that never started.
    host.close = true;
    // With no receiver left, advance_frame lets the close go through instead of cancelling it.
    advance_frame(*app, host);
    EXPECT_FALSE(host.sent.cancel_close);
}

TEST(Workers, AHandleThatStillRunsIsReplacedWithoutEndingTheProgram) {
    RecordingHost host;
    host.threads = RecordingHost::Threads::Hold;
    auto app = test::bare_app();
    std::atomic<bool> release{false};
    // The planted thread spins until release is set, so it is still running when start_load
    // replaces the handle.
    app->worker.emplace([&release] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    start_load(*app, host);
    EXPECT_TRUE(app->busy.loading());
    release = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the released thread ends on its own
}

TEST(Workers, StartsAreRefusedWhileATaskRunsOrWithoutAGoodLoad) {
    RecordingHost host;
    host.threads = RecordingHost::Threads::Hold;
    auto app = test::bare_app();

    // Before any load there are no paths, so the operation is refused and nothing turns busy.
    start_operation(*app, host, {Operation::LaunchOnly{}});
    EXPECT_TRUE(app->busy.idle()) << "no Steam paths before the first load";

    start_load(*app, host);
    start_load(*app, host);
    EXPECT_EQ(host.held.size(), 1u) << "a second reload while a load runs changes nothing";

    join_worker(*app);
    // The held load is joined and busy is reset by hand, so the next checks start idle; after
    // that, needs_reload alone decides.
    app->busy = {};
    app->steam_paths = test::load_result({}).paths;
    app->needs_reload = true;
    start_operation(*app, host, {Operation::LaunchOnly{}});
    EXPECT_TRUE(app->busy.idle()) << "a reload is required";

    app->needs_reload = false;
    app->status_message = "旧消息";
    start_operation(*app, host, {Operation::LaunchOnly{}});
    // A started operation reports Checking as its first stage.
    EXPECT_EQ(app->busy.stage(), ProgressStage::Checking);
    EXPECT_EQ(app->status_message, std::nullopt) << "starting a task clears the message";
    EXPECT_FALSE(app->cancel_flag->load()) << "a new, cleared flag";
}

TEST(Workers, ARealLoadEndsWithOneFinalMessageAndIsJoined) {
    RecordingHost host;
    auto app = test::bare_app();
    start_load(*app, host);
    ASSERT_TRUE(app->busy.loading());
    // Without Hold the thread really runs. Frames are advanced until its final message returns
    // busy to idle, and then the worker and the receiver must both be cleared.
    ASSERT_TRUE(test::run_frames_until(*app, host, [&] { return app->busy.idle(); }));
    EXPECT_FALSE(app->worker);
    EXPECT_FALSE(app->task_receiver);
    EXPECT_GE(host.take_repaints(), 1);
    // Whatever the load's outcome on this machine, the final message must not be the worker-died
    // text.
    EXPECT_NE(app->status_message, "后台任务异常退出。请退出 Steam 并核对恢复材料后重新加载，勿直接重复切换。");
}

}  // namespace
}  // namespace velmora
