// A failure late in the transaction starts the fullest rollback; then every call of that rollback fails in
// turn, alone, and another program changes the registry or the file just before each of its reads.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "transaction_walk.h"

namespace velmora::test {
namespace {

// Which of the transaction's changes a rollback put back.
struct Restored {
    // True when the rollback put AutoLoginUser back to the original value; false when it still
    // holds the value from op.after, as expected_registry reads it.
    bool auto_login_user;
    // Same as auto_login_user, for RememberPassword.
    bool remember_password;
    // True when loginusers.vdf reads as SAMPLE_VDF again; false when it still reads as op.new_vdf.
    bool vdf;
};

// The expected end of one failing rollback call: the rollback texts, compared in order with
// rollback_texts(*failure), and which of the three changes are back.
struct RollbackCase {
    std::vector<std::string> texts;
    Restored restored;
};

// What a rollback ends with when its `occurrence`-th call of `kind` fails with `error`.
RollbackCase when_rollback_call_fails(Call kind, int occurrence, const std::string& error) {
    // Each rollback call kind yields exactly one text. `occurrence` separates the first and second
    // SnapshotRegistry and ReadVdf of the rollback, which end differently.
    switch (kind) {
        // When Steam cannot be confirmed stopped, the rollback puts nothing back: all three flags
        // are false.
        case Call::EnsureNotRunning: return {{"无法确认 Steam 已停止，保留当前数据：" + error}, {false, false, false}};
        case Call::SnapshotRegistry:
            // A failing first snapshot leaves both registry values as the operation wrote them,
            // yet the file is still put back. The second snapshot fails only after everything was
            // restored, so all three flags are true.
            if (occurrence == 1) return {{"读取注册表恢复状态失败：" + error}, {false, false, true}};
            return {{"无法校验注册表恢复结果：" + error}, {true, true, true}};
        // A failing write of one registry value still leaves the other value and the file
        // restored.
        case Call::WriteRememberPassword: return {{"恢复 RememberPassword 失败：" + error}, {true, false, true}};
        case Call::WriteAutoLoginUser: return {{"恢复 AutoLoginUser 失败：" + error}, {false, true, true}};
        // The first read failing leaves the file as op.new_vdf. The second read follows a restore
        // that succeeded, so the file is back even though the step fails.
        case Call::ReadVdf:
            if (occurrence == 1) return {{"VDF 状态不确定，请核对备份：" + error}, {true, true, false}};
            return {{"恢复 VDF 后校验失败"}, {true, true, true}};  // the read error itself is not shown
        // The restore itself failing leaves the new text in place, while both registry values are
        // back.
        case Call::RestoreVdf: return {{"恢复 VDF 失败：" + error}, {true, true, false}};
        // Everything is back; only the removal of the journal fails, so the journal stays.
        case Call::CleanRecovery: return {{"清理恢复材料失败：" + error}, {true, true, true}};
        // Any other kind here is unexpected in a rollback. ADD_FAILURE records a non-fatal failure
        // and the empty case makes the caller's comparisons fail as well.
        default: ADD_FAILURE() << "no rollback call: " << call_name(kind); return {};
    }
}

// Picks each value from the original or from op.after. Example: {false, true, true} gives
// op.after's AutoLoginUser with the original RememberPassword 0.
win::RegistrySnapshot expected_registry(const OperationCase& op, const Restored& restored) {
    const win::RegistrySnapshot before = original_registry();
    return {restored.auto_login_user ? before.auto_login_user : op.after.auto_login_user,
            restored.remember_password ? before.remember_password : op.after.remember_password};
}

// The failure names the journal that stays, and a person can recover from it.
void expect_journal_kept(const TransactionFixture& fixture, const OperationFailure& failure, const OperationCase& op) {
    // An ASSERT here returns only from this helper; the calling test goes on with its next check.
    ASSERT_TRUE(failure.recovery_path);
    EXPECT_TRUE(std::filesystem::exists(*failure.recovery_path));
    // The journal must lie in the config folder, beside loginusers.vdf.
    EXPECT_EQ(failure.recovery_path->parent_path(), fixture.config_dir());
    expect_recoverable(fixture, SAMPLE_VDF, op.changes_vdf());
}

class EveryRollbackCallFails : public ::testing::TestWithParam<OperationCase> {};

// A clean run finds the trigger. A run failing only at the trigger records the whole rollback.
// Then each later call is failed together with the trigger, on a fresh fixture.
TEST_P(EveryRollbackCallFails, AndTheJournalStaysWithTheProblemNamed) {
    const OperationCase& op = GetParam();
    std::size_t trigger = 0;
    std::vector<Call> calls;
    {
        TransactionFixture clean;
        trigger = rollback_trigger(op, run_scripted(clean, op.operation).calls);
    }
    {
        TransactionFixture fixture;
        const Recorded rolled_back = run_scripted(fixture, op.operation, [&](ScriptedServices& s) { s.fail_at(trigger); });
        const OperationFailure* failure = failure_of(rolled_back.outcome);
        ASSERT_TRUE(failure);
        // Only a rollback that completes without an extra failure gives the full list of rollback
        // calls the loop walks.
        ASSERT_TRUE(failure->rollback.is<RollbackStatus::Restored>()) << describe_failure(*failure);
        calls = rolled_back.calls;
    }
    // For a delete the trigger's failure is reported at SavingConfig; for every other operation it
    // is reported at StartingSteam.
    const ProgressStage trigger_stage = op.is_delete() ? ProgressStage::SavingConfig : ProgressStage::StartingSteam;

    // Counts calls of each kind within the rollback so far. The pre-increment makes occurrences
    // start at 1, so the second SnapshotRegistry of the rollback is #2.
    std::map<Call, int> seen;
    // Starts after the trigger and, unlike the kill test, includes the last call, CleanRecovery.
    for (std::size_t index = trigger + 1; index < calls.size(); ++index) {
        const Call kind = calls[index];
        const int occurrence = ++seen[kind];
        SCOPED_TRACE("rollback call " + std::to_string(index) + ": " + std::string(call_name(kind)) + " #" +
                     std::to_string(occurrence));
        TransactionFixture fixture;
        const Recorded run = run_scripted(fixture, op.operation, [&](ScriptedServices& s) {
            s.fail_at(trigger);
            s.fail_at(index);
        });
        const RollbackCase expected =
            when_rollback_call_fails(kind, occurrence, ScriptedServices::injected_text(index));

        const OperationFailure* failure = failure_of(run.outcome);
        ASSERT_TRUE(failure);
        // The reported error stays the trigger's, whatever fails in the rollback.
        EXPECT_EQ(failure->message, ScriptedServices::injected_text(trigger)) << "a rollback never replaces the error";
        EXPECT_EQ(failure->stage, trigger_stage);
        EXPECT_TRUE(failure->steam_stopped);
        EXPECT_EQ(rollback_texts(*failure), expected.texts);
        EXPECT_EQ(stages(run.events).back(), ProgressStage::Restoring);
        // The operation lock must be released even when the rollback fails.
        EXPECT_TRUE(fixture.lock_is_free());

        EXPECT_TRUE(win::snapshots_equal(fixture.registry(), expected_registry(op, expected.restored)))
            << snapshot_text(fixture.registry());
        EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(expected.restored.vdf ? std::string(SAMPLE_VDF)
                                                                                      : op.new_vdf));
        // In every case the failure names a journal that lets a person recover.
        expect_journal_kept(fixture, *failure, op);
    }
}

// One suite instance per operation case, each test named after its case.
INSTANTIATE_TEST_SUITE_P(Operations, EveryRollbackCallFails, ::testing::ValuesIn(operation_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Another program acts just before a read of the transaction.

enum class Act { AutoLoginUserChanged, RememberPasswordChanged, FileChanged, BackupNameTaken, SteamStarted };
// Original is SAMPLE_VDF, New is op.new_vdf, Changed is changed_vdf(), and NewOfChanged is
// planned_text(op, changed).
enum class File { Original, New, Changed, NewOfChanged };
// The registry afterwards, before the outside changes that stay: as it was, as the operation writes it, or as
// the operation writes it when it planned on the outside change.
enum class Reg { Original, After, AfterOfOutside };
// Rows needing VdfChange are skipped for operations that leave the file alone, and rows needing
// Launch are skipped for deletes.
enum class Needs { Any, VdfChange, Launch };

// One outside action, the call it comes just before, and what the transaction must end with.
struct Interference {
    const char* why;
    bool in_rollback;  // counted from the failure that starts the rollback, else from the start
    Call call;
    // Together with `call` this selects the index through nth_call; in the rollback the count
    // starts at the call after the trigger.
    int occurrence;
    Needs needs;
    Act act;
    // The outcome: none for a transaction that completes.
    std::optional<std::string> message;
    // Compared only when there is a message and the row is not in a rollback, so rows without a
    // message carry S0 unread.
    ProgressStage stage;
    std::vector<std::string> rollback_texts;  // empty: NotAttempted before the commit point, else Restored
    // Expected text of loginusers.vdf after the run.
    File file;
    Reg registry;
    // Which registry values keep the outside change.
    bool auto_login_user_outside;
    bool remember_password_outside;
};

// The outside values differ from the fixture's original AutoLoginUser "alice" and RememberPassword
// 0.
const std::optional<win::RegistryValue> OUTSIDE_LOGIN = reg_sz(L"dave");
const std::optional<win::RegistryValue> OUTSIDE_REMEMBER = reg_dword(5);
constexpr auto S0 = ProgressStage::Checking;
constexpr auto S1 = ProgressStage::StoppingSteam;
constexpr auto S2 = ProgressStage::SavingConfig;
constexpr auto S3 = ProgressStage::StartingSteam;

// Each row runs once against every operation case it applies to, each on its own fixture.
const Interference INTERFERENCES[] = {
    {"Steam rewrote the file just before it stopped: planned on, no conflict", false, Call::ReadVdf, 2,
     Needs::VdfChange, Act::FileChanged, std::nullopt, S0, {}, File::NewOfChanged, Reg::After, false, false},
    {"the registry changed before the first snapshot: that snapshot is the one restored", false,
     Call::SnapshotRegistry, 1, Needs::Any, Act::AutoLoginUserChanged, std::nullopt, S0, {}, File::New, Reg::AfterOfOutside, false, false},
    {"the registry changed after the journal was written", false, Call::SnapshotRegistry, 2, Needs::Any,
     Act::AutoLoginUserChanged, "注册表已被其他程序修改，请重新加载", S1, {}, File::Original, Reg::Original, true, false},
    {"the file changed after the journal was written", false, Call::ReadVdf, 3, Needs::VdfChange, Act::FileChanged,
     "登录配置已被其他程序修改，请重新加载", S1, {}, File::Changed, Reg::Original, false, false},
    {"the file changed just before the commit: the backup does not match, nothing is put back", false,
     Call::CommitPendingVdf, 1, Needs::VdfChange, Act::FileChanged, "备份与原始快照不一致，停止操作并保留材料", S2,
     {"恢复 VDF 失败：原始备份状态不确定，禁止自动覆盖，请核对恢复材料"}, File::New, Reg::Original, false, false},
    {"a file already holds the backup's name: nothing is replaced and that file stays", false,
     Call::CommitPendingVdf, 1, Needs::VdfChange, Act::BackupNameTaken, "备份路径已被占用，停止写入", S2, {},
     File::Original, Reg::Original, false, false},
    {"the registry changed after the writes", false, Call::SnapshotRegistry, 3, Needs::Any,
     Act::AutoLoginUserChanged, "注册表写入后校验失败", S2, {"AutoLoginUser 被外部修改，未覆盖"}, File::Original, Reg::Original, true,
     false},
    {"the file changed after the commit", false, Call::ReadVdf, 4, Needs::VdfChange, Act::FileChanged,
     "登录配置写入后校验失败", S2, {"VDF 已被外部修改，未覆盖；请核对备份"}, File::Changed, Reg::Original, false, false},
    {"Steam started again after the commit: nothing is restored", false, Call::EnsureNotRunning, 2, Needs::Launch,
     Act::SteamStarted, "目标 Steam 正在运行或已重新启动，请退出后重试", S3,
     {"无法确认 Steam 已停止，保留当前数据：目标 Steam 正在运行或已重新启动，请退出后重试"}, File::New, Reg::After, false, false},
    {"rollback: AutoLoginUser changed by another program", true, Call::SnapshotRegistry, 1, Needs::Any,
     Act::AutoLoginUserChanged, std::nullopt, S0, {"AutoLoginUser 被外部修改，未覆盖"}, File::Original, Reg::Original, true, false},
    {"rollback: RememberPassword changed; AutoLoginUser and the file are still restored", true,
     Call::SnapshotRegistry, 1, Needs::Any, Act::RememberPasswordChanged, std::nullopt, S0,
     {"RememberPassword 被外部修改，未覆盖"}, File::Original, Reg::Original, false, true},
    {"rollback: the registry changed after it was restored", true, Call::SnapshotRegistry, 2, Needs::Any,
     Act::AutoLoginUserChanged, std::nullopt, S0, {"恢复注册表后校验失败"}, File::Original, Reg::Original, true, false},
    {"rollback: the file changed by another program is not overwritten", true, Call::ReadVdf, 1, Needs::VdfChange,
     Act::FileChanged, std::nullopt, S0, {"VDF 已被外部修改，未覆盖；请核对备份"}, File::Changed, Reg::Original, false, false},
    {"rollback: the file changed right after it was restored", true, Call::ReadVdf, 2, Needs::VdfChange,
     Act::FileChanged, std::nullopt, S0, {"恢复 VDF 后校验失败"}, File::Changed, Reg::Original, false, false},
};

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class AnotherProgramActs : public ::testing::TestWithParam<OperationCase> {};

// Records a clean run and a rollback run for their call indexes. Then, for each applicable row, it
// runs the operation with the outside action injected just before the chosen call and checks the
// registry, the file, the outcome and the journal.
TEST_P(AnotherProgramActs, AndNothingOfItIsOverwritten) {
    const OperationCase& op = GetParam();
    std::vector<Call> clean_calls;
    std::vector<Call> rollback_calls;
    std::size_t trigger = 0;
    {
        TransactionFixture clean;
        clean_calls = run_scripted(clean, op.operation).calls;
        trigger = rollback_trigger(op, clean_calls);
    }
    {
        TransactionFixture rolled_back;
        rollback_calls = run_scripted(rolled_back, op.operation, [&](ScriptedServices& s) { s.fail_at(trigger); }).calls;
    }

    for (const Interference& row : INTERFERENCES) {
        // The row's call would never occur for this operation, so the row is skipped.
        if ((row.needs == Needs::VdfChange && !op.changes_vdf()) || (row.needs == Needs::Launch && op.is_delete())) {
            continue;
        }
        SCOPED_TRACE(row.why);
        const std::size_t at = row.in_rollback ? nth_call(rollback_calls, row.call, row.occurrence, trigger + 1)
                                               : nth_call(clean_calls, row.call, row.occurrence);
        TransactionFixture fixture;
        const std::string foreign = "a file of someone else";
        const auto act = [&] {
            switch (row.act) {
                // Replaces only AutoLoginUser and keeps RememberPassword as it currently reads.
                case Act::AutoLoginUserChanged: fixture.set_registry({OUTSIDE_LOGIN, fixture.registry().remember_password}); break;
                case Act::RememberPasswordChanged: fixture.set_registry({fixture.registry().auto_login_user, OUTSIDE_REMEMBER}); break;
                case Act::FileChanged: fixture.write_vdf(changed_vdf()); break;
                case Act::BackupNameTaken: {
                    // Puts a foreign file at the backup path the fixture's context names, before
                    // the commit writes there.
                    std::ofstream(fixture.context().materials->original_vdf, std::ios::binary) << foreign;
                    break;
                }
                case Act::SteamStarted: (void)fixture.steam().start(fixture.steam().exe()); break;
            }
        };
        // Rollback rows also fail the trigger, so the index `at` falls inside the rollback they
        // were counted in.
        const Recorded run = run_scripted(fixture, op.operation, [&](ScriptedServices& s) {
            if (row.in_rollback) s.fail_at(trigger);
            s.before(at, act);
        });
        EXPECT_TRUE(fixture.lock_is_free());

        win::RegistrySnapshot expected = row.registry == Reg::Original ? original_registry() : op.after;
        // A delete's expectation takes the outside AutoLoginUser; other operations expect op.after
        // unchanged.
        if (row.registry == Reg::AfterOfOutside && op.is_delete()) expected.auto_login_user = OUTSIDE_LOGIN;
        if (row.auto_login_user_outside) expected.auto_login_user = OUTSIDE_LOGIN;
        if (row.remember_password_outside) expected.remember_password = OUTSIDE_REMEMBER;
        EXPECT_TRUE(win::snapshots_equal(fixture.registry(), expected)) << snapshot_text(fixture.registry());

        const std::string changed = changed_vdf();
        const std::string file = row.file == File::Original  ? std::string(SAMPLE_VDF)
                                 : row.file == File::New     ? op.new_vdf
                                 : row.file == File::Changed ? changed
                                                             : planned_text(op, changed);
        EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(file));

        // Without a message and outside a rollback, the transaction must complete and remove all
        // its journal files.
        if (!row.message && !row.in_rollback) {
            EXPECT_TRUE(run.outcome.is<OperationOutcome::Completed>());
            EXPECT_TRUE(fixture.journal_files().empty());
            continue;
        }
        const OperationFailure* failure = failure_of(run.outcome);
        ASSERT_TRUE(failure);
        // In a rollback the error stays the trigger's and the stage is not compared.
        if (row.in_rollback) {
            EXPECT_EQ(failure->message, ScriptedServices::injected_text(trigger));
        } else {
            EXPECT_EQ(failure->message, *row.message);
            EXPECT_EQ(failure->stage, row.stage);
        }
        EXPECT_TRUE(failure->steam_stopped);
        EXPECT_EQ(rollback_texts(*failure), row.rollback_texts);

        // The rollback reports Restored, yet the only journal file left is the foreign one, with
        // its text untouched.
        if (row.act == Act::BackupNameTaken) {
            EXPECT_TRUE(failure->rollback.is<RollbackStatus::Restored>());
            ASSERT_EQ(fixture.journal_files().size(), 1u) << "only the file that was there before stays";
            EXPECT_EQ(read_file(fixture.journal_files().front()), foreign);
        } else if (row.rollback_texts.empty()) {
            EXPECT_TRUE(failure->rollback.is<RollbackStatus::NotAttempted>());
            EXPECT_FALSE(failure->recovery_path);
            EXPECT_TRUE(fixture.journal_files().empty());
            EXPECT_TRUE(describe_failure(*failure).ends_with("\n配置未提交；Steam 可能已停止。"));
        } else {
            ASSERT_TRUE(failure->recovery_path);
            EXPECT_TRUE(std::filesystem::exists(*failure->recovery_path));
        }
        if (row.call == Call::CommitPendingVdf && row.act == Act::FileChanged) {
            // The other program's text is kept in the unverified backup, which stays beside the journal.
            std::wstring backup = failure->recovery_path->native();
            // Derives the backup path by replacing the trailing "recovery.json" of the recovery
            // path with "original.vdf"; this relies on the recovery path ending in that name.
            backup.replace(backup.size() - std::wstring_view(L"recovery.json").size(), std::wstring::npos,
                           L"original.vdf");
            EXPECT_EQ(read_file(backup), changed);
        }
    }
}

// One suite instance per operation case, each test named after its case.
INSTANTIATE_TEST_SUITE_P(Operations, AnotherProgramActs, ::testing::ValuesIn(operation_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
