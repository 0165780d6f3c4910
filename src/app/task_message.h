#pragma once

#include <string>
#include <utility>
#include <variant>

#include "app/load_result.h"
#include "app/task_channel.h"
#include "switch/operation_outcome.h"
#include "switch/progress_stage.h"

namespace velmora {

// What a worker sends to the UI thread. Each message owns its payload.
struct TaskMessage {
    // The load found the accounts.
    struct AccountsLoaded {
        LoadResult result;
    };
    // The load failed; the error's display text.
    struct LoadFailed {
        std::string message;
    };
    // The operation has reached this stage.
    struct Progress {
        ProgressStage stage;
    };
    // The transaction returned.
    struct OperationFinished {
        OperationOutcome outcome;
    };
    // The work failed unexpectedly instead of returning.
    struct WorkerDied {};

    std::variant<AccountsLoaded, LoadFailed, Progress, OperationFinished, WorkerDied> value;

    template <class Kind>
    [[nodiscard]] bool is() const { return std::holds_alternative<Kind>(value); }
};

using TaskSender = ChannelSender<TaskMessage>;
using TaskReceiver = ChannelReceiver<TaskMessage>;

// A new channel for one task: the worker keeps the sender, the App the receiver.
[[nodiscard]] inline std::pair<TaskSender, TaskReceiver> make_task_channel() { return make_channel<TaskMessage>(); }

}  // namespace velmora
