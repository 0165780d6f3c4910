#include "platform/windows/own_executable.h"

#include <windows.h>

#include <string>

#include "platform/windows/win32_error.h"

namespace velmora::win {

Result<std::filesystem::path> own_executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return fail(last_io_error());
        // A path that does not fit is cut and reported with the buffer's full length.
        if (length < path.size() && ::GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            path.resize(length);
            return std::filesystem::path(std::move(path));
        }
        if (path.size() >= 32'768) return fail(io_error_from_code(ERROR_INSUFFICIENT_BUFFER));
        path.resize(path.size() * 2);
    }
}

}  // namespace velmora::win
