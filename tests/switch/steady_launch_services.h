/*
 * Forwards every OperationServices call unchanged to the wrapped services except launch_steam,
 * which runs the real launch through launch_steadily with the Steam executable's path. Because any
 * retry happens inside that one call, a ScriptedServices layered on top, as the transaction driver
 * does, still counts the launch as a single call, so its positions stay the same.
 */
#pragma once

#include "fixtures/steady_start.h"
#include "platform/windows/operation_services.h"

namespace velmora::test {

// The real services, but a start of Steam that the test machine could not make (see steady_start.h) is
// made again inside the one launch call, so that a transaction sees the machine, not its momentary want of
// processes. Any other failure of the start reaches the transaction unchanged.
class SteadyLaunchServices final : public win::OperationServices {
public:
    // Keeps only a reference, so the wrapped services must outlive this object.
    explicit SteadyLaunchServices(win::OperationServices& real) : real_(real) {}

    Result<win::OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe) override {
        return real_.acquire_operation_lock(steam_exe);
    }
    Status check_preconditions(const win::OperationContext& context, bool changes_vdf) override {
        return real_.check_preconditions(context, changes_vdf);
    }
    Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) override {
        return real_.read_vdf_file(path);
    }
    Status stop_steam(const win::OperationContext& context, const CancelFlag& cancel) override {
        return real_.stop_steam(context, cancel);
    }
    Status ensure_steam_not_running(const win::OperationContext& context) override {
        return real_.ensure_steam_not_running(context);
    }
    Result<win::RegistrySnapshot> snapshot_steam_registry(const win::OperationContext& context) override {
        return real_.snapshot_steam_registry(context);
    }
    Status write_steam_login_value(const win::OperationContext& context, win::SteamLoginValue which,
                                   const std::optional<win::RegistryValue>& value) override {
        return real_.write_steam_login_value(context, which, value);
    }
    Status launch_steam(const win::OperationContext& context, const std::vector<std::wstring>& arguments) override {
        // The lambda captures context and arguments by reference, so each attempt that
        // launch_steadily makes reuses the same arguments, and launch_steadily decides which
        // outcomes are retried.
        return launch_steadily(context.paths.steam_exe.native(),
                               [&] { return real_.launch_steam(context, arguments); });
    }
    Status prepare_recovery_materials(win::OperationContext& context, const win::RecoveryRecord& record,
                                      std::optional<std::string_view> new_text) override {
        return real_.prepare_recovery_materials(context, record, new_text);
    }
    Status commit_pending_vdf(win::OperationContext& context) override { return real_.commit_pending_vdf(context); }
    Status restore_vdf(win::OperationContext& context, std::span<const std::uint8_t> old_bytes) override {
        return real_.restore_vdf(context, old_bytes);
    }
    Status clean_recovery_materials(win::OperationContext& context) override {
        return real_.clean_recovery_materials(context);
    }

private:
    // Not owned.
    win::OperationServices& real_;
};

}  // namespace velmora::test
