// Starts the program, waits until its window shows the loaded accounts (or a message), prints the window's
// screen rectangle, waits for a line on standard input, then closes the window and prints the exit status
// (at once when the program has ended by itself).
// scripts/run.sh takes its screenshot in between.
//   show_window PROGRAM [ARGUMENTS...]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/app_process.h"
#include "e2e/uia_client.h"

namespace {

using namespace velmora::e2e;

// The list ends with the add card; an empty list and a failed load show their own texts.
bool shows_loaded_state(const std::vector<std::string>& names) {
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return name == "添加其他账户" || name == "知道了" || name == "没有已记住密码的账户";
    });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: show_window PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    // The pointer rests in a screen corner, so that it hovers over nothing in the window.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    AppProcess app(argv[1], std::vector<std::wstring>(argv + 2, argv + argc));
    if (!app.started()) {
        std::fprintf(stderr, "show_window: the program did not start (error %lu)\n", ::GetLastError());
        return 1;
    }
    const HWND window = app.wait_for_window();
    if (window == nullptr) {
        std::fprintf(stderr, "show_window: no window appeared\n");
        return 1;
    }
    // A client that connects while the window is still starting can hold up its first frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    bool loaded = false;
    {
        const UiaClient client(window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!loaded && app.running() && std::chrono::steady_clock::now() < deadline) {
            loaded = shows_loaded_state(client.names());
            if (!loaded) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    // A -user= switch ends the program by itself once the list has loaded.
    if (!app.running()) {
        std::printf("exit %lu\n", app.wait_for_exit(std::chrono::seconds(1)).value_or(1));
        return 0;
    }
    // The frame that the tree describes is presented right after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    RECT rect{};
    ::GetWindowRect(window, &rect);
    std::printf("window %ld %ld %ld %ld%s\n", rect.left, rect.top, rect.right, rect.bottom, loaded ? "" : " not-loaded");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    const auto status = app.wait_for_exit(std::chrono::seconds(20));
    if (!status) {
        std::fprintf(stderr, "show_window: the program did not end after its window was closed\n");
        return 1;
    }
    std::printf("exit %lu\n", *status);
    return 0;
}
