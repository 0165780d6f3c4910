/*
 * Turns Windows error codes into error values whose text is the system's description followed by
 * the number. describe asks the formatter for the message, looking codes with the NT facility bit
 * up in ntdll. It trims trailing blanks and converts strictly to UTF-8, falling back to a text
 * naming the code when formatting or conversion fails. The wrap_ functions return success for a
 * zero status or a non-negative HRESULT.
 */
#include "platform/windows/win32_error.h"

#include "platform/windows/text_conversion.h"

namespace velmora::win {
namespace {

constexpr DWORD FACILITY_NT_BIT_FLAG = 0x10000000;

std::string describe(std::int32_t code, FormatMessageFn format) {
    wchar_t buffer[2048];
    DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD id = static_cast<DWORD>(code);
    HMODULE source = nullptr;
    // Codes with this bit are looked up in ntdll's table with the bit cleared; when ntdll's handle
    // is not found, the full code goes to the system table instead.
    if ((id & FACILITY_NT_BIT_FLAG) != 0) {
        // NTSTATUS texts live in ntdll, not in the system message table.
        source = ::GetModuleHandleW(L"NTDLL.DLL");
        if (source != nullptr) {
            flags |= FORMAT_MESSAGE_FROM_HMODULE;
            id &= ~FACILITY_NT_BIT_FLAG;
        }
    }
    DWORD length = format(flags, source, id, 0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
    if (length == 0) {
        const DWORD format_error = ::GetLastError();
        return "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " +
               std::to_string(format_error) + ")";
    }
    // Cuts blanks from the end until the first other character, so a message ending in CR LF loses
    // both; the length is trimmed, no terminator is written.
    while (length > 0) {
        const wchar_t last = buffer[length - 1];
        if (last != L'\t' && last != L'\n' && last != L'\f' && last != L'\r' && last != L' ') break;
        --length;
    }
    auto text = to_utf8_strict(std::wstring_view(buffer, length));
    if (!text) return "OS Error " + std::to_string(code) + " (FormatMessageW() returned invalid UTF-16)";
    return std::move(*text);
}

}  // namespace

std::string system_error_text(std::int32_t code, FormatMessageFn format) {
    return describe(code, format) + " (os error " + std::to_string(code) + ")";
}

AppError platform_error_from_code(std::string_view context, std::int32_t code) {
    return platform_error(std::string(context) + "：" + system_error_text(code));
}

Status wrap_win32_status(std::uint32_t status, std::string_view context) {
    if (status == 0) return {};
    return fail(platform_error_from_code(context, static_cast<std::int32_t>(status)));
}

Status wrap_hresult(HRESULT hr, std::string_view context) {
    if (hr >= 0) return {};
    return fail(platform_error_from_code(context, static_cast<std::int32_t>(hr)));
}

AppError wrap_last_error(std::string_view context) {
    const DWORD code = ::GetLastError();
    return platform_error_from_code(context, static_cast<std::int32_t>(code));
}

AppError io_error_from_code(std::int32_t code) { return io_error(system_error_text(code)); }

AppError last_io_error() { return io_error_from_code(static_cast<std::int32_t>(::GetLastError())); }

}  // namespace velmora::win
