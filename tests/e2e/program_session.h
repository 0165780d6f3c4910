#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/app_process.h"
#include "e2e/uia_client.h"
#include "e2e/window_input.h"

namespace velmora::e2e {

using namespace std::chrono_literals;

// Layout of the window in points, from the top of its client area.
inline constexpr float header_height = 52;
inline constexpr float account_row_height = 60;  // a card of 58 and 2 of spacing
inline constexpr float card_height = 58;

// velmora.exe (copied beside the test program) started as a user starts it, with one UI Automation
// connection for the whole run, driven only from outside: the tree, posted keys and clicks, the screen.
class ProgramSession {
public:
    explicit ProgramSession(const std::vector<std::wstring>& arguments = {});
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // The window is there and the client is connected to it.
    [[nodiscard]] bool ready() const { return client_ != nullptr && client_->connected(); }
    [[nodiscard]] HWND window() const { return app_.window(); }
    [[nodiscard]] const UiaClient& tree() const { return *client_; }
    [[nodiscard]] bool running() const { return app_.running(); }

    // Waits until the names of the tree's elements satisfy `test`.
    [[nodiscard]] bool wait_for(const std::function<bool(const std::vector<std::string>&)>& test,
                                std::chrono::milliseconds limit = 20s) const;
    // Waits until an element is named so (the whole name or its first line) / a name contains the text.
    [[nodiscard]] bool wait_for_name(std::string_view name, std::chrono::milliseconds limit = 20s) const;
    [[nodiscard]] bool wait_for_text(std::string_view text, std::chrono::milliseconds limit = 20s) const;
    // As a keyboard user: Tab until the named element has the focus.
    [[nodiscard]] bool focus(std::string_view name) const;
    // The same, then the key (Space by default).
    [[nodiscard]] bool activate(std::string_view name, UINT key = VK_SPACE) const;

    // The first lines of the account cards' names (list items, or check boxes in edit mode), in order.
    [[nodiscard]] std::vector<std::string> listed_accounts() const;
    // The centre of the account card in row `row`.
    [[nodiscard]] Point card_centre(int row) const;

    [[nodiscard]] std::optional<DWORD> wait_for_exit(std::chrono::milliseconds limit = 30s) {
        return app_.wait_for_exit(limit);
    }

private:
    AppProcess app_;
    std::unique_ptr<UiaClient> client_;
};

[[nodiscard]] bool any_contains(const std::vector<std::string>& names, std::string_view text);

}  // namespace velmora::e2e
