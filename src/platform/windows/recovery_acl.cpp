/*
 * Restricts a journal file to SYSTEM and the process's own user. The user SID is turned into its
 * string form, spliced into RECOVERY_ACL_SDDL, parsed into a security descriptor and set on the
 * file as a protected DACL. Each step returns its failure before the file's security is touched.
 */
#include "platform/windows/recovery_acl.h"

#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

#include "platform/windows/process_sid.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

// The parameter is non-const because ConvertSidToStringSidW takes a non-const PSID; the converted
// text is held by UniqueLocal and copied out before that holder goes out of scope.
Result<std::wstring> string_sid(std::vector<std::uint8_t>& sid) {
    UniqueLocal text;
    if (!::ConvertSidToStringSidW(sid.data(), reinterpret_cast<LPWSTR*>(text.put())))
        return fail(wrap_last_error("转换恢复文件访问身份失败"));
    return std::wstring(static_cast<const wchar_t*>(text.get()));
}

std::wstring recovery_sddl(std::wstring_view sid) {
    const std::string_view pattern = RECOVERY_ACL_SDDL;
    const std::size_t hole = pattern.find("{}");
    // The SID is put where the first "{}" stands, between the text before and after it: with SID
    // text S-1-5-18 the result is D:P(A;;FA;;;SY)(A;;FA;;;S-1-5-18).
    return to_wide(pattern.substr(0, hole)) + std::wstring(sid) + to_wide(pattern.substr(hole + 2));
}

}  // namespace

Status protect_recovery_file(const std::filesystem::path& path) {
    VELMORA_TRY_ASSIGN(auto sid, query_process_sid(::GetCurrentProcess()));
    VELMORA_TRY_ASSIGN(const std::wstring sid_text, string_sid(sid));
    const std::wstring sddl = recovery_sddl(sid_text);

    UniqueLocal descriptor;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            sddl.c_str(), SDDL_REVISION_1, reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.put()), nullptr))
        return fail(wrap_last_error("创建恢复文件访问限制失败"));
    // PROTECTED_DACL_SECURITY_INFORMATION cuts the inheritance from the directory.
    if (!::SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            descriptor.get()))
        return fail(wrap_last_error("设置恢复文件访问限制失败"));
    return {};
}

}  // namespace velmora::win
