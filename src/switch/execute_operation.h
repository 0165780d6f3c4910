#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/cancel_flag.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/operation_services.h"
#include "switch/operation.h"
#include "switch/operation_outcome.h"
#include "switch/progress_sink.h"

namespace velmora {

// Runs one operation as a transaction on Steam's login data: checks, stops Steam, journals, commits,
// verifies and starts Steam, rolling back what it changed when a step after the commit fails. Every
// failure is in the outcome; `now` is the time of a switch in Unix seconds.
[[nodiscard]] OperationOutcome execute_operation(win::OperationContext& context, Operation operation,
                                                 const std::vector<std::wstring>& launch_args, std::int64_t now,
                                                 const CancelFlag& cancel, ProgressSink& progress);

// The same transaction on the given services.
[[nodiscard]] OperationOutcome execute_operation(win::OperationServices& services, win::OperationContext& context,
                                                 Operation operation, const std::vector<std::wstring>& launch_args,
                                                 std::int64_t now, const CancelFlag& cancel,
                                                 ProgressSink& progress);

}  // namespace velmora
