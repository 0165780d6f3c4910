#pragma once

#include <windows.h>
#include <ole2.h>
#include <uiautomationcore.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "gui/accessibility.h"
#include "gui/uia_answer_thread.h"

namespace velmora::gui::detail {

// What the UI Automation elements read: the last frame's nodes. Clients may call from any thread, so the
// elements read a copy under a lock and hand activations to the frame loop through it.
struct UiaState {
    std::mutex mutex;
    HWND window = nullptr;  // none once the window has gone
    std::vector<AccessNode> nodes;
    POINT client_origin{};
    float pixels_per_point = 1.0f;
    std::deque<std::uint32_t> activations;
};

class UiaRoot;

// Serves the accessibility nodes to Windows UI Automation: a root element for the window's client area
// that answers WM_GETOBJECT, with one element per node below it.
class UiaHost {
public:
    explicit UiaHost(HWND window);
    ~UiaHost();
    UiaHost(const UiaHost&) = delete;
    UiaHost& operator=(const UiaHost&) = delete;

    [[nodiscard]] LRESULT on_get_object(WPARAM wparam, LPARAM lparam);
    // Publishes the frame's nodes and raises its events for clients that listen.
    void frame_finished(const AccessFrame& frame, float pixels_per_point);
    // An element that a client activated (Invoke, Toggle, Select), one per frame.
    [[nodiscard]] std::optional<std::uint32_t> take_activation();
    // The window is going away: elements that clients still hold answer "not available" from now on.
    void disconnect();

    // The root element as a client receives it (not add-referenced).
    [[nodiscard]] IRawElementProviderFragmentRoot* root_provider() const;

private:
    std::shared_ptr<UiaState> state_;
    UiaRoot* root_ = nullptr;
    bool served_ = false;
    // Started when the first client asks.
    std::unique_ptr<UiaAnswerThread> answers_;
};

}  // namespace velmora::gui::detail
