// A test-only program that stops dead in the middle of a transaction, so that a test can kill it there.
//
//   run <steam dir> <steam key> <Switch|Delete|LaunchOnly> <stop after call> <failing call or -> <event>
//       runs the operation with the real services (as SteadyLaunchServices has them); right after the
//       call numbered <stop after call> it sets the named event and waits to be killed. A failing call, if
//       given, fails without reaching the system, so that the stop can also fall inside a rollback.
//   hold-lock <steam.exe> <event>
//       takes the operation lock of that Steam, sets the event and waits to be killed.
//   transact <steam dir> <steam key> <operation> <event prefix>
//       runs the operation to its end with the real services and nothing scripted (a start of Steam that the
//       test machine could not make is made again, see steady_start.h), so that a test can kill
//       it at any instant. It sets the event "<prefix>.stage<n>" as each stage is reported, where the test
//       made one. <operation> is "Switch:<id>", "Delete:<id>,<id>..." or "LaunchOnly". The exit code tells
//       the outcome: 10 completed, 11 failed before the commit, 12 rolled back, 13 rollback incomplete.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/operation_lock.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "scripted_services.h"
#include "steady_launch_services.h"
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

    win::PlatformOperationServices platform;
    test::SteadyLaunchServices real(platform);
    test::ScriptedServices services(real);
    services.after(stop_after, [event_name] { signal_and_wait(event_name); });
    if (std::wstring_view(failing_call) != L"-") services.fail_at(std::stoul(failing_call));

    test::StageSink reporter;
    const CancelFlag not_cancelled{false};
    (void)execute_operation(services, context, chosen->operation, {}, test::NOW, not_cancelled, reporter);
    return 5;  // the transaction ended before the stop
}

// The operation as the command line spells it.
std::optional<Operation> parse_operation(std::wstring_view text) {
    if (text == L"LaunchOnly") return Operation{Operation::LaunchOnly{}};
    const std::size_t colon = text.find(L':');
    if (colon == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view kind = text.substr(0, colon);
    std::vector<std::string> ids;
    for (std::wstring_view rest = text.substr(colon + 1); !rest.empty();) {
        const std::size_t comma = rest.find(L',');
        ids.push_back(win::to_utf8_lossy(rest.substr(0, comma)));
        rest = comma == std::wstring_view::npos ? std::wstring_view{} : rest.substr(comma + 1);
    }
    if (kind == L"Switch" && ids.size() == 1) return Operation{Operation::Switch{ids.front(), false}};
    if (kind == L"Delete" && !ids.empty()) return Operation{Operation::Delete{std::move(ids)}};
    return std::nullopt;
}

int exit_code_of(const OperationOutcome& outcome) {
    const auto* failed = outcome.as<OperationOutcome::Failed>();
    if (!failed) return 10;
    if (failed->failure.rollback.is<RollbackStatus::NotAttempted>()) return 11;
    return failed->failure.rollback.is<RollbackStatus::Restored>() ? 12 : 13;
}

int transact(const wchar_t* steam_dir, const wchar_t* steam_key, std::wstring_view operation_text,
             const std::wstring& event_prefix) {
    const auto operation = parse_operation(operation_text);
    auto paths = win::resolve_steam_paths(win::to_utf8_lossy(steam_dir));
    if (!operation || !paths) return 2;
    win::OperationContext context;
    context.paths = std::move(*paths);
    context.steam_key = win::to_utf8_lossy(steam_key);

    std::vector<win::UniqueHandleNull> stage_events;
    for (int stage = 0; stage <= 4; ++stage) {
        const std::wstring name = event_prefix + L".stage" + std::to_wstring(stage);
        stage_events.emplace_back(::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
    }
    test::StageSink reporter([&stage_events](ProgressStage stage) {
        const auto& event = stage_events.at(static_cast<std::size_t>(stage));
        if (event) ::SetEvent(event.get());
    });
    const CancelFlag not_cancelled{false};
    win::PlatformOperationServices platform;
    test::SteadyLaunchServices real(platform);
    return exit_code_of(execute_operation(real, context, *operation, {}, test::NOW, not_cancelled, reporter));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring_view mode = argc > 1 ? argv[1] : L"";
    if (mode == L"hold-lock" && argc == 4) return hold_lock(argv[2], argv[3]);
    if (mode == L"transact" && argc == 6) return transact(argv[2], argv[3], argv[4], argv[5]);
    if (mode == L"run" && argc == 8) return run(argv[2], argv[3], argv[4], std::stoul(argv[5]), argv[6], argv[7]);
    return 2;
}
