/*
 * Gives one holder at a time, per Windows user and Steam installation, the right to run a
 * transaction, through a named mutex. operation_lock_name hashes the process user's SID and the
 * lower-cased steam.exe path into the mutex name. acquire_operation_lock creates or opens that
 * mutex, tries once to own it, and wraps the handle in an OperationLock whose destructor gives
 * ownership back.
 */
#include "platform/windows/operation_lock.h"

#include "platform/windows/process_sid.h"
#include "platform/windows/sha256.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unicode_lowercase.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {

// The body runs before the handle member is destroyed, so ownership is released while the handle
// is still open; a lock with no handle skips the release.
OperationLock::~OperationLock() {
    if (handle) (void)::ReleaseMutex(handle.get());
}

Result<std::wstring> operation_lock_name(std::span<const std::uint8_t> user_sid,
                                         const std::filesystem::path& steam_exe) {
    VELMORA_TRY_ASSIGN(const std::string sid_digest, compute_sha256_hex(user_sid));
    // Lower-casing gives paths that differ only in letter case the same name.
    const std::string path_text = to_lower_unicode(to_utf8_lossy(steam_exe.native()));
    VELMORA_TRY_ASSIGN(const std::string path_digest, compute_sha256_hex(path_text));
    return to_wide(std::string(OPERATION_LOCK_PREFIX) + sid_digest + "." + path_digest);
}

Result<OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe) {
    VELMORA_TRY_ASSIGN(const auto sid, query_process_sid(::GetCurrentProcess()));
    VELMORA_TRY_ASSIGN(const std::wstring name, operation_lock_name(sid, steam_exe));

    // An existing mutex of this name is opened, which is what we want.
    const HANDLE created = ::CreateMutexW(nullptr, FALSE, name.c_str());
    if (created == nullptr || created == INVALID_HANDLE_VALUE) return fail(wrap_last_error("创建操作锁失败"));
    UniqueHandleNull mutex(created);

    // A zero timeout never blocks: a mutex owned elsewhere gives WAIT_TIMEOUT at once.
    switch (::WaitForSingleObject(mutex.get(), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        // Abandoned: a holder ended without releasing it; ownership passes to us all the same.
        return OperationLock(std::move(mutex));
    case WAIT_TIMEOUT:
        return fail(invalid_error("另一实例正在操作此 Steam，请稍后重试"));
    default:
        return fail(wrap_last_error("获取操作锁失败"));
    }
}

}  // namespace velmora::win
