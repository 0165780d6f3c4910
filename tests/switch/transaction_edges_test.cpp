// Planning failures, cancels at each place the flag is read, an unexpected failure at every call, commits
// that fail half-way, and a journal that cannot be removed after a failure.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/windows/text_conversion.h"
#include "transaction_walk.h"

namespace velmora::test {
namespace {

// Tests the transaction's rarer paths with scripted services: plans that are refused, a cancel
// flag set at different points, an exception or failure injected at one chosen call, a journal
// whose removal fails, commits that leave the file uncertain, and a launch that fails after the
// registry was written. Most tests first run a clean fixture only to learn where some call falls
// in the call list. They then run a new fixture whose hooks act before, after or at that position.
// Each checks the outcome against the file, the registry, the config folder and the lock. S0 and
// S1 name the two stages the planning cases expect.
constexpr auto S0 = ProgressStage::Checking;
constexpr auto S1 = ProgressStage::StoppingSteam;

// Copied into a function-local static on the first call, so every test here runs the same case:
// the first one operation_cases() returns.
const OperationCase& the_switch() {
    static const OperationCase op = operation_cases().front();
    return op;
}

// The state every fixture starts in: the sample file byte for byte, the original registry values,
// and no file with the journal prefix in the config folder.
void expect_untouched(const TransactionFixture& fixture) {
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry())) << snapshot_text(fixture.registry());
    EXPECT_TRUE(fixture.journal_files().empty());
}

// Returns the calls strictly after position index, so index must be below calls.size(). With ten
// calls and index 4 the result holds calls 5 to 9; index 9 gives an empty list.
std::vector<Call> calls_after(const std::vector<Call>& calls, std::size_t index) {
    return {calls.begin() + static_cast<std::ptrdiff_t>(index) + 1, calls.end()};
}

TEST(Planning, FailsAtTheDryRunOrOnTheFileSteamLeftWhenItStopped) {
    const OperationCase& switch_to_bob = the_switch();
    // Names the same account twice, which the plan must refuse before anything is touched.
    const Operation duplicate_delete{Operation::Delete{{std::string(BOB), std::string(BOB)}}};
    std::string bob_forgotten(SAMPLE_VDF);
    // The first "1" after bob's name is his RememberPassword value, so in this copy bob is no
    // longer remembered.
    bob_forgotten.replace(bob_forgotten.find("\"1\"", bob_forgotten.find("\"bob\"")), 3, "\"0\"");
    std::string without_bob_text(SAMPLE_VDF);
    // Erases from bob's id line up to the next account's id line, leaving a well-formed file
    // without bob's block.
    const auto bob_start = without_bob_text.find("\t\"76561198000000002\"");
    without_bob_text.erase(bob_start, without_bob_text.find("\t\"76561198000000003\"") - bob_start);
    // Position of the second ReadVdf call in a clean run. The last case rewrites the file just
    // before that call, so the text read then differs from the one the plan was made from.
    std::size_t second_read = 0;
    {
        TransactionFixture clean;
        second_read = nth_call(run_scripted(clean, switch_to_bob.operation).calls, Call::ReadVdf, 2);
    }
    // why labels the trace. file_before is written before the run, and file_when_steam_stopped is
    // written before the second read, only when set. message is a prefix of the expected text, and
    // stage is the stage the failure should report.
    struct Case {
        const char* why;
        Operation operation;
        std::string file_before;
        std::optional<std::string> file_when_steam_stopped;
        std::string message;
        ProgressStage stage;
    };
    // The first three cases are refused at Checking, before Steam is stopped; only the last gets
    // as far as StoppingSteam.
    const Case cases[] = {
        {"a file that is not VDF", switch_to_bob.operation, "not a VDF", std::nullopt, "VDF 格式错误", S0},
        {"a target that is not remembered", switch_to_bob.operation, bob_forgotten, std::nullopt,
         "目标账户已不存在或未记住密码，请重新加载", S0},
        {"a delete list that names an account twice", duplicate_delete, std::string(SAMPLE_VDF), std::nullopt,
         "待删除账户为空或重复", S0},
        {"Steam forgot the target before it stopped", switch_to_bob.operation, std::string(SAMPLE_VDF),
         without_bob_text, "目标账户已不存在或未记住密码，请重新加载", S1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TransactionFixture fixture;
        fixture.write_vdf(c.file_before);
        const Recorded run = run_scripted(fixture, c.operation, [&](ScriptedServices& s) {
            // The hook writes the file from inside the run, so it captures the fixture and the
            // case by reference.
            if (c.file_when_steam_stopped) s.before(second_read, [&] { fixture.write_vdf(*c.file_when_steam_stopped); });
        });
        const OperationFailure* failure = failure_of(run.outcome);
        ASSERT_TRUE(failure);
        // Only the start is compared, since the message may carry details after the fixed text.
        EXPECT_TRUE(failure->message.starts_with(c.message)) << failure->message;
        EXPECT_EQ(failure->stage, c.stage);
        // Steam counts as stopped only in the case that failed after stopping it.
        EXPECT_EQ(failure->steam_stopped, c.stage == S1);
        // Every case fails before the commit, so there is nothing to roll back and no journal is
        // left.
        EXPECT_TRUE(failure->rollback.is<RollbackStatus::NotAttempted>());
        EXPECT_TRUE(fixture.journal_files().empty());
        // The transaction wrote nothing, so the file holds the last text the test itself wrote.
        EXPECT_EQ(fixture.vdf_text(), c.file_when_steam_stopped ? c.file_when_steam_stopped : c.file_before);
        EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));
    }
}

