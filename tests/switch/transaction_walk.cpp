/*
 * Test helpers for the transaction tests. They build the three operation cases with the file text
 * and registry state each leaves on success, and work out what an operation would write on a given
 * text. They run one transaction through ScriptedServices, which wraps SteadyLaunchServices over
 * the real platform services. They then read the recorded event stream, where reported
 * ProgressStages and Calls are interleaved. The stream helpers count only Call events, so the
 * indexes they return line up with the separate `calls` vector of the same run.
 */
#include "transaction_walk.h"

#include "steady_launch_services.h"
#include "switch/execute_operation.h"
#include "switch/target_snapshot.h"
#include "vdf/delete_edit.h"
#include "vdf/login_users.h"
#include "vdf/switch_edit.h"

namespace velmora::test {

std::vector<OperationCase> operation_cases() {
    const VdfDocument sample = parse_login_users(SAMPLE_VDF).value();
    const std::vector<std::string> removed{std::string(CAROL)};
    return {
        {"Switch", {Operation::Switch{std::string(BOB), false}}, plan_switch_edit(sample, BOB, false, NOW)->new_text,
         build_target_snapshot("bob")},
        {"Delete", {Operation::Delete{removed}}, plan_delete_edit(sample, removed).value(), original_registry()},
        {"LaunchOnly", {Operation::LaunchOnly{}}, std::string(SAMPLE_VDF), build_target_snapshot("")},
    };
}

std::string changed_vdf() {
    std::string text(SAMPLE_VDF);
    // "\"Alice\"" is seven characters with its quotes, and the replacement is eight, so the text
    // grows by one byte. If SAMPLE_VDF lacked the quoted name, find would return npos and replace
    // would throw std::out_of_range.
    text.replace(text.find("\"Alice\""), 7, "\"Alicia\"");
    return text;
}

std::string planned_text(const OperationCase& op, std::string_view text) {
    const VdfDocument document = parse_login_users(text).value();
    if (const auto* target = op.operation.as<Operation::Switch>()) {
        // A switch is planned with the same NOW as operation_cases, so its text matches the Switch
        // case's new_vdf when planned on SAMPLE_VDF.
        return plan_switch_edit(document, target->steam_id64, target->offline, NOW).value().new_text;
    }
    if (const auto* removal = op.operation.as<Operation::Delete>()) {
        return plan_delete_edit(document, removal->steam_id64s).value();
    }
    // LaunchOnly writes nothing, so the planned text is the input unchanged.
    return std::string(text);
}

std::size_t rollback_trigger(const OperationCase& op, const std::vector<Call>& clean_calls) {
    // The index is taken from a clean run's calls, so it is valid for a scripted run of the same
    // operation that fails at that call.
    return op.is_delete() ? last_call(clean_calls, Call::ReadVdf) : last_call(clean_calls, Call::LaunchSteam);
}

Recorded run_scripted(TransactionFixture& fixture, const Operation& operation,
                      const std::function<void(ScriptedServices&)>& script, const CancelFlag* cancel) {
    win::PlatformOperationServices platform;
    SteadyLaunchServices real(platform);
    // The script configures the wrapper before the run starts, and the run's stage callback feeds
    // note_stage, so stages and calls land in one ordered event list.
    ScriptedServices services(real);
    if (script) script(services);
    OperationOutcome outcome =
        fixture.run(services, operation, [&](ProgressStage stage) { services.note_stage(stage); }, {}, cancel);
    return {std::move(outcome), services.events(), services.calls()};
}

ProgressStage stage_before_call(const std::vector<Event>& events, std::size_t call_index) {
    ProgressStage stage = ProgressStage::Checking;
    std::size_t calls = 0;
    for (const Event& event : events) {
        if (const auto* reported = std::get_if<ProgressStage>(&event)) {
            stage = *reported;
        } else if (calls++ == call_index) {
            break;
        }
    }
    return stage;
}

std::size_t first_call_after_commit_point(const std::vector<Event>& events) {
    std::size_t calls = 0;
    for (const Event& event : events) {
        if (std::holds_alternative<Call>(event)) {
            ++calls;
        } else if (std::get<ProgressStage>(event) == ProgressStage::SavingConfig) {
            return calls;
        }
    }
    return calls;
}

std::vector<ProgressStage> stages(const std::vector<Event>& events) {
    std::vector<ProgressStage> reported;
    for (const Event& event : events) {
        if (const auto* stage = std::get_if<ProgressStage>(&event)) reported.push_back(*stage);
    }
    return reported;
}

const OperationFailure* failure_of(const OperationOutcome& outcome) {
    const auto* failed = outcome.as<OperationOutcome::Failed>();
    // The pointer points into `outcome` and is valid only while that outcome lives.
    return failed ? &failed->failure : nullptr;
}

std::vector<std::string> rollback_texts(const OperationFailure& failure) {
    const auto* incomplete = failure.rollback.as<RollbackStatus::Incomplete>();
    // Any rollback status other than Incomplete yields an empty list.
    return incomplete ? incomplete->texts : std::vector<std::string>{};
}

}  // namespace velmora::test
