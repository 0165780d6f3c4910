#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/windows/unique_handle.h"

namespace velmora::test {

// A name for an event of this test process that no other test uses.
[[nodiscard]] std::wstring unique_event_name();

// Starts the transaction driver (it lies beside the test program) with `arguments`; the process, or none
// when it did not start.
[[nodiscard]] win::UniqueHandleNull start_driver(std::wstring_view arguments);

// Starts the transaction driver (it lies beside the test program) with `arguments` and a named event of its
// own appended as the last one, and waits until the driver sets the event: it has reached its stop and
// waits to be killed. The process, or none when the driver did not start or ended before its stop.
[[nodiscard]] win::UniqueHandleNull start_driver_and_wait(std::wstring_view arguments);

// Ends the driver as a crash or a kill would, and waits until it is gone.
void kill_driver(const win::UniqueHandleNull& driver);

}  // namespace velmora::test