TEST(Cancel, AlreadySetAtTheStartTakesAndReleasesTheLockAndNothingElse) {
    TransactionFixture fixture;
    const CancelFlag cancelled{true};
    const Recorded run = run_scripted(fixture, the_switch().operation, {}, &cancelled);
    const OperationFailure* failure = failure_of(run.outcome);
    ASSERT_TRUE(failure);
    EXPECT_EQ(describe_failure(*failure), "正在检查账户与配置失败：操作已取消");
    EXPECT_FALSE(failure->steam_stopped);
    // Only the first stage is reported before the cancel ends the run.
    EXPECT_EQ(stages(run.events), std::vector<ProgressStage>{ProgressStage::Checking});
    // The tail's clean-up finds no journal and does nothing.
    EXPECT_EQ(run.calls, (std::vector<Call>{Call::AcquireLock, Call::CleanRecovery}));
    // The lock is released even though the cancel ended the run at once.
    EXPECT_TRUE(fixture.lock_is_free());
    expect_untouched(fixture);
}

TEST(Cancel, IsSeenAfterTheStopAndAfterTheJournalButNeverFromTheCommitOn) {
    // The clean run gives the positions of StopSteam, PrepareRecovery and CommitPendingVdf in the
    // call list.
    std::vector<Call> clean_calls;
    {
        TransactionFixture clean;
        clean_calls = run_scripted(clean, the_switch().operation).calls;
    }
    struct Case {
        const char* why;
        // set_after is the position of the call after which the flag is set; completes tells
        // whether the operation must still succeed.
        std::size_t set_after;
        bool completes;
    };
    // A flag set once the commit has started is ignored: the operation completes and writes the
    // new file.
    const Case cases[] = {
        {"set while Steam is being stopped", nth_call(clean_calls, Call::StopSteam), false},
        {"set while the journal is written", nth_call(clean_calls, Call::PrepareRecovery), false},
        {"set during the commit", nth_call(clean_calls, Call::CommitPendingVdf), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TransactionFixture fixture;
        CancelFlag flag{false};
        const Recorded run = run_scripted(
            fixture, the_switch().operation,
            [&](ScriptedServices& s) { s.after(c.set_after, [&] { flag = true; }); }, &flag);
        EXPECT_TRUE(fixture.lock_is_free());
        if (c.completes) {
            EXPECT_TRUE(run.outcome.is<OperationOutcome::Completed>());
            EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(the_switch().new_vdf));
            continue;
        }
        const OperationFailure* failure = failure_of(run.outcome);
        ASSERT_TRUE(failure);
        // Both failing cases expect the same text, whichever of the two calls the flag followed.
        EXPECT_EQ(describe_failure(*failure), "正在结束 Steam失败：操作已取消\n配置未提交；Steam 可能已停止。");
        // Only the clean-up runs once the flag is seen. The journal written in the second case is
        // therefore removed, and nothing is committed.
        EXPECT_EQ(calls_after(run.calls, c.set_after), std::vector<Call>{Call::CleanRecovery});
        expect_untouched(fixture);
    }
}

