#include "platform/windows/about_page.h"

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <string>

#include "platform/windows/text_conversion.h"

namespace velmora::win {

Status open_about_page(std::string_view url) {
    const HINSTANCE result =
        ::ShellExecuteW(nullptr, L"open", to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Not a real instance handle: a number above 32 for success, otherwise an SE_ERR_ code.
    const auto code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return {};
    return fail(platform_error("无法打开关于网页（系统错误 " + std::to_string(code) + "）"));
}

}  // namespace velmora::win
