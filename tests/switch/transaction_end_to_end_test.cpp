// Whole transactions on the platform's own services: the stand-in steam.exe in a Steam folder of the
// test's own, and a registry key of its own in place of Steam's.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "driver_process.h"
#include "platform/windows/operation_services.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "switch/execute_operation.h"
#include "transaction_walk.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// Runs whole transactions through execute_operation with the platform's services, against a
// steam.exe in a Steam folder and a registry key that each fixture owns. A test usually starts
// that steam.exe and waits until it has recorded its command line, then runs one operation. It
// then checks the file, the two registry values, the journal folder, the lock, whether the first
// process ended, and which command lines were recorded. The three texts are loginusers.vdf as each
// operation should leave the sample. Keys an account lacked are appended at the end of its block
// after a line holding only a tab; keys it already had change in place.
const std::string_view ONLINE_SWITCH_TO_BOB =
    "\"users\"\n"
    "{\n"
    "\t\"76561198000000001\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"PersonaName\"\t\t\"Alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"MostRecent\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000000\"\n"
    "\t}\n"
    "\t\"76561198000000002\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"bob\"\n"
    "\t\t\"PersonaName\"\t\t\"Bob\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1700000000\"\n"
    "\t\n"
    "\t\t\"AllowAutoLogin\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t}\n"
    "\t\"76561198000000003\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"PersonaName\"\t\t\"Carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000200\"\n"
    "\t\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t}\n"
    "}\n";

// Offline switch to carol: carol gets the offline keys set to 1, bob gets the three added keys set
// to 0, and alice loses auto-login and most recent.
const std::string_view OFFLINE_SWITCH_TO_CAROL =
    "\"users\"\n"
    "{\n"
    "\t\"76561198000000001\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"PersonaName\"\t\t\"Alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"MostRecent\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000000\"\n"
    "\t}\n"
    "\t\"76561198000000002\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"bob\"\n"
    "\t\t\"PersonaName\"\t\t\"Bob\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000100\"\n"
    "\t\n"
    "\t\t\"AllowAutoLogin\"\t\t\"0\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t}\n"
    "\t\"76561198000000003\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"PersonaName\"\t\t\"Carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1700000000\"\n"
    "\t\n"
    "\t\t\"AllowAutoLogin\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"1\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"1\"\n"
    "\t}\n"
    "}\n";

// Delete of bob: only bob's block goes; alice's and carol's blocks are the sample's, with nothing
// appended.
const std::string_view DELETE_BOB =
    "\"users\"\n"
    "{\n"
    "\t\"76561198000000001\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"PersonaName\"\t\t\"Alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000000\"\n"
    "\t}\n"
    "\t\"76561198000000003\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"PersonaName\"\t\t\"Carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000200\"\n"
    "\t}\n"
    "}\n";

// Arguments that steam.exe must get back exactly: blanks, quotes, backslashes, an empty one and text that is
// not valid Unicode.
const std::vector<std::wstring> LAUNCH_ARGS = {L"-silent", L"two words", L"say \"hi\"", L"C:\\dir\\", L"",
                                               L"caf\u00e9", std::wstring(L"odd\xD800")};

// Splits by the Windows command-line rules through CommandLineToArgvW, whose array is held by
// win::UniqueLocal while it is copied. The loop is bounded by the count the call reports.
std::vector<std::wstring> split_command_line(const std::wstring& command_line) {
    int count = 0;
    const win::UniqueLocal argv(::CommandLineToArgvW(command_line.c_str(), &count));
    std::vector<std::wstring> args;
    for (int i = 0; i < count; ++i) args.emplace_back(static_cast<wchar_t**>(argv.get())[i]);
    return args;
}

// Records every stage in the order reported. The sink captures this, so the Stages object must
// outlive every call of the sink.
struct Stages {
    std::vector<ProgressStage> seen;
    std::function<void(ProgressStage)> sink() {
        return [this](ProgressStage stage) { seen.push_back(stage); };
    }
};

// Relies on the stages being numbered from 0 in order; stages_up_to(3) gives the first four
// stages.
std::vector<ProgressStage> stages_up_to(int last) {
    std::vector<ProgressStage> stages;
    for (int i = 0; i <= last; ++i) stages.push_back(static_cast<ProgressStage>(i));
    return stages;
}

// login is the name AutoLoginUser must hold afterwards, as UTF-16.
struct SwitchCase {
    const char* name;
    std::string_view target;
    bool offline;
    std::string_view expected_vdf;
    std::wstring_view login;
};

