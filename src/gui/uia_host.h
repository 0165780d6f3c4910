#pragma once

#include <windows.h>

#include <memory>

#include "gui/accessibility.h"

namespace velmora::gui::detail {

struct ShellCore;
class UiaRoot;

// Serves the accessibility nodes of the last frame to Windows UI Automation: a root element for the
// window answering WM_GETOBJECT, one element per node below it.
class UiaHost {
public:
    UiaHost(HWND window, ShellCore& core);
    ~UiaHost();
    UiaHost(const UiaHost&) = delete;
    UiaHost& operator=(const UiaHost&) = delete;

    [[nodiscard]] LRESULT on_get_object(WPARAM wparam, LPARAM lparam);
    // Raises the frame's events for clients that listen.
    void frame_finished(const AccessFrame& frame);
    // The window is going away: elements held by clients answer "not available" from now on.
    void disconnect();

    [[nodiscard]] UiaRoot* root() const { return root_; }

private:
    UiaRoot* root_ = nullptr;
};

}  // namespace velmora::gui::detail
