#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "domain/result.h"
#include "platform/windows/unique_handle.h"

namespace velmora::win {

// `Local\` puts the mutex in the current Windows session's namespace.
inline constexpr std::string_view OPERATION_LOCK_PREFIX = "Local\\Velmora.";

// Proof that this thread holds the named mutex of this user and Steam installation. Dropping it
// releases the mutex, which only the acquiring thread can do.
class OperationLock {
public:
    OperationLock(OperationLock&&) noexcept = default;
    OperationLock& operator=(OperationLock&&) = delete;
    ~OperationLock();

private:
    friend Result<OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe);
    explicit OperationLock(UniqueHandleNull mutex) : handle(std::move(mutex)) {}

    UniqueHandleNull handle;
};

// "Local\Velmora.<SHA-256 of the SID bytes>.<SHA-256 of the lower-cased steam.exe path as UTF-8>".
[[nodiscard]] Result<std::wstring> operation_lock_name(std::span<const std::uint8_t> user_sid,
                                                       const std::filesystem::path& steam_exe);

// Tried without waiting: `Invalid` when another holder has it. An abandoned mutex counts as acquired.
[[nodiscard]] Result<OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe);

}  // namespace velmora::win
