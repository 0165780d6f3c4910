#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/windows/operation_services.h"
#include "switch/progress_stage.h"

namespace velmora::test {

// Each call a transaction makes through its services, by kind.
enum class Call {
    AcquireLock,
    CheckPreconditions,
    ReadVdf,
    StopSteam,
    EnsureNotRunning,
    SnapshotRegistry,
    WriteAutoLoginUser,
    WriteRememberPassword,
    LaunchSteam,
    PrepareRecovery,
    CommitPendingVdf,
    RestoreVdf,
    CleanRecovery,
};

[[nodiscard]] std::string_view call_name(Call call);

// What a transaction did, in order: a call through its services or a stage it reported.
using Event = std::variant<Call, ProgressStage>;

// The real services with a script: the call at a given position (counted from 0 over all calls) can
// fail without reaching the system, or something can happen just before it or right after it, as
// another program, a crash or a kill would make it happen.
class ScriptedServices final : public win::OperationServices {
public:
    explicit ScriptedServices(win::OperationServices& real) : real_(real) {}

    void fail_at(std::size_t index) { failures_.push_back(index); }
    void before(std::size_t index, std::function<void()> action) { before_[index] = std::move(action); }
    void after(std::size_t index, std::function<void()> action) { after_[index] = std::move(action); }
    // The call at `index` throws instead, as an unexpected failure that unwinds the worker would.
    void throw_at(std::size_t index);

    // The error an injected failure of the call at `index` carries.
    [[nodiscard]] static AppError injected_error(std::size_t index);
    [[nodiscard]] static std::string injected_text(std::size_t index);

    [[nodiscard]] const std::vector<Event>& events() const { return events_; }
    [[nodiscard]] std::vector<Call> calls() const;
    // Stages enter the same log as the calls, in the order they happen.
    void note_stage(ProgressStage stage) { events_.emplace_back(stage); }

    Result<win::OperationLock> acquire_operation_lock(const std::filesystem::path& steam_exe) override;
    Status check_preconditions(const win::OperationContext& context, bool changes_vdf) override;
    Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) override;
    Status stop_steam(const win::OperationContext& context, const CancelFlag& cancel) override;
    Status ensure_steam_not_running(const win::OperationContext& context) override;
    Result<win::RegistrySnapshot> snapshot_steam_registry(const win::OperationContext& context) override;
    Status write_steam_login_value(const win::OperationContext& context, win::SteamLoginValue which,
                                   const std::optional<win::RegistryValue>& value) override;
    Status launch_steam(const win::OperationContext& context, const std::vector<std::wstring>& arguments) override;
    Status prepare_recovery_materials(win::OperationContext& context, const win::RecoveryRecord& record,
                                      std::optional<std::string_view> new_text) override;
    Status commit_pending_vdf(win::OperationContext& context) override;
    Status restore_vdf(win::OperationContext& context, std::span<const std::uint8_t> old_bytes) override;
    Status clean_recovery_materials(win::OperationContext& context) override;

private:
    template <class Real>
    auto step(Call call, Real&& real) -> decltype(real());

    win::OperationServices& real_;
    std::vector<Event> events_;
    std::size_t next_index_ = 0;
    std::vector<std::size_t> failures_;
    std::map<std::size_t, std::function<void()>> before_;
    std::map<std::size_t, std::function<void()>> after_;
};

// Positions in a list of calls.
[[nodiscard]] std::size_t nth_call(const std::vector<Call>& calls, Call kind, int n = 1, std::size_t from = 0);
[[nodiscard]] std::size_t last_call(const std::vector<Call>& calls, Call kind);

}  // namespace velmora::test
