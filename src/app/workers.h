#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/load_result.h"
#include "app/progress_reporter.h"
#include "app/task_message.h"
#include "domain/result.h"
#include "gui/context.h"
#include "platform/windows/cancel_flag.h"
#include "platform/windows/steam_paths.h"
#include "switch/operation.h"

namespace velmora {

// What the load worker owns.
struct LoadTask {
    TaskSender sender;
    // The `-user=` name to choose.
    std::optional<std::string> user;
    gui::RepaintHandle repaint;
};

// What the operation worker owns.
struct OperationTask {
    ProgressReporter reporter;
    win::SteamPaths paths;
    // What steam.exe receives, in the system's own UTF-16 form.
    std::vector<std::wstring> launch_args;
    Operation operation;
    std::shared_ptr<CancelFlag> cancel_flag;
};

// The whole bodies of the two worker threads.
void run_load_task(LoadTask task);
void run_operation_task(OperationTask task);

// Runs a task's work and sends the message it gives, or `WorkerDied` when the work fails unexpectedly
// instead of returning; then asks for a repaint. Exactly one message, whatever happens.
template <class Work>
void finish_task(const TaskSender& sender, const gui::RepaintHandle& repaint, Work&& work) noexcept {
    std::optional<TaskMessage> message;
    try {
        message.emplace(std::forward<Work>(work)());
    } catch (...) {
        message.emplace(TaskMessage{TaskMessage::WorkerDied{}});
    }
    try {
        (void)sender.send(std::move(*message));  // dropped when the window stopped listening
    } catch (...) {
        // No memory even for the message: the sender's end tells the UI thread that the task died.
    }
    repaint.request_repaint();
}

// Whole seconds since the Unix epoch; the fraction is dropped.
[[nodiscard]] std::int64_t unix_seconds(std::chrono::system_clock::time_point time);

}  // namespace velmora
