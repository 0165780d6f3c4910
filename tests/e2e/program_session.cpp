/*
 * Drives one running velmora.exe for a test. The constructor starts the program, waits for its
 * window and attaches one UiaClient; when no window appears, the client stays null and ready() is
 * false, so every wait and action then fails at once. All the waits share wait_until, which
 * re-reads the UI Automation tree on each poll. focus walks the focus with posted Tab keys, and
 * activate builds on it by posting one key.
 */
#include "e2e/program_session.h"

#include <algorithm>
#include <thread>

namespace velmora::e2e {
namespace {

// The test runs before the deadline is checked, so a zero limit still makes exactly one check.
bool wait_until(const std::function<bool()>& test, std::chrono::milliseconds limit,
                std::chrono::milliseconds pause = 100ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (test()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
    }
}

// A name without a line break is returned whole, because find gives npos.
std::string first_line(const std::string& name) { return name.substr(0, name.find('\n')); }

}  // namespace

// Matches substrings, so "失败" matches "正在结束 Steam失败：操作已取消".
bool any_contains(const std::vector<std::string>& names, std::string_view text) {
    return std::any_of(names.begin(), names.end(),
                       [text](const std::string& name) { return name.find(text) != std::string::npos; });
}

ProgramSession::ProgramSession(const std::vector<std::wstring>& arguments)
    : app_(own_directory() / L"velmora.exe", arguments) {
    // The real pointer rests in a screen corner, so that it hovers over nothing in the window.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    if (app_.wait_for_window() == nullptr) return;
    // A client that connects while the window is still starting can hold up its first frame.
    std::this_thread::sleep_for(300ms);
    client_ = std::make_unique<UiaClient>(app_.window());
}

bool ProgramSession::wait_for(const std::function<bool(const std::vector<std::string>&)>& test,
                              std::chrono::milliseconds limit) const {
    if (!ready()) return false;
    return wait_until([&] { return test(client_->names()); }, limit);
}

bool ProgramSession::wait_for_name(std::string_view name, std::chrono::milliseconds limit) const {
    return ready() && wait_until([&] { return client_->find(name).has_value(); }, limit);
}

bool ProgramSession::wait_for_text(std::string_view text, std::chrono::milliseconds limit) const {
    return wait_for([text](const std::vector<std::string>& names) { return any_contains(names, text); }, limit);
}

bool ProgramSession::focus(std::string_view name) const {
    std::optional<UiaClient::Element> element;
    // The element is looked up once, for up to 10 s, and the same element is then watched while
    // the focus moves.
    if (!ready() || !wait_until([&] { return (element = client_->find(name)).has_value(); }, 10s)) return false;
    for (int tab = 0; tab < 60; ++tab) {
        // Round 0 checks once without waiting. Each later round gives the Tab just posted 250 ms
        // to take effect, polled every 30 ms, for up to 60 Tabs in all.
        if (wait_until([&] { return element->focused(); }, tab == 0 ? 0ms : 250ms, 30ms)) return true;
        post_key(window(), VK_TAB);
    }
    return false;
}

bool ProgramSession::activate(std::string_view name, UINT key) const {
    if (!focus(name)) return false;
    // Returns once the key is posted, without waiting for its effect.
    post_key(window(), key);
    return true;
}

std::vector<std::string> ProgramSession::listed_accounts() const {
    std::vector<std::string> accounts;
    if (!ready()) return accounts;
    for (const auto& element : client_->elements())
        if (element.control_type == uia_list_item || (element.control_type == uia_check_box && element.name.find('\n') != std::string::npos))
            accounts.push_back(first_line(element.name));
    return accounts;
}

Point ProgramSession::card_centre(int row) const {
    // With these constants, row 1 gives y = 52 + 60 × 1 + 58 / 2 = 141.
    return {client_size(window()).x / 2, header_height + account_row_height * static_cast<float>(row) + card_height / 2};
}

}  // namespace velmora::e2e