TEST(EndToEnd, SwitchStopsSteamWritesEverythingAndStartsItWithTheArguments) {
    const SwitchCase cases[] = {
        {"online", BOB, false, ONLINE_SWITCH_TO_BOB, L"bob"},
        {"offline", CAROL, true, OFFLINE_SWITCH_TO_CAROL, L"carol"},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case names its own fixture, so the two cases use separate Steam folders.
        TransactionFixture fixture(std::string("EndToEnd.Switch.") + c.name);
        // -before marks the first command line; the transaction must stop this process.
        const win::UniqueHandleNull running = fixture.steam().start(fixture.steam().exe(), L"-before");
        // Waits until the process has recorded its first command line, so it has started before
        // the switch.
        ASSERT_TRUE(TempSteam::wait_for_command_lines(fixture.steam().dir(), 1));

        Stages stages;
        const OperationOutcome outcome =
            fixture.run({Operation::Switch{std::string(c.target), c.offline}}, stages.sink(), LAUNCH_ARGS);
        const auto* completed = outcome.as<OperationOutcome::Completed>();
        // failure_of is dereferenced only when the outcome is not Completed, to print why it
        // failed.
        ASSERT_TRUE(completed) << describe_failure(*failure_of(outcome));
        EXPECT_FALSE(completed->cleanup_warning);
        // All four stages, 0 to 3, are reported in order.
        EXPECT_EQ(stages.seen, stages_up_to(3));

        EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(c.expected_vdf));
        const win::RegistrySnapshot registry = fixture.registry();
        // AutoLoginUser holds the target's name and RememberPassword is 1.
        EXPECT_TRUE(win::snapshots_equal(registry, {reg_sz(c.login), reg_dword(1)})) << snapshot_text(registry);
        EXPECT_TRUE(fixture.journal_files().empty());
        EXPECT_TRUE(fixture.lock_is_free());

        EXPECT_FALSE(is_running(running.get())) << "the Steam that ran was stopped";
        // A second recorded command line shows that Steam was started again.
        ASSERT_TRUE(TempSteam::wait_for_command_lines(fixture.steam().dir(), 2)) << "and started again";
        // The second recorded line is the restart; its first argument must be the resolved
        // steam.exe path.
        std::vector<std::wstring> args = split_command_line(TempSteam::command_lines(fixture.steam().dir()).at(1));
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(std::filesystem::path(args.front()), fixture.context().paths.steam_exe);
        args.erase(args.begin());
        // The remaining arguments must match exactly, including the empty one.
        EXPECT_EQ(args, LAUNCH_ARGS);
    }
}

TEST(EndToEnd, DeleteLeavesSteamStoppedAndTheRegistryAsItWas) {
    TransactionFixture fixture;
    const win::UniqueHandleNull running = fixture.steam().start(fixture.steam().exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(fixture.steam().dir(), 1));

    // Through the application's own entry point: a delete starts no Steam, so the machine cannot fail it.
    Stages stages;
    const OperationOutcome outcome =
        fixture.run_as_application({Operation::Delete{{std::string(BOB)}}}, stages.sink(), LAUNCH_ARGS);
    ASSERT_TRUE(outcome.is<OperationOutcome::Completed>()) << describe_failure(*failure_of(outcome));
    // Only stages 0 to 2 are reported.
    EXPECT_EQ(stages.seen, stages_up_to(2)) << "no stage 3: Steam is not started";
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(DELETE_BOB));
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));
    EXPECT_TRUE(fixture.journal_files().empty());
    // The Steam that was running is stopped and stays stopped.
    EXPECT_FALSE(is_running(running.get()));
    // Only the first command line was recorded, so no Steam was started.
    EXPECT_EQ(TempSteam::command_lines(fixture.steam().dir()).size(), 1u);
}

TEST(EndToEnd, LaunchOnlyCreatesAnEmptyAutoLoginUserAndLeavesTheFileAlone) {
    TransactionFixture fixture;
    // AutoLoginUser is absent and RememberPassword is 0 before the run.
    fixture.set_registry({std::nullopt, reg_dword(0)});
    Stages stages;
    const OperationOutcome outcome = fixture.run({Operation::LaunchOnly{}}, stages.sink(), LAUNCH_ARGS);
    ASSERT_TRUE(outcome.is<OperationOutcome::Completed>()) << describe_failure(*failure_of(outcome));
    EXPECT_EQ(stages.seen, stages_up_to(3));
    const win::RegistrySnapshot registry = fixture.registry();
    // An empty REG_SZ is just its two-byte terminator, the bytes reg_sz(L"") would give;
    // RememberPassword becomes 1.
    EXPECT_TRUE(win::snapshots_equal(
        registry, {win::RegistryValue{REG_SZ, {0, 0}}, win::RegistryValue{REG_DWORD, {1, 0, 0, 0}}}))
        << snapshot_text(registry);
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(fixture.journal_files().empty());
    // No Steam was running before, so the first recorded command line comes from the launch.
    EXPECT_TRUE(TempSteam::wait_for_command_lines(fixture.steam().dir(), 1));
}

