// A second program for the operation lock tests: takes the lock of the steam.exe path given, sets the
// named event given, and then waits until it is terminated, so that it dies holding the lock.
#include <windows.h>
#include <shellapi.h>

#include "platform/windows/operation_lock.h"
#include "platform/windows/unique_handle.h"

int main() {
    int argc = 0;
    velmora::win::UniqueLocal args(::CommandLineToArgvW(::GetCommandLineW(), &argc));
    if (!args || argc != 3) return 2;
    const auto* argv = static_cast<wchar_t**>(args.get());

    auto lock = velmora::win::acquire_operation_lock(argv[1]);
    if (!lock) return 1;
    const velmora::win::UniqueHandleNull held(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]));
    if (!held || !::SetEvent(held.get())) return 3;
    ::Sleep(INFINITE);
    return 0;
}
