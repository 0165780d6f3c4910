/*
 * Tests find_steam_processes, which lists running processes of this installation's steam.exe,
 * stop_steam, which terminates those processes and waits for them to end, and
 * ensure_steam_not_running, which checks afterwards that none is left. TempSteam starts copies of
 * its executable from other folders and under other names, and each test checks which processes
 * survive. stop_steam's last argument swaps in the owner-SID lookup, terminate, wait and clock, so
 * refusals, failed waits, foreign owners and slow exits on a simulated clock run without real
 * delays. The CancelFlag is honoured before anything is terminated and between waits.
 */
#include "platform/windows/steam_processes.h"

#include <gtest/gtest.h>

#include <map>

#include "fixtures/temp_steam.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"

namespace velmora::win {
namespace {

using test::is_running;
using test::TempSteam;
using namespace std::chrono_literals;

// EXPECT_TRUE is used because gtest's ASSERT macros only work in functions that return void.
OperationContext context_for(const TempSteam& steam) {
    auto paths = resolve_steam_paths(to_utf8_lossy(steam.dir().native()));
    EXPECT_TRUE(paths) << to_text(paths.error());
    return OperationContext{std::move(*paths), steam.key().path(), std::nullopt, true};
}

std::vector<DWORD> ids(const ProcessList& processes) {
    std::vector<DWORD> result;
    // GetProcessId turns each owned handle into an id so found lists can be compared by value.
    for (const auto& process : processes) result.push_back(::GetProcessId(process.get()));
    return result;
}

TEST(SteamProcesses, OnlyThisInstallationIsFoundAndStopped) {
    const TempSteam steam;
    const auto context = context_for(steam);
    // Only the first process runs this installation's steam.exe; the others differ in folder or in
    // file name and must be neither found nor stopped.
    const auto ours = steam.start(steam.exe());
    const auto elsewhere = steam.start(steam.add_stand_in(steam.dir() / L"elsewhere"));
    const auto other_name = steam.start(steam.add_stand_in(steam.dir(), L"steamservice.exe"));
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 2));

    const auto found = find_steam_processes(context.paths.steam_exe, false);
    ASSERT_TRUE(found) << to_text(found.error());
    EXPECT_EQ(ids(*found), std::vector<DWORD>{::GetProcessId(ours.get())});

    const CancelFlag cancel{false};
    const auto stopped = stop_steam(context, cancel);
    ASSERT_TRUE(stopped) << to_text(stopped.error());
    EXPECT_FALSE(is_running(ours.get()));
    EXPECT_TRUE(is_running(elsewhere.get()));
    EXPECT_TRUE(is_running(other_name.get()));
}

TEST(SteamProcesses, NameInCapitalsMatches) {
    // The running file is named in capitals, and both the lookup and the stop must still pick it
    // up.
    const TempSteam steam("SteamProcesses.Capitals", L"STEAM.EXE");
    const auto context = context_for(steam);
    const auto process = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    const auto found = find_steam_processes(context.paths.steam_exe, true);
    ASSERT_TRUE(found) << to_text(found.error());
    EXPECT_EQ(ids(*found), std::vector<DWORD>{::GetProcessId(process.get())});
    const CancelFlag cancel{false};
    ASSERT_TRUE(stop_steam(context, cancel));
    EXPECT_FALSE(is_running(process.get()));
}

TEST(SteamProcesses, NothingToStopStillChecksAtTheEnd) {
    const TempSteam steam;
    const CancelFlag cancel{false};
    // With nothing running, stop_steam still succeeds, and so does a separate
    // ensure_steam_not_running.
    EXPECT_TRUE(stop_steam(context_for(steam), cancel));
    EXPECT_TRUE(ensure_steam_not_running(context_for(steam)));
}