TEST(UnexpectedFailure, AtAnyCallReleasesTheLockAndLeavesARecoverableJournal) {
    std::vector<Call> clean_calls;
    {
        TransactionFixture clean;
        clean_calls = run_scripted(clean, the_switch().operation).calls;
    }
    // Position of PrepareRecovery: a throw after it leaves a journal behind, while a throw at or
    // before it leaves nothing.
    const std::size_t journal_written = nth_call(clean_calls, Call::PrepareRecovery);
    // Starts at 1, so the first call is never made to throw.
    for (std::size_t index = 1; index < clean_calls.size(); ++index) {
        SCOPED_TRACE("throws at call " + std::to_string(index) + ": " + std::string(call_name(clean_calls[index])));
        TransactionFixture fixture;
        // The exception escapes run_scripted, so there is no outcome to inspect, only the state
        // left behind.
        EXPECT_THROW(run_scripted(fixture, the_switch().operation, [&](ScriptedServices& s) { s.throw_at(index); }),
                     std::runtime_error);
        // The lock must be free even though the exception escaped.
        EXPECT_TRUE(fixture.lock_is_free());
        if (index > journal_written) {
            // The journal must hold what is needed to put back the sample file and the original
            // registry values.
            expect_recoverable(fixture, SAMPLE_VDF, true);
        } else {
            expect_untouched(fixture);
        }
    }
}

TEST(FailureTail, AJournalThatCannotBeRemovedStaysAndIsNamed) {
    std::size_t check = 0;
    {
        TransactionFixture clean;
        // Position of the second SnapshotRegistry call, the registry check that follows the
        // journal.
        check = nth_call(run_scripted(clean, the_switch().operation).calls, Call::SnapshotRegistry, 2);
    }
    TransactionFixture fixture;
    // The registry check after the journal fails, and so does the clean-up that follows it.
    const Recorded run = run_scripted(fixture, the_switch().operation, [&](ScriptedServices& s) {
        // Two failures are scripted: one at the check and one at the call right after it.
        s.fail_at(check);
        s.fail_at(check + 1);
    });
    // Confirms that the second scripted failure lands on the clean-up and not on some other call.
    ASSERT_EQ(run.calls.at(check + 1), Call::CleanRecovery);
    const OperationFailure* failure = failure_of(run.outcome);
    ASSERT_TRUE(failure);
    // The only rollback text is the clean-up's, carrying that call's injected message.
    EXPECT_EQ(rollback_texts(*failure),
              std::vector<std::string>{"清理恢复材料失败：" + ScriptedServices::injected_text(check + 1)});
    // With the clean-up failed, the journal stays on disk and the failure points at it.
    ASSERT_TRUE(failure->recovery_path);
    EXPECT_TRUE(std::filesystem::exists(*failure->recovery_path));
    const std::string text = describe_failure(*failure);
    EXPECT_NE(text.find("\n恢复未完成：清理恢复材料失败："), std::string::npos) << text;
    // The last line of the description is the journal's path, converted to UTF-8.
    EXPECT_TRUE(text.ends_with("\n恢复材料：" + win::to_utf8_lossy(failure->recovery_path->native()))) << text;
    // The check failed before anything was written, so the file and registry are as they started.
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));
    EXPECT_TRUE(fixture.lock_is_free());
}

// Swaps the trailing "recovery.json" for "original.vdf", so ".velmora-12-345-0.recovery.json"
// becomes ".velmora-12-345-0.original.vdf". The path must end with that suffix.
std::filesystem::path backup_beside(const std::filesystem::path& recovery_json) {
    std::wstring backup = recovery_json.native();
    backup.replace(backup.size() - std::wstring_view(L"recovery.json").size(), std::wstring::npos, L"original.vdf");
    return backup;
}

