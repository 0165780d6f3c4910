/*
 * Starts the transaction driver found beside the running test executable and returns its process
 * handle. start_driver_and_wait also creates a named manual-reset event, appends its name as the
 * last argument, and waits until the driver sets it or exits. Event names combine the process id
 * with a per-process counter, so tests never share an event. kill_driver terminates the process
 * and waits for it to end, so the caller can then inspect what it left.
 */
#include "driver_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "fixtures/steady_start.h"

namespace velmora::test {
namespace {

std::filesystem::path driver_path() {
    // 32,768 characters covers the longest extended-length path. The string is then cut to the
    // count GetModuleFileNameW returns, which is 0 on failure.
    std::wstring path(32'768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path() / L"velmora_transaction_driver.exe";
}

}  // namespace

std::wstring unique_event_name() {
    // Atomic, so two threads never get the same number.
    static std::atomic<unsigned> counter{0};
    return L"Local\\VelmoraTests.driver." + std::to_wstring(::GetCurrentProcessId()) + L"." +
           std::to_wstring(counter++);
}

win::UniqueHandleNull start_driver(std::wstring_view arguments) {
    const std::filesystem::path program = driver_path();
    // The program path is quoted as the first token so that a path with spaces stays one argument.
    // CreateProcessW may write into the command line, so it is passed as a mutable buffer.
    std::wstring command_line = L"\"" + program.native() + L"\" " + std::wstring(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    const bool started = start_steadily(program.native(), [&] {
        return ::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                &startup, &info) != FALSE;
    });
    if (!started) {
        ADD_FAILURE() << "the driver did not start, error " << ::GetLastError();
        return {};
    }
    ::CloseHandle(info.hThread);
    return win::UniqueHandleNull(info.hProcess);
}

win::UniqueHandleNull start_driver_and_wait(std::wstring_view arguments) {
    const std::wstring event_name = unique_event_name();
    // Manual reset keeps the event set once the driver sets it, and it starts unset.
    const win::UniqueHandleNull stopped(::CreateEventW(nullptr, TRUE, FALSE, event_name.c_str()));
    if (!stopped) {
        ADD_FAILURE() << "no event, error " << ::GetLastError();
        return {};
    }
    win::UniqueHandleNull driver = start_driver(std::wstring(arguments) + L" " + event_name);
    if (!driver) return {};

    const HANDLE waits[] = {stopped.get(), driver.get()};
    // Only WAIT_OBJECT_0 means the event came first. The driver exiting (WAIT_OBJECT_0 + 1), the
    // 30-second timeout and a failed wait all count as not reaching the stop.
    if (::WaitForMultipleObjects(2, waits, FALSE, 30'000) != WAIT_OBJECT_0) {
        // Killed and waited for first, so the exit code read next is final.
        kill_driver(driver);
        DWORD exit_code = 0;
        ::GetExitCodeProcess(driver.get(), &exit_code);
        ADD_FAILURE() << "the driver did not reach its stop; exit code " << exit_code;
        return {};
    }
    return driver;
}

void kill_driver(const win::UniqueHandleNull& driver) {
    ::TerminateProcess(driver.get(), 9);
    EXPECT_EQ(::WaitForSingleObject(driver.get(), 30'000), WAIT_OBJECT_0);
}

}  // namespace velmora::test
