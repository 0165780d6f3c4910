#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "platform/windows/unique_handle.h"

namespace velmora::gui::detail {

// Hands the window's UI Automation root to clients from a thread of its own, so that the window's thread
// waits a bounded time in WM_GETOBJECT and its frames keep coming whatever a client does. (Wine 8's
// UiaReturnRawElementProvider can block for good: it waits for a provider thread that deadlocks with its
// predecessor, which is still shutting down after the last client let go; screen readers that connect to
// a new window again and again hit it at start.)
class UiaAnswerThread {
public:
    [[nodiscard]] static std::unique_ptr<UiaAnswerThread> start();
    ~UiaAnswerThread();
    UiaAnswerThread(const UiaAnswerThread&) = delete;
    UiaAnswerThread& operator=(const UiaAnswerThread&) = delete;

    // The answer to one WM_GETOBJECT for the root, or 0 (no provider, the client asks again) when it did not
    // come within `limit` or an earlier one is still stuck. Messages sent to this thread meanwhile are handled.
    [[nodiscard]] LRESULT answer(HWND window, WPARAM wparam, LPARAM lparam, IRawElementProviderSimple* root,
                                 std::chrono::milliseconds limit);

private:
    UiaAnswerThread() = default;

    std::shared_ptr<struct UiaAnswerShared> shared_;
    win::UniqueHandleNull thread_;
};

}  // namespace velmora::gui::detail
