/*
 * Reads the user SID from a process's access token, asking GetTokenInformation first for the size
 * and then for the data, and returns a copy of the SID's bytes.
 */
#include "platform/windows/process_sid.h"

#include <memory>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

// Upper bound on the size the first call may report, so no more than 64 KiB is ever allocated.
constexpr DWORD MAX_TOKEN_USER_BYTES = 65'536;

}  // namespace

Result<std::vector<std::uint8_t>> query_process_sid(HANDLE process) {
    UniqueHandleNull token;
    if (!::OpenProcessToken(process, TOKEN_QUERY, token.put())) return fail(wrap_last_error("查询进程身份失败"));

    // The size query always "fails" with ERROR_INSUFFICIENT_BUFFER; only the size matters.
    DWORD size = 0;
    (void)::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0 || size > MAX_TOKEN_USER_BYTES) return fail(wrap_last_error("查询身份缓冲区失败"));

    // TOKEN_USER holds pointers: the buffer must be 8-byte aligned.
    const std::size_t words = (size + 7) / 8;
    // Rounds up to whole 8-byte words: 44 bytes give 6 words, or 48 bytes, while the call is still
    // told the queried size.
    const auto buffer = std::make_unique<std::uint64_t[]>(words);
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.get(), size, &size))
        return fail(wrap_last_error("读取进程身份失败"));

    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.get())->User.Sid;
    if (!::IsValidSid(sid)) return fail(platform_error("进程身份 SID 无效"));
    const auto* first = static_cast<const std::uint8_t*>(sid);
    // The SID lies inside the buffer that is freed on return, so its GetLengthSid bytes are copied
    // out.
    return std::vector<std::uint8_t>(first, first + ::GetLengthSid(sid));
}

}  // namespace velmora::win
