#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::e2e {

// One element of a window's UI Automation tree, as a screen reader reads it.
struct UiaElement {
    std::string name;
    int control_type = 0;
    std::string automation_id;
    bool enabled = false;
    bool focused = false;
    int depth = 0;
};

// Control types of the UI Automation API.
inline constexpr int uia_button = 50000;
inline constexpr int uia_check_box = 50002;
inline constexpr int uia_list_item = 50007;
inline constexpr int uia_radio_button = 50013;

// A UI Automation client of one window in another process, through the C API of uiautomationcore.dll
// (MinGW has no import library for it). Wine's client walks the tree and reads properties out of process,
// but has no patterns, rectangles or focus lookup, and back-to-back connections can hang the window's
// thread: one client keeps one connection for its whole life.
class UiaClient {
public:
    explicit UiaClient(HWND window);
    ~UiaClient();
    UiaClient(const UiaClient&) = delete;
    UiaClient& operator=(const UiaClient&) = delete;

    [[nodiscard]] bool connected() const;
    // Every element below the window, depth first, with all the properties above.
    [[nodiscard]] std::vector<UiaElement> elements() const;
    // The names alone, depth first: a cheaper walk.
    [[nodiscard]] std::vector<std::string> names() const;
    // Whether the first element with exactly this name has the keyboard focus; none when no element has it.
    [[nodiscard]] std::optional<bool> has_focus(std::string_view name) const;

private:
    struct Api;
    std::unique_ptr<Api> api_;
    void* root_ = nullptr;
};

}  // namespace velmora::e2e
