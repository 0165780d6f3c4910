/*
 * Starts and ends the UI's background work: each load or operation gets a fresh task channel whose
 * receiver the App keeps and whose sender travels with the task into a new thread, and each worker
 * body runs inside finish_task so that it sends one message and asks for a repaint. The App's busy
 * state is set before the thread starts, and launch resets it when the system refuses a thread.
 * join_worker, which App's destructor also runs, waits for the current thread and drops the
 * receiver.
 */
#include "app/workers.h"

#include "app/app.h"
#include "app/load_accounts.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/steam_install.h"
#include "switch/execute_operation.h"

namespace velmora {

namespace {

// Starts the task's thread, or undoes the start when the system refuses one: a busy state that no
// worker would ever end would keep every close cancelled.
template <class Task>
void launch(App& app, AppHost& host, Task task, void (*body)(Task)) {
    // The lambda captures the task through a shared pointer; the body gets the task once, moved
    // out of it.
    auto owned = std::make_shared<Task>(std::move(task));
    auto thread = host.start_thread([owned, body] { body(std::move(*owned)); });
    if (!thread) {
        app.task_receiver.reset();
        app.busy = {};
        app.delete_running = false;
        app.status_message = to_text(thread.error());
        return;
    }
    // Assigning over a handle that still runs would end the program; such a thread finishes on its own.
    if (app.worker && app.worker->joinable()) app.worker->detach();
    app.worker = std::move(*thread);
}

}  // namespace

App::~App() { join_worker(*this); }

void start_load(App& app, gui::Context& ctx) {
    ContextHost host(ctx);
    start_load(app, host);
}

void start_load(App& app, AppHost& host) {
    // A start while a task runs or while the window closes is ignored, and busy is set before the
    // thread exists, so a second call in the same frame is ignored too.
    if (!app.busy.idle() || app.closing) return;
    app.busy.value = BusyState::Loading{};
    app.status_message.reset();
    std::optional<std::string> user;
    // The command-line user is passed only while cli_consumed is false.
    if (!app.cli_consumed && app.cli_args.user) user = *app.cli_args.user;
    auto [sender, receiver] = make_task_channel();
    app.task_receiver = std::move(receiver);
    launch(app, host, LoadTask{std::move(sender), std::move(user), host.repaint_handle()}, run_load_task);
}

void start_operation(App& app, gui::Context& ctx, Operation operation) {
    ContextHost host(ctx);
    start_operation(app, host, std::move(operation));
}

void start_operation(App& app, AppHost& host, Operation operation) {
    // An operation also needs known Steam paths and no pending reload.
    if (!app.busy.idle() || app.needs_reload || !app.steam_paths || app.closing) return;
    app.delete_running = operation.is<Operation::Delete>();
    app.busy.value = ProgressStage::Checking;
    app.status_message.reset();
    // A fresh flag per operation, shared with the worker, so a cancel aimed at an earlier task
    // cannot reach this one.
    app.cancel_flag = std::make_shared<CancelFlag>(false);
    auto [sender, receiver] = make_task_channel();
    app.task_receiver = std::move(receiver);
    launch(app, host,
           OperationTask{ProgressReporter(std::move(sender), host.repaint_handle()), *app.steam_paths,
                         app.cli_args.extra_args, std::move(operation), app.cancel_flag},
           run_operation_task);
}

void join_worker(App& app) {
    if (app.worker) {
        // The handle is moved out and the optional emptied before joining, so app.worker is
        // already empty while join blocks.
        std::thread thread = std::move(*app.worker);
        app.worker.reset();
        if (thread.joinable()) thread.join();
    }
    app.task_receiver.reset();
}

void run_load_task(LoadTask task) {
    finish_task(task.sender, task.repaint, [&task] {
        auto result = load_accounts(std::move(task.user));
        if (!result) return TaskMessage{TaskMessage::LoadFailed{to_text(result.error())}};
        return TaskMessage{TaskMessage::AccountsLoaded{std::move(*result)}};
    });
}

void run_operation_task(OperationTask task) {
    finish_task(task.reporter.sender(), task.reporter.repaint(), [&task] {
        win::OperationContext context{std::move(task.paths), std::string(win::STEAM_KEY_PATH), std::nullopt, true};
        const std::int64_t now = unix_seconds(std::chrono::system_clock::now());
        OperationOutcome outcome = execute_operation(context, std::move(task.operation), task.launch_args, now,
                                                     *task.cancel_flag, task.reporter);
        return TaskMessage{TaskMessage::OperationFinished{std::move(outcome)}};
    });
}

std::int64_t unix_seconds(std::chrono::system_clock::time_point time) {
    // floor rounds toward minus infinity: 1.9 s after the epoch gives 1, and 0.5 s before it gives
    // -1.
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace velmora
