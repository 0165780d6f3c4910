// A test-only program that stops dead in the middle of a transaction, so that a test can kill it there.
//
//   run <steam dir> <steam key> <Switch|Delete|LaunchOnly> <stop after call> <failing call or -> <event>
//       runs the operation with the real services; right after the call numbered <stop after call> it
//       sets the named event and waits to be killed. A failing call, if given, fails without reaching the
//       system, so that the stop can also fall inside a rollback.
//   hold-lock <steam.exe> <event>
//       takes the operation lock of that Steam, sets the event and waits to be killed.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/windows/operation_lock.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "scripted_services.h"
#include "switch/execute_operation.h"
#include "transaction_walk.h"

namespace {

using namespace velmora;

[[noreturn]] void signal_and_wait(const wchar_t* event_name) {
    const win::UniqueHandleNull event(::OpenEventW(EVENT_MODIFY_STATE, FALSE, event_name));
    if (!event || !::SetEvent(event.get())) ::ExitProcess(3);
    ::Sleep(INFINITE);
    ::ExitProcess(4);
}

int hold_lock(const wchar_t* steam_exe, const wchar_t* event_name) {
    const auto lock = win::acquire_operation_lock(steam_exe);
    if (!lock) return 1;
    signal_and_wait(event_name);
}

int run(const wchar_t* steam_dir, const wchar_t* steam_key, std::wstring_view operation_name,
        std::size_t stop_after, const wchar_t* failing_call, const wchar_t* event_name) {
    const auto cases = test::operation_cases();
    const test::OperationCase* chosen = nullptr;
    for (const auto& candidate : cases) {
        if (win::to_wide(candidate.name) == operation_name) chosen = &candidate;
    }
    if (!chosen) return 2;
    auto paths = win::resolve_steam_paths(win::to_utf8_lossy(steam_dir));
    if (!paths) return 2;
    win::OperationContext context;
    context.paths = std::move(*paths);
    context.steam_key = win::to_utf8_lossy(steam_key);

    win::PlatformOperationServices real;
    test::ScriptedServices services(real);
    services.after(stop_after, [event_name] { signal_and_wait(event_name); });
    if (std::wstring_view(failing_call) != L"-") services.fail_at(std::stoul(failing_call));

    test::StageSink reporter;
    const CancelFlag not_cancelled{false};
    (void)execute_operation(services, context, chosen->operation, {}, test::NOW, not_cancelled, reporter);
    return 5;  // the transaction ended before the stop
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view mode = argc > 1 ? argv[1] : L"";
    if (mode == L"hold-lock" && argc == 4) return hold_lock(argv[2], argv[3]);
    if (mode == L"run" && argc == 8) return run(argv[2], argv[3], argv[4], std::stoul(argv[5]), argv[6], argv[7]);
    return 2;
}
