// Every call of a transaction fails in turn, alone; the outcome, the stages, the lock and what is left on
// disk and in the registry must match the step that failed.
#include <gtest/gtest.h>

#include "transaction_walk.h"

namespace velmora::test {
namespace {

// Fails each call of a clean run in turn, once per operation case, and checks that the outcome
// matches the step that failed. A first run with no failures records the calls and events; the
// commit point and the stage in force before each call are both read from those events. Then, for
// every position, a new fixture fails just that call. A failure of the last call, the journal's
// removal, still completes with a warning. Any other failure reports the injected text and leaves
// the file, registry and config folder as they started. Failures before the commit point attempt
// no rollback; from that point on there is a restore and its extra stage.
class EveryCallFails : public ::testing::TestWithParam<OperationCase> {};

// Names the failing call in the trace, as "call 3: " followed by the call's name.
std::string trace(std::size_t index, Call call) {
    return "call " + std::to_string(index) + ": " + std::string(call_name(call));
}

// Checks the file and registry only; the test checks journal files separately.
void expect_untouched(const TransactionFixture& fixture) {
    EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(SAMPLE_VDF));
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry())) << snapshot_text(fixture.registry());
}

// Counts registry writes in [from, to), stopping at the end of calls. With from 5, to 9 and seven
// calls, only positions 5 and 6 are checked.
std::size_t writes_between(const std::vector<Call>& calls, std::size_t from, std::size_t to) {
    std::size_t writes = 0;
    for (std::size_t i = from; i < to && i < calls.size(); ++i) {
        if (calls[i] == Call::WriteAutoLoginUser || calls[i] == Call::WriteRememberPassword) ++writes;
    }
    return writes;
}

TEST_P(EveryCallFails, AndTheTransactionEndsAsItsStepRequires) {
    const OperationCase& op = GetParam();
    std::vector<Call> clean_calls;
    std::vector<Event> clean_events;
    {
        TransactionFixture fixture;
        const Recorded clean = run_scripted(fixture, op.operation);
        ASSERT_TRUE(clean.outcome.is<OperationOutcome::Completed>()) << describe_failure(*failure_of(clean.outcome));
        clean_calls = clean.calls;
        clean_events = clean.events;
    }
    // First position at or after the commit point; failures from there on must be rolled back.
    const std::size_t commit_point = first_call_after_commit_point(clean_events);
    ASSERT_LT(commit_point, clean_calls.size());

    for (std::size_t index = 0; index < clean_calls.size(); ++index) {
        SCOPED_TRACE(trace(index, clean_calls[index]));
        TransactionFixture fixture;
        const Recorded run = run_scripted(fixture, op.operation, [&](ScriptedServices& s) { s.fail_at(index); });
        EXPECT_TRUE(fixture.lock_is_free());

        // The last call is the journal's removal.
        if (index + 1 == clean_calls.size()) {
            // The journal's removal is the last step: the operation counts as done, with a warning.
            ASSERT_EQ(clean_calls[index], Call::CleanRecovery);
            const auto* completed = run.outcome.as<OperationOutcome::Completed>();
            ASSERT_TRUE(completed);
            EXPECT_EQ(completed->cleanup_warning, ScriptedServices::injected_text(index));
            EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(op.new_vdf));
            EXPECT_TRUE(win::snapshots_equal(fixture.registry(), op.after));
            expect_recoverable(fixture, SAMPLE_VDF, op.changes_vdf());
            continue;
        }

        const OperationFailure* failure = failure_of(run.outcome);
        ASSERT_TRUE(failure);
        // The stage the clean run was in when it reached this call.
        const ProgressStage stage = stage_before_call(clean_events, index);
        EXPECT_EQ(failure->message, ScriptedServices::injected_text(index));
        EXPECT_EQ(failure->stage, stage);
        // Steam is stopped in every stage past Checking.
        EXPECT_EQ(failure->steam_stopped, stage != ProgressStage::Checking);
        EXPECT_FALSE(failure->recovery_path);
        EXPECT_TRUE(fixture.journal_files().empty());
        expect_untouched(fixture);

        std::vector<ProgressStage> expected_stages;
        // Expected stages are the clean run's, up to the failing one. Stages come in ascending
        // order, so the first later stage ends the list.
        for (const ProgressStage reported : stages(clean_events)) {
            if (reported > stage) break;
            expected_stages.push_back(reported);
        }
        if (index < commit_point) {
            EXPECT_TRUE(failure->rollback.is<RollbackStatus::NotAttempted>());
        } else {
            EXPECT_TRUE(failure->rollback.is<RollbackStatus::Restored>()) << describe_failure(*failure);
            expected_stages.push_back(ProgressStage::Restoring);
            // Only the values this transaction wrote are written back.
            EXPECT_EQ(writes_between(run.calls, index + 1, run.calls.size()),
                      writes_between(clean_calls, commit_point, index));
        }
        EXPECT_EQ(stages(run.events), expected_stages);
        if (index == 0) {
            EXPECT_EQ(run.calls, std::vector<Call>{Call::AcquireLock}) << "a refused lock ends everything at once";
        }
    }
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Operations, EveryCallFails, ::testing::ValuesIn(operation_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
