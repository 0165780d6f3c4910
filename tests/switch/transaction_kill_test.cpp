// A transaction killed dead after each call from the writing of its journal to its removal, on the main road
// and inside a rollback: what is left on disk must let a person recover by docs/recovery.md, and the next
// transaction must refuse until they have. Kills inside the calls: kill_at_any_instant_test.cpp.
#include <gtest/gtest.h>

#include "driver_process.h"
#include "recovery_guide.h"
#include "platform/windows/text_conversion.h"
#include "transaction_walk.h"

namespace velmora::test {
namespace {

// Runs the driver on the fixture and kills it once it has stopped right after call `stop_after`.
void kill_after(TransactionFixture& fixture, const OperationCase& op, std::size_t stop_after,
                std::optional<std::size_t> failing) {
    const std::wstring arguments = L"run \"" + fixture.steam().dir().native() + L"\" \"" +
                                   win::to_wide(fixture.context().steam_key) + L"\" " + win::to_wide(op.name) + L" " +
                                   std::to_wstring(stop_after) + L" " +
                                   (failing ? std::to_wstring(*failing) : std::wstring(L"-"));
    const win::UniqueHandleNull driver = start_driver_and_wait(arguments);
    ASSERT_TRUE(driver);
    kill_driver(driver);
}

void expect_recoverable_and_blocking(TransactionFixture& fixture, const OperationCase& op) {
    expect_recoverable(fixture, SAMPLE_VDF, op.changes_vdf());

    const auto vdf = fixture.vdf_text();
    const win::RegistrySnapshot registry = fixture.registry();
    const OperationOutcome next = fixture.run(op.operation);
    const OperationFailure* failure = failure_of(next);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->message.starts_with("发现未核对的恢复材料，请先按恢复说明处理：")) << failure->message;
    EXPECT_EQ(failure->stage, ProgressStage::Checking);
    EXPECT_EQ(fixture.vdf_text(), vdf) << "the refusal changes nothing";
    EXPECT_TRUE(win::snapshots_equal(fixture.registry(), registry));

    const std::string found = follow_recovery_guide(fixture, GuideChoice::KeepCompletedChange);
    const auto after_guide = fixture.vdf_text();
    const bool original = after_guide == SAMPLE_VDF && win::snapshots_equal(fixture.registry(), original_registry());
    const bool completed = after_guide == op.new_vdf && win::snapshots_equal(fixture.registry(), op.after);
    EXPECT_TRUE(original || completed) << found << ": the guide leads back to before or to the completed change";
    EXPECT_TRUE(fixture.journal_files().empty()) << found;
}

class KilledTransaction : public ::testing::TestWithParam<OperationCase> {};

TEST_P(KilledTransaction, LeavesWhatAPersonNeedsToRecover) {
    const OperationCase& op = GetParam();
    std::vector<Call> clean_calls;
    std::vector<Call> rollback_calls;
    {
        TransactionFixture clean;
        clean_calls = run_scripted(clean, op.operation).calls;
    }
    const std::size_t trigger = rollback_trigger(op, clean_calls);
    {
        TransactionFixture rolled_back;
        rollback_calls = run_scripted(rolled_back, op.operation, [&](ScriptedServices& s) { s.fail_at(trigger); }).calls;
    }

    struct Stop {
        std::size_t after;
        std::optional<std::size_t> failing;
        Call call;
    };
    std::vector<Stop> stops;
    // From the journal's creation up to its removal, which is the last call.
    for (std::size_t i = nth_call(clean_calls, Call::PrepareRecovery); i + 1 < clean_calls.size(); ++i) {
        stops.push_back({i, std::nullopt, clean_calls[i]});
    }
    for (std::size_t i = trigger + 1; i + 1 < rollback_calls.size(); ++i) stops.push_back({i, trigger, rollback_calls[i]});

    for (const Stop& stop : stops) {
        SCOPED_TRACE("killed after call " + std::to_string(stop.after) + ": " + std::string(call_name(stop.call)) +
                     (stop.failing ? " in a rollback" : ""));
        TransactionFixture fixture;
        kill_after(fixture, op, stop.after, stop.failing);
        if (::testing::Test::HasFatalFailure()) return;
        expect_recoverable_and_blocking(fixture, op);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledTransaction, ::testing::ValuesIn(operation_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
