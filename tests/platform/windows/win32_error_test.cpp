/*
 * Tests how Win32 codes and HRESULTs become AppError::Platform messages: the context text, a
 * full-width colon, the system's description with its trailing whitespace cut, then " (os error
 * N)". system_error_text takes the formatting function as a parameter. That lets the functions
 * below make FormatMessageW fail, return unpaired UTF-16, or pad its text. The last test checks
 * strict and lossy UTF-16 to UTF-8 conversion.
 */
#include "platform/windows/win32_error.h"

#include <gtest/gtest.h>

#include "platform/windows/text_conversion.h"

namespace velmora::win {
namespace {

TEST(Win32Error, RealErrorCarriesSystemDescriptionAndNumber) {
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    // wrap_last_error reads the code set just above, so no other API call may come between the
    // two.
    const auto error = wrap_last_error("打开当前用户注册表失败");
    const auto* platform = error.as<AppError::Platform>();
    ASSERT_NE(platform, nullptr);
    const std::string prefix = "打开当前用户注册表失败：";
    // rfind from position 0 can only match at the very start, so this checks that the message
    // begins with the prefix.
    ASSERT_EQ(platform->message.rfind(prefix, 0), 0u) << platform->message;
    const std::string suffix = " (os error 2)";
    // The comparison is strictly greater, so the system's description must add at least one
    // character between the prefix and the suffix.
    ASSERT_GT(platform->message.size(), prefix.size() + suffix.size());
    EXPECT_EQ(platform->message.substr(platform->message.size() - suffix.size()), suffix);
    // Trailing line breaks of the system's message are cut.
    const char before_suffix = platform->message[platform->message.size() - suffix.size() - 1];
    EXPECT_NE(before_suffix, '\n');
    EXPECT_NE(before_suffix, '\r');
    EXPECT_NE(before_suffix, ' ');
}

TEST(Win32Error, StatusAndHresultWrappers) {
    // Both are successes and give no error: status 0, and S_FALSE, which is a success HRESULT even
    // though it is not zero.
    EXPECT_TRUE(wrap_win32_status(0, "x"));
    EXPECT_TRUE(wrap_hresult(S_FALSE, "x"));
    const auto status = wrap_win32_status(ERROR_ACCESS_DENIED, "更新注册表值失败");
    ASSERT_FALSE(status);
    EXPECT_NE(to_text(status.error()).find(" (os error 5)"), std::string::npos);
    const auto hr = wrap_hresult(E_FAIL, "保存快捷方式失败");
    ASSERT_FALSE(hr);
    // An HRESULT shows as a negative number.
    EXPECT_NE(to_text(hr.error()).find(" (os error -2147467259)"), std::string::npos);
}

// Has FormatMessageW's signature; it fails with ERROR_MR_MID_NOT_FOUND, and that code's number,
// 317, appears in the expected fallback text.
DWORD WINAPI failing_format(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*) {
    ::SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
// Writes 'a' followed by the lone high surrogate 0xD800 with nothing to pair it, so the strict
// conversion to UTF-8 must fail.
DWORD WINAPI unpaired_format(DWORD, LPCVOID, DWORD, DWORD, LPWSTR buffer, DWORD, va_list*) {
    buffer[0] = L'a';
    buffer[1] = static_cast<wchar_t>(0xD800);
    return 2;
}
DWORD WINAPI padded_format(DWORD, LPCVOID, DWORD, DWORD, LPWSTR buffer, DWORD, va_list*) {
    // The returned count leaves out the terminating null, as FormatMessageW's count does; the tab,
    // space, CR, LF and form feed must all be trimmed.
    const wchar_t text[] = L"Denied.\t \r\n\f";
    std::copy(std::begin(text), std::end(text), buffer);
    return static_cast<DWORD>(std::size(text) - 1);
}

TEST(Win32Error, DescriptionWhenFormatMessageMisbehaves) {
    // Every fallback text still ends with the real code, 5, so the number survives even when no
    // description does.
    EXPECT_EQ(system_error_text(5, failing_format),
              "OS Error 5 (FormatMessageW() returned error 317) (os error 5)");
    EXPECT_EQ(system_error_text(5, unpaired_format),
              "OS Error 5 (FormatMessageW() returned invalid UTF-16) (os error 5)");
    EXPECT_EQ(system_error_text(5, padded_format), "Denied. (os error 5)");
}

TEST(TextConversion, RoundTripAndSurrogates) {
    const std::string text = "Steam 账户 \xF0\x9F\x98\x80";
    EXPECT_EQ(to_utf8_strict(to_wide(text)).value(), text);
    // 0xDC00 is a low surrogate with no high one before it; strict conversion refuses it, and
    // lossy conversion puts U+FFFD (EF BF BD in UTF-8) in its place.
    const std::wstring unpaired{L'a', static_cast<wchar_t>(0xDC00), L'b'};
    EXPECT_FALSE(to_utf8_strict(unpaired).has_value());
    EXPECT_EQ(to_utf8_lossy(unpaired), "a\xEF\xBF\xBD" "b");
}

}  // namespace
}  // namespace velmora::win
