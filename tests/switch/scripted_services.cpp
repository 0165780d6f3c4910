/*
 * Wraps the real OperationServices so that every call gets a position in a single running count
 * and can be failed, preceded or followed by a scripted action. Every override goes through step.
 * step logs the call, runs any before action, returns an injected error if the position is
 * scripted to fail, and otherwise calls the real service and runs any after action. calls()
 * filters the shared event log, which also holds reported stages, back to calls only. nth_call and
 * last_call then find positions in that list, so a test can take indices from a recorded run and
 * script a second run against them.
 */
#include "scripted_services.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::test {

// These names appear in the out_of_range messages of nth_call and last_call.
std::string_view call_name(Call call) {
    switch (call) {
        case Call::AcquireLock: return "acquire_operation_lock";
        case Call::CheckPreconditions: return "check_preconditions";
        case Call::ReadVdf: return "read_vdf_file";
        case Call::StopSteam: return "stop_steam";
        case Call::EnsureNotRunning: return "ensure_steam_not_running";
        case Call::SnapshotRegistry: return "snapshot_steam_registry";
        case Call::WriteAutoLoginUser: return "write AutoLoginUser";
        case Call::WriteRememberPassword: return "write RememberPassword";
        case Call::LaunchSteam: return "launch_steam";
        case Call::PrepareRecovery: return "prepare_recovery_materials";
        case Call::CommitPendingVdf: return "commit_pending_vdf";
        case Call::RestoreVdf: return "restore_vdf";
        case Call::CleanRecovery: return "clean_recovery_materials";
    }
    return "?";
}

// The text carries the index, so a test can tell that a failure it sees is the one it injected.
AppError ScriptedServices::injected_error(std::size_t index) { return platform_error(injected_text(index)); }

std::string ScriptedServices::injected_text(std::size_t index) {
    return "injected failure of call " + std::to_string(index);
}

void ScriptedServices::throw_at(std::size_t index) {
    // The throw lives in the before action, so the call is logged but never reaches the real
    // service. Because before_ is keyed by index, this replaces any earlier before action at the
    // same index.
    before(index, [index] { throw std::runtime_error("unexpected failure at call " + std::to_string(index)); });
}

std::vector<Call> ScriptedServices::calls() const {
    std::vector<Call> calls;
    for (const Event& event : events_) {
        if (const auto* call = std::get_if<Call>(&event)) calls.push_back(*call);
    }
    return calls;
}

template <class Real>
auto ScriptedServices::step(Call call, Real&& real) -> decltype(real()) {
    const std::size_t index = next_index_++;
    events_.emplace_back(call);
    if (const auto action = before_.find(index); action != before_.end()) action->second();
    // failures_ is searched linearly, so adding the same index twice has the same effect as adding
    // it once.
    if (std::ranges::find(failures_, index) != failures_.end()) return fail(injected_error(index));
    auto result = real();
    if (const auto action = after_.find(index); action != after_.end()) action->second();
    return result;
}

Result<win::OperationLock> ScriptedServices::acquire_operation_lock(const std::filesystem::path& steam_exe) {
    return step(Call::AcquireLock, [&] { return real_.acquire_operation_lock(steam_exe); });
}
Status ScriptedServices::check_preconditions(const win::OperationContext& context, bool changes_vdf) {
    return step(Call::CheckPreconditions, [&] { return real_.check_preconditions(context, changes_vdf); });
}
Result<std::vector<std::uint8_t>> ScriptedServices::read_vdf_file(const std::filesystem::path& path) {
    return step(Call::ReadVdf, [&] { return real_.read_vdf_file(path); });
}
Status ScriptedServices::stop_steam(const win::OperationContext& context, const CancelFlag& cancel) {
    return step(Call::StopSteam, [&] { return real_.stop_steam(context, cancel); });
}
Status ScriptedServices::ensure_steam_not_running(const win::OperationContext& context) {
    return step(Call::EnsureNotRunning, [&] { return real_.ensure_steam_not_running(context); });
}
Result<win::RegistrySnapshot> ScriptedServices::snapshot_steam_registry(const win::OperationContext& context) {
    return step(Call::SnapshotRegistry, [&] { return real_.snapshot_steam_registry(context); });
}
Status ScriptedServices::write_steam_login_value(const win::OperationContext& context, win::SteamLoginValue which,
                                                 const std::optional<win::RegistryValue>& value) {
    // Each registry value gets its own Call kind, so a script can target either write separately.
    const Call call =
        which == win::SteamLoginValue::AutoLoginUser ? Call::WriteAutoLoginUser : Call::WriteRememberPassword;
    return step(call, [&] { return real_.write_steam_login_value(context, which, value); });
}
Status ScriptedServices::launch_steam(const win::OperationContext& context, const std::vector<std::wstring>& arguments) {
    return step(Call::LaunchSteam, [&] { return real_.launch_steam(context, arguments); });
}
Status ScriptedServices::prepare_recovery_materials(win::OperationContext& context, const win::RecoveryRecord& record,
                                                    std::optional<std::string_view> new_text) {
    return step(Call::PrepareRecovery, [&] { return real_.prepare_recovery_materials(context, record, new_text); });
}
Status ScriptedServices::commit_pending_vdf(win::OperationContext& context) {
    return step(Call::CommitPendingVdf, [&] { return real_.commit_pending_vdf(context); });
}
Status ScriptedServices::restore_vdf(win::OperationContext& context, std::span<const std::uint8_t> old_bytes) {
    return step(Call::RestoreVdf, [&] { return real_.restore_vdf(context, old_bytes); });
}
Status ScriptedServices::clean_recovery_materials(win::OperationContext& context) {
    return step(Call::CleanRecovery, [&] { return real_.clean_recovery_materials(context); });
}

// Counts n down over the matches starting at from, so n = 1 is the first match. For example, calls
// [StopSteam, WriteAutoLoginUser, WriteAutoLoginUser] with kind WriteAutoLoginUser and n = 2 give
// 2. An n of 0 or less never reaches zero and so throws.
std::size_t nth_call(const std::vector<Call>& calls, Call kind, int n, std::size_t from) {
    for (std::size_t i = from; i < calls.size(); ++i) {
        if (calls[i] == kind && --n == 0) return i;
    }
    throw std::out_of_range("no such call: " + std::string(call_name(kind)));
}

std::size_t last_call(const std::vector<Call>& calls, Call kind) {
    // The test i-- > 0 lets the loop start at size() and stop cleanly on an empty list without the
    // unsigned index wrapping.
    for (std::size_t i = calls.size(); i-- > 0;) {
        if (calls[i] == kind) return i;
    }
    throw std::out_of_range("no such call: " + std::string(call_name(kind)));
}

}  // namespace velmora::test