TEST(SteamProcesses, SteamStartedAgainAfterTheStopIsReported) {
    const TempSteam steam;
    const auto context = context_for(steam);
    const auto first = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    const CancelFlag cancel{false};
    ASSERT_TRUE(stop_steam(context, cancel));
    EXPECT_FALSE(is_running(first.get()));
    // A process started after the stop is reported by ensure_steam_not_running as a Platform error
    // and is left running.
    const auto again = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 2));
    const auto running = ensure_steam_not_running(context);
    ASSERT_FALSE(running);
    EXPECT_TRUE(running.error().is<AppError::Platform>());
    EXPECT_EQ(to_text(running.error()), "目标 Steam 正在运行或已重新启动，请退出后重试");
    EXPECT_TRUE(is_running(again.get()));
}

// Replacement SID lookup that gives every process the same fixed SID, so none counts as the
// current user's.
Result<std::vector<std::uint8_t>> another_user(HANDLE) {
    return std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};  // S-1-5-18
}

TEST(SteamProcesses, SteamOfAnotherUserIsNeverTouched) {
    const TempSteam steam;
    const auto context = context_for(steam);
    const auto process = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    const auto found = find_steam_processes(context.paths.steam_exe, true, another_user);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
    const CancelFlag cancel{false};
    // The same lookup passed through stop_steam's options makes it succeed without terminating
    // anything.
    EXPECT_TRUE(stop_steam(context, cancel, {.query_sid = another_user}));
    EXPECT_TRUE(is_running(process.get()));
}

// ---- Processes that are slow to end, played by a wait that keeps timing out on a simulated clock.

struct SlowExit {
    // Simulated clock; only slow_wait moves it forward.
    std::chrono::steady_clock::time_point now{};
    // How long after its first wait a process keeps timing out before slow_wait does a real wait.
    std::chrono::milliseconds exit_delay{};
    // Simulated time of the first wait on each handle; its size counts the distinct processes
    // waited on.
    std::map<HANDLE, std::chrono::steady_clock::time_point> first_wait{};
    // Every timeout passed to the wait, in call order.
    std::vector<DWORD> timeouts{};
    // Counted down once per wait when cancel is set, and the wait that brings it to 0 sets the
    // flag; the default -1 goes with no flag at all.
    int waits_before_cancel = -1;
    CancelFlag* cancel = nullptr;
};
// Global because the hooks take plain functions that cannot carry state; each test resets it by
// assigning a fresh SlowExit.
SlowExit slow;

std::chrono::steady_clock::time_point simulated_now() { return slow.now; }

// Records the timeout and may set cancel; until exit_delay has passed since this handle's first
// wait it advances the clock by the timeout and returns WAIT_TIMEOUT without waiting. With 50 ms
// slices and a 3 s delay, a handle first seen at 0 times out 60 times before the real wait at 3000
// ms.
DWORD WINAPI slow_wait(HANDLE process, DWORD timeout) {
    slow.timeouts.push_back(timeout);
    if (slow.cancel && --slow.waits_before_cancel == 0) slow.cancel->store(true);
    const auto first = slow.first_wait.try_emplace(process, slow.now).first->second;
    if (slow.now - first >= slow.exit_delay) return ::WaitForSingleObject(process, timeout);
    slow.now += std::chrono::milliseconds(timeout);
    return WAIT_TIMEOUT;
}

