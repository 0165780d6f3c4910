/*
 * Prints how long the process took to reach the call and how much private memory it holds, then
 * optionally waits. Both clock readings count 100 ns intervals, so their difference divided by
 * 10,000 is milliseconds: a difference of 1,234,000 prints 123.4. When the system reports no
 * private usage, committed private regions are summed one VirtualQuery at a time.
 */
#include "first_frame_report.h"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

namespace {

// The system's private bytes; Wine reports none, so there the committed private regions of the address
// space are added up, which is what the figure counts on Windows.
double private_megabytes() {
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    if (memory.PrivateUsage != 0) return static_cast<double>(memory.PrivateUsage) / (1024.0 * 1024.0);
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    double bytes = 0.0;
    auto* address = static_cast<const char*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region{};
    // Stops when VirtualQuery fails or the walk passes the highest application address; each step
    // jumps to the end of the current region.
    while (address < system.lpMaximumApplicationAddress && ::VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += static_cast<double>(region.RegionSize);
        address = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    }
    return bytes / (1024.0 * 1024.0);
}

bool holding() {
    int count = 0;
    wchar_t** args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    bool hold = false;
    // Starts at 1 to skip the program's own name; any matching argument turns holding on.
    for (int i = 1; i < count; ++i) hold |= std::wcscmp(args[i], L"--hold") == 0;
    ::LocalFree(args);
    return hold;
}

double hundred_nanoseconds(const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

}  // namespace

void report_first_frame(const char* name) {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    std::printf("%s first_frame_ms=%.1f private_mb=%.2f\n", name,
                (hundred_nanoseconds(now) - hundred_nanoseconds(created)) / 10'000.0, private_megabytes());
    // Flushed before the wait so the line can be read while the process sleeps.
    std::fflush(stdout);
    if (holding()) ::Sleep(1500);
}
