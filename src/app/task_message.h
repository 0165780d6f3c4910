#pragma once

#include <utility>
#include <variant>

#include "app/task_channel.h"
#include "switch/progress_stage.h"

namespace velmora {

// What a worker sends to the UI thread. Each message owns its payload.
struct TaskMessage {
    // The operation has reached this stage.
    struct Progress {
        ProgressStage stage;
    };

    std::variant<Progress> value;
};

using TaskSender = ChannelSender<TaskMessage>;
using TaskReceiver = ChannelReceiver<TaskMessage>;

// A new channel for one task: the worker keeps the sender, the App the receiver.
[[nodiscard]] inline std::pair<TaskSender, TaskReceiver> make_task_channel() { return make_channel<TaskMessage>(); }

}  // namespace velmora
