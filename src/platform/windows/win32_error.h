#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "domain/result.h"

namespace velmora::win {

// The seam for FormatMessageW, so a test can make it fail.
using FormatMessageFn = DWORD(WINAPI*)(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*);

// "<description> (os error <n>)", the description from the system with trailing blanks cut.
[[nodiscard]] std::string system_error_text(std::int32_t code, FormatMessageFn format = ::FormatMessageW);

// `Platform` "<context>：<system text>".
[[nodiscard]] AppError platform_error_from_code(std::string_view context, std::int32_t code);

[[nodiscard]] Status wrap_win32_status(std::uint32_t status, std::string_view context);
[[nodiscard]] Status wrap_hresult(HRESULT hr, std::string_view context);
// Reads GetLastError at once: call it right after the call that failed.
[[nodiscard]] AppError wrap_last_error(std::string_view context);

// `Io` carrying the system text of a code, for file, directory, path and process-start failures.
[[nodiscard]] AppError io_error_from_code(std::int32_t code);
[[nodiscard]] AppError last_io_error();

}  // namespace velmora::win
