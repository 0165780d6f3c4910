#include "first_frame_report.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>

namespace {

double hundred_nanoseconds(const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

}  // namespace

void report_first_frame(const char* name) {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    FILETIME created{}, exited{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    std::printf("%s first_frame_ms=%.1f private_mb=%.2f\n", name,
                (hundred_nanoseconds(now) - hundred_nanoseconds(created)) / 10'000.0,
                static_cast<double>(memory.PrivateUsage) / (1024.0 * 1024.0));
    std::fflush(stdout);
}