TEST(SteamProcesses, DeadlineIsSharedByAllProcesses) {
    const TempSteam steam;
    const auto context = context_for(steam);
    const auto first = steam.start(steam.exe());
    const auto second = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 2));

    // Each needs 3 seconds after its termination: the first ends in time, the second cannot.
    slow = {.exit_delay = 3s};
    const CancelFlag cancel{false};
    const auto stopped = stop_steam(context, cancel, {.wait = slow_wait, .now = simulated_now});
    ASSERT_FALSE(stopped);
    EXPECT_EQ(to_text(stopped.error()), "等待 Steam 退出超时，请手动退出后重试");
    // The second was awaited from 3 s on and given up at 5 s, not at 8 s.
    EXPECT_EQ(slow.first_wait.size(), 2u);
    EXPECT_EQ(slow.now.time_since_epoch(), 5s);
    // stop_steam waits in 50 ms slices rather than for the whole remaining time.
    for (const DWORD timeout : slow.timeouts) EXPECT_EQ(timeout, 50u);
    // Terminated processes stay terminated.
    EXPECT_EQ(::WaitForSingleObject(first.get(), 5'000), WAIT_OBJECT_0);
    EXPECT_EQ(::WaitForSingleObject(second.get(), 5'000), WAIT_OBJECT_0);
}

TEST(SteamProcesses, CancelEndsTheWaitAtTheNextLook) {
    const TempSteam steam;
    const auto context = context_for(steam);
    const auto process = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));

    CancelFlag cancel{false};
    // An hour's delay keeps every wait timing out, so only the flag set inside the third wait can
    // end the loop.
    slow = {.exit_delay = 1h, .waits_before_cancel = 3, .cancel = &cancel};
    const auto stopped = stop_steam(context, cancel, {.wait = slow_wait, .now = simulated_now});
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(stopped.error().is<AppError::Cancelled>());
    // The flag set during the third wait is seen before a fourth.
    EXPECT_EQ(slow.timeouts, (std::vector<DWORD>{50, 50, 50}));
    EXPECT_EQ(::WaitForSingleObject(process.get(), 5'000), WAIT_OBJECT_0);
}

TEST(SteamProcesses, CancelledBeforehandTerminatesNothing) {
    const TempSteam steam;
    const auto process = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    // A flag already set makes stop_steam return Cancelled before terminating, so the process
    // keeps running.
    const CancelFlag cancel{true};
    const auto stopped = stop_steam(context_for(steam), cancel);
    ASSERT_FALSE(stopped);
    EXPECT_TRUE(stopped.error().is<AppError::Cancelled>());
    EXPECT_TRUE(is_running(process.get()));
}

// Replacement terminate that always refuses with access denied, which the error reports as OS code
// 5 while the process keeps running.
BOOL WINAPI refusing_terminate(HANDLE, UINT) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
// Replacement wait that always fails with an invalid-handle code, which the error reports as OS
// code 6.
DWORD WINAPI failing_wait(HANDLE, DWORD) {
    ::SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

TEST(SteamProcesses, TerminateAndWaitFailuresCarryTheSystemText) {
    const TempSteam steam;
    const auto context = context_for(steam);
    const auto process = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    const CancelFlag cancel{false};

    const auto refused = stop_steam(context, cancel, {.terminate = refusing_terminate});
    ASSERT_FALSE(refused);
    EXPECT_EQ(to_text(refused.error()).rfind("结束 Steam 失败：", 0), 0u) << to_text(refused.error());
    EXPECT_TRUE(to_text(refused.error()).ends_with(" (os error 5)"));
    EXPECT_TRUE(is_running(process.get()));

    // Only the wait is replaced this time, so the failure comes from the waiting step, not from
    // terminating.
    const auto wait_failed = stop_steam(context, cancel, {.wait = failing_wait});
    ASSERT_FALSE(wait_failed);
    EXPECT_EQ(to_text(wait_failed.error()).rfind("等待 Steam 退出失败：", 0), 0u) << to_text(wait_failed.error());
    EXPECT_TRUE(to_text(wait_failed.error()).ends_with(" (os error 6)"));
}

TEST(SteamProcesses, RefusedTerminateOfAnEndedProcessCountsAsStopped) {
    const TempSteam steam;
    const auto context = context_for(steam);
    const auto process = steam.start(steam.exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    // The refusal ends the process itself, as if it had exited on its own just before.
    static constexpr auto ends_then_refuses = [](HANDLE handle, UINT) -> BOOL {
        ::TerminateProcess(handle, 0);
        ::WaitForSingleObject(handle, INFINITE);
        ::SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    const CancelFlag cancel{false};
    // The unary + turns the captureless lambda into a plain function for the terminate hook;
    // stop_steam must notice the process has already ended and report success despite the refusal.
    const auto stopped = stop_steam(context, cancel, {.terminate = +ends_then_refuses});
    EXPECT_TRUE(stopped) << to_text(stopped.error());
}

}  // namespace
}  // namespace velmora::win
