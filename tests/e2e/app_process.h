#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/unique_handle.h"

namespace velmora::e2e {

inline constexpr std::wstring_view window_title = L"Velmora V4.0";

// A program started as a separate process, with its arguments quoted by the Windows rules, and its one
// window. Dropping it ends the process if it still runs.
class AppProcess {
public:
    AppProcess(const std::filesystem::path& exe, const std::vector<std::wstring>& arguments);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    [[nodiscard]] bool started() const { return process_.get() != nullptr; }
    [[nodiscard]] DWORD id() const { return id_; }
    [[nodiscard]] HANDLE handle() const { return process_.get(); }
    [[nodiscard]] bool running() const;
    // The visible top-level window of this process with the program's title; null after `limit`.
    [[nodiscard]] HWND wait_for_window(std::chrono::milliseconds limit = std::chrono::seconds(30));
    [[nodiscard]] HWND window() const { return window_; }
    // The exit status once the process has ended; none after `limit`.
    [[nodiscard]] std::optional<DWORD> wait_for_exit(std::chrono::milliseconds limit);

private:
    win::UniqueHandleNull process_;
    DWORD id_ = 0;
    HWND window_ = nullptr;
};

// The argument as CommandLineToArgvW reads it back.
[[nodiscard]] std::wstring quote_argument(std::wstring_view argument);

// The folder of the running test program, where the programs it starts are copied.
[[nodiscard]] std::filesystem::path own_directory();

}  // namespace velmora::e2e
