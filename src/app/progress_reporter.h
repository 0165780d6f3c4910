#pragma once

#include <functional>
#include <utility>

#include "app/task_message.h"
#include "switch/progress_stage.h"

namespace velmora {

// The operation worker's sending end together with the GUI's repaint request, which is safe from any thread.
struct ProgressReporter {
    TaskSender sender;
    std::function<void()> request_repaint;
};

// Tells the UI thread which stage the transaction has reached and wakes it. When the window has
// stopped listening, the message is dropped and the transaction goes on regardless.
inline void report_progress(ProgressReporter& reporter, ProgressStage stage) {
    (void)reporter.sender.send(TaskMessage{TaskMessage::Progress{stage}});
    if (reporter.request_repaint) reporter.request_repaint();
}

}  // namespace velmora