TEST(EndToEnd, ASecondProcessHoldingTheLockRefusesAtOnceAndAbandonedItIsTaken) {
    TransactionFixture fixture;
    const win::UniqueHandleNull running = fixture.steam().start(fixture.steam().exe());
    // A second process is started to hold the lock for this fixture's steam.exe path, which is
    // quoted on its command line.
    const win::UniqueHandleNull holder =
        start_driver_and_wait(L"hold-lock \"" + fixture.context().paths.steam_exe.native() + L"\"");
    ASSERT_TRUE(holder);

    Stages stages;
    const OperationOutcome refused = fixture.run({Operation::Switch{std::string(BOB), false}}, stages.sink());
    const OperationFailure* failure = failure_of(refused);
    ASSERT_TRUE(failure);
    EXPECT_EQ(describe_failure(*failure), "正在检查账户与配置失败：另一实例正在操作此 Steam，请稍后重试");
    EXPECT_FALSE(failure->steam_stopped);
    EXPECT_EQ(stages.seen, stages_up_to(0));
    // Steam keeps running: the refusal comes before it would be stopped.
    EXPECT_TRUE(is_running(running.get())) << "Steam is not touched";
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(fixture.journal_files().empty());

    // The holder dies without releasing it: the next transaction takes the abandoned lock.
    kill_driver(holder);
    // With the holder killed, the lock is abandoned, and this run acquires it and completes.
    const OperationOutcome after = fixture.run({Operation::Switch{std::string(BOB), false}});
    EXPECT_TRUE(after.is<OperationOutcome::Completed>()) << describe_failure(*failure_of(after));
}

TEST(EndToEnd, ALeftoverJournalRefusesAtStageZeroAndIsLeftAlone) {
    TransactionFixture fixture;
    const win::UniqueHandleNull running = fixture.steam().start(fixture.steam().exe());
    // Named with the journal prefix and suffix, so both journal_files() and the transaction see
    // it.
    const std::filesystem::path leftover = fixture.config_dir() / L".velmora-12-345-0.recovery.json";
    { std::ofstream(leftover, std::ios::binary) << "{}"; }

    const OperationOutcome outcome = fixture.run({Operation::Switch{std::string(BOB), false}});
    const OperationFailure* failure = failure_of(outcome);
    ASSERT_TRUE(failure);
    // The message ends with the leftover's path in UTF-8.
    EXPECT_EQ(failure->message, "发现未核对的恢复材料，请先按恢复说明处理：" + win::to_utf8_lossy(leftover.native()));
    EXPECT_EQ(failure->stage, ProgressStage::Checking);
    EXPECT_FALSE(failure->steam_stopped);
    EXPECT_FALSE(failure->recovery_path) << "the leftover is not this transaction's journal";
    EXPECT_TRUE(is_running(running.get()));
    // The leftover is the only journal-prefixed file, and it is left as it was.
    EXPECT_EQ(fixture.journal_files(), std::vector<std::filesystem::path>{leftover});
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));
}

// A Steam that never seems to end, so that the cancel comes while stop_steam waits for it.
DWORD WINAPI wait_without_end(HANDLE, DWORD milliseconds) {
    ::Sleep(milliseconds);
    // Sleeps for the whole timeout and reports WAIT_TIMEOUT whatever the handle, so to its caller
    // the process never ends.
    return WAIT_TIMEOUT;
}

TEST(EndToEnd, ACancelWhileSteamIsStoppingEndsBeforeAnythingIsWritten) {
    TransactionFixture fixture;
    const win::UniqueHandleNull running = fixture.steam().start(fixture.steam().exe());
    ASSERT_TRUE(TempSteam::wait_for_command_lines(fixture.steam().dir(), 1));
    // These services wait on Steam through wait_without_end, so the stop cannot finish on its own.
    win::PlatformOperationServices services(win::SteamStopCalls{.wait = wait_without_end});
    CancelFlag cancel{false};
    std::thread user;
    const OperationOutcome outcome = fixture.run(
        services, {Operation::Switch{std::string(BOB), false}},
        [&](ProgressStage stage) {
            // The thread starts when the stopping stage is reported and sets the flag 200 ms
            // later, while the wait is still running.
            if (stage != ProgressStage::StoppingSteam) return;
            user = std::thread([&] {
                std::this_thread::sleep_for(200ms);
                cancel = true;
            });
        },
        {}, &cancel);
    // Joined before the outcome is checked, since the thread holds references into this test.
    user.join();
    const OperationFailure* failure = failure_of(outcome);
    ASSERT_TRUE(failure);
    EXPECT_EQ(describe_failure(*failure), "正在结束 Steam失败：操作已取消\n配置未提交；Steam 可能已停止。");
    // Cancelled before the commit, so the file, registry and journal folder are as they started.
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));
    EXPECT_TRUE(fixture.journal_files().empty());
    EXPECT_TRUE(fixture.lock_is_free());
}

}  // namespace
}  // namespace velmora::test
