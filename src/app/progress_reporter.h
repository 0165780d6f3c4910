#pragma once

#include "app/task_message.h"
#include "gui/context.h"
#include "switch/progress_sink.h"

namespace velmora {

// The operation worker's sending end together with the shell's repaint handle, which is safe from any
// thread: the transaction reports its stages through it, and the worker sends its last message on it.
class ProgressReporter final : public ProgressSink {
public:
    ProgressReporter(TaskSender sender, gui::RepaintHandle repaint)
        : sender_(std::move(sender)), repaint_(std::move(repaint)) {}

    // Tells the UI thread which stage the transaction has reached and wakes it. When the window has
    // stopped listening, the message is dropped and the transaction goes on regardless.
    void report(ProgressStage stage) override {
        (void)sender_.send(TaskMessage{TaskMessage::Progress{stage}});
        repaint_.request_repaint();
    }

    [[nodiscard]] const TaskSender& sender() const { return sender_; }
    [[nodiscard]] const gui::RepaintHandle& repaint() const { return repaint_; }

private:
    TaskSender sender_;
    gui::RepaintHandle repaint_;
};

}  // namespace velmora
