#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.h"
#include "platform/windows/cancel_flag.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/operation_lock.h"
#include "platform/windows/recovery_record.h"
#include "platform/windows/registry.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/steam_processes.h"

namespace velmora::win {

// Every call through which a transaction reaches Steam, the registry and the journal. The transaction
// gets them from here and nowhere else, so that a test can fail any one call, or change the system
// between two of them, and watch the transaction cope.
class OperationServices {
public:
    virtual ~OperationServices() = default;

    [[nodiscard]] virtual Result<OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe) = 0;
    [[nodiscard]] virtual Status check_preconditions(const OperationContext& context, bool changes_vdf) = 0;
    [[nodiscard]] virtual Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) = 0;
    [[nodiscard]] virtual Status stop_steam(const OperationContext& context, const CancelFlag& cancel) = 0;
    [[nodiscard]] virtual Status ensure_steam_not_running(const OperationContext& context) = 0;
    [[nodiscard]] virtual Result<RegistrySnapshot> snapshot_steam_registry(const OperationContext& context) = 0;
    [[nodiscard]] virtual Status write_steam_login_value(const OperationContext& context, SteamLoginValue which,
                                                         const std::optional<RegistryValue>& value) = 0;
    [[nodiscard]] virtual Status launch_steam(const OperationContext& context,
                                              const std::vector<std::wstring>& arguments) = 0;
    [[nodiscard]] virtual Status prepare_recovery_materials(OperationContext& context, const RecoveryRecord& record,
                                                            std::optional<std::string_view> new_text) = 0;
    [[nodiscard]] virtual Status commit_pending_vdf(OperationContext& context) = 0;
    [[nodiscard]] virtual Status restore_vdf(OperationContext& context, std::span<const std::uint8_t> old_bytes) = 0;
    [[nodiscard]] virtual Status clean_recovery_materials(OperationContext& context) = 0;
};

// The real services of this platform. `stop_calls` are the system calls of stopping Steam, for a test
// that needs a Steam that is slow to end.
class PlatformOperationServices final : public OperationServices {
public:
    explicit PlatformOperationServices(SteamStopCalls stop_calls = {}) : stop_calls_(stop_calls) {}

    Result<OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe) override;
    Status check_preconditions(const OperationContext& context, bool changes_vdf) override;
    Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) override;
    Status stop_steam(const OperationContext& context, const CancelFlag& cancel) override;
    Status ensure_steam_not_running(const OperationContext& context) override;
    Result<RegistrySnapshot> snapshot_steam_registry(const OperationContext& context) override;
    Status write_steam_login_value(const OperationContext& context, SteamLoginValue which,
                                   const std::optional<RegistryValue>& value) override;
    Status launch_steam(const OperationContext& context, const std::vector<std::wstring>& arguments) override;
    Status prepare_recovery_materials(OperationContext& context, const RecoveryRecord& record,
                                      std::optional<std::string_view> new_text) override;
    Status commit_pending_vdf(OperationContext& context) override;
    Status restore_vdf(OperationContext& context, std::span<const std::uint8_t> old_bytes) override;
    Status clean_recovery_materials(OperationContext& context) override;

private:
    SteamStopCalls stop_calls_;
};

}  // namespace velmora::win
