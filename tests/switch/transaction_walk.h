#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/windows/registry.h"
#include "scripted_services.h"
#include "switch/operation.h"
#include "switch/operation_outcome.h"
#include "transaction_fixture.h"

namespace velmora::test {

// One of the three operations, with what it leaves behind when it succeeds on the fixture.
struct OperationCase {
    const char* name;
    Operation operation;
    std::string new_vdf;
    win::RegistrySnapshot after;

    [[nodiscard]] bool changes_vdf() const { return !operation.is<Operation::LaunchOnly>(); }
    [[nodiscard]] bool is_delete() const { return operation.is<Operation::Delete>(); }
};

// GoogleTest shows a case by its name.
inline void PrintTo(const OperationCase& op, std::ostream* out) { *out << op.name; }

// A switch to bob, a delete of carol, and a launch that asks for an account.
[[nodiscard]] std::vector<OperationCase> operation_cases();

// SAMPLE_VDF as another program might rewrite it: still valid, one byte longer.
[[nodiscard]] std::string changed_vdf();
// What the operation writes when it plans on `text`.
[[nodiscard]] std::string planned_text(const OperationCase& op, std::string_view text);

// The failure that starts the fullest rollback: the launch, or for a delete the final read-back of the file.
[[nodiscard]] std::size_t rollback_trigger(const OperationCase& op, const std::vector<Call>& clean_calls);

// What one scripted transaction did.
struct Recorded {
    OperationOutcome outcome;
    std::vector<Event> events;
    std::vector<Call> calls;
};

// Runs `operation` on the fixture with the real services, scripted by `script`.
Recorded run_scripted(TransactionFixture& fixture, const Operation& operation,
                      const std::function<void(ScriptedServices&)>& script = {}, const CancelFlag* cancel = nullptr);

// The stage last reported before the call at `call_index`.
[[nodiscard]] ProgressStage stage_before_call(const std::vector<Event>& events, std::size_t call_index);
// The index of the first call after the commit point, where stage 2 is reported.
[[nodiscard]] std::size_t first_call_after_commit_point(const std::vector<Event>& events);
[[nodiscard]] std::vector<ProgressStage> stages(const std::vector<Event>& events);

[[nodiscard]] const OperationFailure* failure_of(const OperationOutcome& outcome);
[[nodiscard]] std::vector<std::string> rollback_texts(const OperationFailure& failure);

}  // namespace velmora::test
