/*
 * Binds each virtual call of OperationServices to the free function of the same name in
 * velmora::win, so a transaction run with PlatformOperationServices reaches the real lock, Steam
 * processes, registry and journal. The only state the members use is the stop calls given at
 * construction. The journal calls leave the clock and the file swap at their defaults,
 * GetSystemTimePreciseAsFileTime and ReplaceFileW.
 */
#include "platform/windows/operation_services.h"

#include "platform/windows/recovery_journal.h"
#include "platform/windows/steam_launch.h"
#include "platform/windows/vdf_file.h"

namespace velmora::win {

// The win:: qualification is needed: unqualified, the name would find this member, which would
// then call itself without end.
Result<OperationLock> PlatformOperationServices::acquire_operation_lock(const std::filesystem::path& steam_exe) {
    return win::acquire_operation_lock(steam_exe);
}

Status PlatformOperationServices::check_preconditions(const OperationContext& context, bool changes_vdf) {
    return win::check_preconditions(context, changes_vdf);
}

Result<std::vector<std::uint8_t>> PlatformOperationServices::read_vdf_file(const std::filesystem::path& path) {
    return win::read_vdf_file(path);
}

// The only forward that adds an argument: the stop calls stored at construction, `{}` by default.
Status PlatformOperationServices::stop_steam(const OperationContext& context, const CancelFlag& cancel) {
    return win::stop_steam(context, cancel, stop_calls_);
}

Status PlatformOperationServices::ensure_steam_not_running(const OperationContext& context) {
    return win::ensure_steam_not_running(context);
}

Result<RegistrySnapshot> PlatformOperationServices::snapshot_steam_registry(const OperationContext& context) {
    return win::snapshot_steam_registry(context);
}

Status PlatformOperationServices::write_steam_login_value(const OperationContext& context, SteamLoginValue which,
                                                          const std::optional<RegistryValue>& value) {
    return win::write_steam_login_value(context, which, value);
}

Status PlatformOperationServices::launch_steam(const OperationContext& context,
                                               const std::vector<std::wstring>& arguments) {
    return win::launch_steam(context, arguments);
}

// The context is taken by non-const reference because the journal functions store materials in it,
// register files in written_files, clear backup_trusted and reset the materials.
Status PlatformOperationServices::prepare_recovery_materials(OperationContext& context, const RecoveryRecord& record,
                                                             std::optional<std::string_view> new_text) {
    return win::prepare_recovery_materials(context, record, new_text);
}

Status PlatformOperationServices::commit_pending_vdf(OperationContext& context) {
    return win::commit_pending_vdf(context);
}

Status PlatformOperationServices::restore_vdf(OperationContext& context, std::span<const std::uint8_t> old_bytes) {
    return win::restore_vdf(context, old_bytes);
}

Status PlatformOperationServices::clean_recovery_materials(OperationContext& context) {
    return win::clean_recovery_materials(context);
}

}  // namespace velmora::win
