// Drives velmora.exe (and the bare Direct3D 11 window) from outside for scripts/bench-program.sh, one
// measurement per run, printed as name=value pairs:
//   program_bench start PROGRAM [ARGS...]        ms from process creation to the first frame that shows the
//                                            loaded list (the first card's avatar), private MiB then
//   program_bench bare PROGRAM                   the same for the bare window's first cleared frame
//   program_bench switch PROGRAM STEAM_DIR       ms from a double-click's second click on the first card to the restarted
//                                            steam.exe, and the stand-in's own stop and start
//   program_bench idle PROGRAM SECONDS           waits with the loaded window and no input, printing
//                                            "idle-begin pid" and "idle-end" around the quiet time
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/app_process.h"
#include "e2e/window_input.h"

namespace {

using namespace velmora::e2e;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double filetime_ms(const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10'000.0;
}

double now_ms() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return filetime_ms(now);
}

double created_ms(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(process, &created, &exited, &kernel, &user);
    return filetime_ms(created);
}

// Committed private memory of another process, region by region (Wine reports no private bytes).
double private_megabytes(HANDLE process) {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    double bytes = 0.0;
    auto* address = static_cast<const char*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region{};
    while (address < system.lpMaximumApplicationAddress &&
           ::VirtualQueryEx(process, address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return bytes / (1024.0 * 1024.0);
}

bool colourful(std::uint32_t rgb) {
    const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF), b = static_cast<int>(rgb & 0xFF);
    return std::max({r, g, b}) - std::min({r, g, b}) > 50;
}

// The first card's avatar (40 × 40 from (16, 61) in points) shows a demo avatar's colour.
bool shows_loaded_list(const Screenshot& shot) {
    if (shot.width < 60 || shot.height < 110) return false;
    for (int y = 71; y <= 91; y += 5)
        for (int x = 26; x <= 46; x += 5)
            if (colourful(shot.at(x, y))) return true;
    return false;
}

bool shows_bare_frame(const Screenshot& shot) { return shot.width > 20 && shot.at(10, 10) == 0xF4F6F8u; }

// Polls the screen until the window shows what `test` looks for; the time of that frame, or 0.
double wait_for_frame(HWND window, const std::function<bool(const Screenshot&)>& test, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        if (test(capture_window(window))) return now_ms();
        std::this_thread::sleep_for(1ms);
    }
    return 0;
}

int measure_start(AppProcess& app, const std::function<bool(const Screenshot&)>& test) {
    if (app.wait_for_window() == nullptr) return 1;
    const double shown = wait_for_frame(app.window(), test, 60s);
    if (shown == 0) return 1;
    std::printf("first_frame_ms=%.1f private_mb=%.2f\n", shown - created_ms(app.handle()), private_megabytes(app.handle()));
    std::fflush(stdout);
    return 0;
}

std::size_t log_size(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::size_t>(size);
}

// Waits until the stand-ins' log grows past `size`; the time it did, or 0.
double wait_for_log_growth(const std::filesystem::path& log, std::size_t size) {
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
        if (log_size(log) > size) return now_ms();
        std::this_thread::sleep_for(500us);
    }
    return 0;
}

velmora::win::UniqueHandleNull start_stand_in(const std::filesystem::path& exe) {
    std::wstring command_line = quote_argument(exe.native());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return {};
    ::CloseHandle(info.hThread);
    return velmora::win::UniqueHandleNull(info.hProcess);
}

// The stand-in's own share of a switch: ending a running one, and starting one until it has logged.
std::pair<double, double> stand_in_stop_and_start(const std::filesystem::path& exe, const std::filesystem::path& log) {
    auto running = start_stand_in(exe);
    std::this_thread::sleep_for(500ms);
    const double before_stop = now_ms();
    ::TerminateProcess(running.get(), 0);
    ::WaitForSingleObject(running.get(), 5000);
    const double stop = now_ms() - before_stop;
    const std::size_t size = log_size(log);
    const double before_start = now_ms();
    auto started = start_stand_in(exe);
    const double start = wait_for_log_growth(log, size) - before_start;
    ::TerminateProcess(started.get(), 0);
    ::WaitForSingleObject(started.get(), 5000);
    return {stop, start};
}

int measure_switch(const std::filesystem::path& program, const std::filesystem::path& steam_dir) {
    const auto exe = steam_dir / L"steam.exe";
    const auto log = steam_dir / L"command_lines.txt";
    const auto [stop, start] = stand_in_stop_and_start(exe, log);
    auto steam = start_stand_in(exe);
    std::this_thread::sleep_for(500ms);
    AppProcess app(program, {});
    if (app.wait_for_window() == nullptr || wait_for_frame(app.window(), shows_loaded_list, 60s) == 0) return 1;
    std::this_thread::sleep_for(500ms);
    // A double-click as a hand makes it: the second click a moment after the first; the time runs from
    // the second.
    post_click(app.window(), {100, 81});
    std::this_thread::sleep_for(120ms);
    const std::size_t size = log_size(log);
    const double click = now_ms();
    post_click(app.window(), {100, 81});
    const double restarted = wait_for_log_growth(log, size);
    if (restarted == 0) return 1;
    std::printf("switch_ms=%.1f stand_in_stop_ms=%.1f stand_in_start_ms=%.1f\n", restarted - click, stop, start);
    std::fflush(stdout);
    (void)app.wait_for_exit(10s);
    return 0;
}

int measure_idle(AppProcess& app, int seconds) {
    if (app.wait_for_window() == nullptr || wait_for_frame(app.window(), shows_loaded_list, 60s) == 0) return 1;
    std::this_thread::sleep_for(1s);
    const Screenshot before = capture_window(app.window());
    std::printf("idle-begin %lu\n", app.id());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::printf("idle-end same_picture=%d\n", capture_window(app.window()).pixels == before.pixels ? 1 : 0);
    std::fflush(stdout);
    ::PostMessageW(app.window(), WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: program_bench start|bare|switch|idle PROGRAM ...\n");
        return 2;
    }
    const std::wstring mode = argv[1];
    const std::filesystem::path program = argv[2];
    if (mode == L"switch" && argc >= 4) return measure_switch(program, argv[3]);
    const bool bare = mode == L"bare";
    AppProcess app(program, bare ? std::vector<std::wstring>{L"--hold"} : std::vector<std::wstring>(argv + 3, argv + argc));
    if (!app.started()) return 1;
    if (mode == L"idle" && argc >= 4) return measure_idle(app, _wtoi(argv[3]));
    const int status = measure_start(app, bare ? shows_bare_frame : shows_loaded_list);
    if (!bare && app.window() != nullptr) ::PostMessageW(app.window(), WM_CLOSE, 0, 0);
    (void)app.wait_for_exit(10s);
    return status;
}
