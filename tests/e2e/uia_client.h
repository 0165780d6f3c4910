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

// Whether `wanted` is the whole name or its first line (account cards name themselves in several lines).
[[nodiscard]] bool first_line_matches(std::string_view name, std::string_view wanted);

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

    // One element held across frames, for questions that would otherwise walk the tree each time. It
    // answers as long as the window keeps the element.
    class Element {
    public:
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;
        Element(Element&& other) noexcept;
        Element& operator=(Element&& other) noexcept;
        ~Element();
        [[nodiscard]] bool focused() const;
        [[nodiscard]] bool enabled() const;
        [[nodiscard]] std::string name() const;

    private:
        friend class UiaClient;
        Element(const UiaClient& client, void* node) : client_(&client), node_(node) {}
        const UiaClient* client_;
        void* node_;
    };
    // The first element with exactly this name, or with a name whose first line is this text.
    [[nodiscard]] std::optional<Element> find(std::string_view name) const;

private:
    struct Api;
    std::unique_ptr<Api> api_;
    void* root_ = nullptr;
};

}  // namespace velmora::e2e
