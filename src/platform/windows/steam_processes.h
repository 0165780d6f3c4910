#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "domain/result.h"
#include "platform/windows/cancel_flag.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/process_sid.h"
#include "platform/windows/unique_handle.h"

namespace velmora::win {

// One deadline for all matching processes of one `stop_steam`.
inline constexpr std::chrono::milliseconds STEAM_EXIT_TIMEOUT{5'000};
// Each wait for one process between looks at the cancel flag.
inline constexpr std::chrono::milliseconds STEAM_EXIT_POLL_INTERVAL{50};

// Handles of matching processes, each closed when the list is dropped.
using ProcessList = std::vector<UniqueHandleNull>;

using ProcessSidFn = Result<std::vector<std::uint8_t>> (*)(HANDLE process);

// The system calls that stopping depends on, so that a test can play a process that is slow to end, a clock,
// or a process of another user. The defaults are the real ones.
struct SteamStopCalls {
    BOOL(WINAPI* terminate)(HANDLE, UINT) = ::TerminateProcess;
    DWORD(WINAPI* wait)(HANDLE, DWORD) = ::WaitForSingleObject;
    std::chrono::steady_clock::time_point (*now)() = std::chrono::steady_clock::now;
    ProcessSidFn query_sid = query_process_sid;  // of the processes found; the program's own is always real
};

// The running steam.exe processes of this user whose canonical image is `expected_exe`, in snapshot order;
// for termination the handles may also terminate.
[[nodiscard]] Result<ProcessList> find_steam_processes(const std::filesystem::path& expected_exe,
                                                       bool for_termination,
                                                       ProcessSidFn query_sid = query_process_sid);

// Ends every steam.exe of this installation and user under one deadline; `Cancelled` when the flag is seen.
[[nodiscard]] Status stop_steam(const OperationContext& context, const CancelFlag& cancel,
                                const SteamStopCalls& calls = {});

[[nodiscard]] Status ensure_steam_not_running(const OperationContext& context,
                                              ProcessSidFn query_sid = query_process_sid);

}  // namespace velmora::win
