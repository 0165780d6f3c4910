/*
 * Runs the program under test as a child process for the end-to-end tests. The constructor builds
 * the command line with quote_argument, starts the process in the executable's folder, and keeps
 * only the process handle and id. wait_for_window polls EnumWindows through match_window for a
 * visible window of that process whose title equals window_title, and caches the result. The
 * destructor terminates a process that still runs.
 */
#include "e2e/app_process.h"

#include <thread>

namespace velmora::e2e {
namespace {

struct WindowSearch {
    DWORD process_id;
    HWND found;
};

// Callback for EnumWindows: returning TRUE moves on to the next window, and FALSE stops the
// enumeration once a match is stored in the search.
BOOL CALLBACK match_window(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner != search->process_id || !::IsWindowVisible(window)) return TRUE;
    // A longer title is cut to 63 characters, which cannot equal the shorter window_title.
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    if (window_title != title) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

std::wstring quote_argument(std::wstring_view argument) {
    // A non-empty argument without a blank, tab or quote is used as it is. Anything else, the
    // empty argument included, is quoted so it still counts as one argument.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring_view::npos) return std::wstring(argument);
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, plus one more to escape the quote, so a\"b
        // becomes a\\\"b; backslashes elsewhere stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::filesystem::path own_directory() {
    // The buffer holds the longest extended-length path, and the returned character count trims it
    // to the real length.
    std::wstring path(32'768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

AppProcess::AppProcess(const std::filesystem::path& exe, const std::vector<std::wstring>& arguments) {
    std::wstring command_line = quote_argument(exe.native());
    for (const auto& argument : arguments) command_line += L" " + quote_argument(argument);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, hence the non-const buffer. On failure the
    // constructor returns with no handle, so started() is false.
    if (!::CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          exe.parent_path().c_str(), &startup, &info))
        return;
    ::CloseHandle(info.hThread);
    process_.reset(info.hProcess);
    id_ = info.dwProcessId;
}

AppProcess::~AppProcess() {
    if (running()) {
        ::TerminateProcess(process_.get(), 1);
        ::WaitForSingleObject(process_.get(), 5000);
    }
}

bool AppProcess::running() const { return started() && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

HWND AppProcess::wait_for_window(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The loop ends when a window is found, the process exits, or the deadline passes; a found
    // window is cached, so later calls return at once.
    while (window_ == nullptr && running() && std::chrono::steady_clock::now() < deadline) {
        WindowSearch search{id_, nullptr};
        ::EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
        window_ = search.found;
        if (window_ == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window_;
}

std::optional<DWORD> AppProcess::wait_for_exit(std::chrono::milliseconds limit) {
    // The exit code is read only after the wait returns signalled; a timeout or a failed wait
    // gives none.
    if (!started() || ::WaitForSingleObject(process_.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0)
        return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

}  // namespace velmora::e2e