TEST(Commit, AnUnverifiedBackupKeepsItsJournalEvenWhenTheEditChangedNothing) {
    // A second switch to bob within the same second finds every value in place: the new text is the old one.
    // Another program writes the file just before the commit, so the backup holds its text, not ours.
    const OperationCase& op = the_switch();
    // The clean run starts from the same text as the run below, so the commit's position matches
    // that run.
    std::size_t commit = 0;
    {
        TransactionFixture clean;
        clean.write_vdf(op.new_vdf);
        commit = nth_call(run_scripted(clean, op.operation).calls, Call::CommitPendingVdf);
    }
    TransactionFixture fixture;
    fixture.write_vdf(op.new_vdf);
    const Recorded run = run_scripted(fixture, op.operation, [&](ScriptedServices& s) {
        // Runs before the commit call only, after the plan was made from the new text.
        s.before(commit, [&] { fixture.write_vdf(changed_vdf()); });
    });
    const OperationFailure* failure = failure_of(run.outcome);
    ASSERT_TRUE(failure);
    // The whole message is compared; the run stops on the mismatch instead of committing.
    EXPECT_EQ(failure->message, "备份与原始快照不一致，停止操作并保留材料");
    EXPECT_EQ(rollback_texts(*failure),
              std::vector<std::string>{"恢复 VDF 失败：原始备份状态不确定，禁止自动覆盖，请核对恢复材料"});
    ASSERT_TRUE(failure->recovery_path);
    EXPECT_TRUE(std::filesystem::exists(*failure->recovery_path));
    // The backup sits beside the journal under the same stem; it is read whole, in binary.
    std::ifstream backup(backup_beside(*failure->recovery_path), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), changed_vdf())
        << "the other program's text stays beside its journal";
}

TEST(Commit, AReplacementThatMovedTheOriginalAwayAndFailedLeavesItInTheBackup) {
    const OperationCase& op = the_switch();
    // The commit's position in a clean run that starts from the sample file.
    std::size_t commit = 0;
    {
        TransactionFixture clean;
        commit = nth_call(run_scripted(clean, op.operation).calls, Call::CommitPendingVdf);
    }
    TransactionFixture fixture;
    const Recorded run = run_scripted(fixture, op.operation, [&](ScriptedServices& s) {
        // What ReplaceFileW leaves when it cannot move the replacement in.
        s.before(commit, [&] {
            // Moves the live file onto the backup path, so loginusers.vdf is gone and the backup
            // holds the sample text.
            std::filesystem::rename(fixture.vdf_path(), fixture.context().materials->original_vdf);
        });
        // The same call then fails, as a replacement that could not finish.
        s.fail_at(commit);
    });
    const OperationFailure* failure = failure_of(run.outcome);
    ASSERT_TRUE(failure);
    // The failure is reported in the saving stage.
    EXPECT_EQ(failure->stage, ProgressStage::SavingConfig);
    const std::vector<std::string> texts = rollback_texts(*failure);
    // One rollback text, of which only the fixed start is compared.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts.front().starts_with("VDF 状态不确定，请核对备份：文件操作失败：")) << texts.front();
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));
    ASSERT_TRUE(failure->recovery_path);
    std::ifstream backup(backup_beside(*failure->recovery_path), std::ios::binary);
    // The sample bytes are found in the backup beside the journal, where the rename put them.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(backup), {}), SAMPLE_VDF);
}

TEST(LaunchOnly, ARollbackDeletesTheAutoLoginUserItCreated) {
    // The last entry of operation_cases(), used here as the launch-only operation.
    const OperationCase launch = operation_cases().back();
    std::size_t launch_call = 0;
    {
        TransactionFixture clean;
        // Position of LaunchSteam in a clean run; this is the call made to fail.
        launch_call = nth_call(run_scripted(clean, launch.operation).calls, Call::LaunchSteam);
    }
    TransactionFixture fixture;
    // AutoLoginUser is absent and RememberPassword is 0, so the run has to create the first value.
    const win::RegistrySnapshot before{std::nullopt, reg_dword(0)};
    fixture.set_registry(before);
    const Recorded run =
        run_scripted(fixture, launch.operation, [&](ScriptedServices& s) { s.fail_at(launch_call); });
    const OperationFailure* failure = failure_of(run.outcome);
    ASSERT_TRUE(failure);
    // The rollback succeeds; the description is printed if it did not.
    EXPECT_TRUE(failure->rollback.is<RollbackStatus::Restored>()) << describe_failure(*failure);
    EXPECT_TRUE(describe_failure(*failure).starts_with("正在启动 Steam失败：")) << describe_failure(*failure);
    // The registry matches the starting snapshot, so the AutoLoginUser value the run created is
    // gone again.
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), before)) << snapshot_text(fixture.registry());
}

}  // namespace
}  // namespace velmora::test
