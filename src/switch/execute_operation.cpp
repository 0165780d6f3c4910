/*
 * Carries out a switch, delete or launch-only operation on Steam's loginusers.vdf and registry
 * login values as one transaction. Before the commit it checks, dry-runs the edit, stops Steam,
 * re-plans on the file as it now is, journals both registry snapshots and file hashes, and
 * confirms nothing moved. It then commits the file and values and verifies them; except for a
 * delete, it starts Steam. A failure before the commit only cleans the journal. A failure after it
 * rolls back whatever still holds this transaction's writes.
 */
#include "switch/execute_operation.h"

#include <algorithm>
#include <utility>

#include "platform/windows/sha256.h"
#include "switch/target_snapshot.h"
#include "vdf/delete_edit.h"
#include "vdf/login_users.h"
#include "vdf/switch_edit.h"

namespace velmora {
namespace {

using win::RegistrySnapshot;
using win::RegistryValue;
using win::SteamLoginValue;

// ranges::equal also requires equal lengths; each char is cast to uint8_t so bytes above 0x7F
// match whatever the signedness of char.
bool same_bytes(std::span<const std::uint8_t> bytes, std::string_view text) {
    return std::ranges::equal(bytes, text, {}, {}, [](char c) { return static_cast<std::uint8_t>(c); });
}

// Equality of one value as the snapshots compare it: both absent, or the same kind and bytes.
bool same_value(const std::optional<RegistryValue>& a, const std::optional<RegistryValue>& b) {
    if (!a || !b) return !a && !b;
    return a->kind == b->kind && a->data == b->data;
}

const std::optional<RegistryValue>& value_of(const RegistrySnapshot& snapshot, SteamLoginValue which) {
    return which == SteamLoginValue::AutoLoginUser ? snapshot.auto_login_user : snapshot.remember_password;
}

std::string_view name_of(SteamLoginValue which) {
    return which == SteamLoginValue::AutoLoginUser ? "AutoLoginUser" : "RememberPassword";
}

// The edited text of a switch or a delete, and the login name that AutoLoginUser gets.
struct Plan {
    std::string new_text;
    std::string login_name;
};

// Holds references to the caller's services, context, operation and flags for one run, plus what
// the stages hand on: the baseline bytes, the new text, the login name and the journal record.
// run() is the one entry point, and each step reads what earlier ones left.
class Transaction {
public:
    Transaction(win::OperationServices& services, win::OperationContext& context, const Operation& operation,
                const std::vector<std::wstring>& launch_args, std::int64_t now, const CancelFlag& cancel,
                ProgressSink& progress)
        : services_(services), context_(context), operation_(operation), launch_args_(launch_args), now_(now),
          cancel_(cancel), progress_(progress) {}

    OperationOutcome run() {
        // A failure here precedes any change to Steam's data, so no rollback is tried and
        // failure_tail only cleans recovery materials.
        if (auto prepared = prepare(); !prepared) {
            return failure_tail(prepared.error(), RollbackStatus{RollbackStatus::NotAttempted{}});
        }
        // A failed commit is rolled back before the failure is built, and the rollback result
        // travels with it.
        if (auto committed = commit(); !committed) return failure_tail(committed.error(), roll_back());
        return finish();
    }

private:
    // LaunchOnly is the one kind that leaves the file alone; switch and delete both edit it.
    [[nodiscard]] bool changes_vdf() const { return !operation_.is<Operation::LaunchOnly>(); }
    [[nodiscard]] bool is_delete() const { return operation_.is<Operation::Delete>(); }
    [[nodiscard]] const std::filesystem::path& vdf_path() const { return context_.paths.loginusers_vdf; }

    void enter_stage(ProgressStage stage) {
        // Kept so that a failure reports the last stage entered.
        stage_ = stage;
        progress_.report(stage);
    }

    [[nodiscard]] Status check_not_cancelled() const {
        // A plain load: the flag publishes nothing else.
        if (cancel_.load(std::memory_order_relaxed)) return fail(cancelled_error());
        return {};
    }

    // ---- Up to the commit point: nothing of Steam's data changes, so a failure only removes the journal.

    Status prepare() {
        VELMORA_TRY(check_not_cancelled());
        VELMORA_TRY(services_.check_preconditions(context_, changes_vdf()));
        VELMORA_TRY(dry_run());

        enter_stage(ProgressStage::StoppingSteam);
        // Set before the stop call, so a stop that fails after ending some processes still reports
        // Steam as stopped.
        steam_stopped_ = true;
        VELMORA_TRY(services_.stop_steam(context_, cancel_));
        VELMORA_TRY(check_not_cancelled());
        // Steam may have rewritten the file before it stopped; that is planned on, not a conflict.
        VELMORA_TRY(plan_on_current_file());
        VELMORA_TRY_ASSIGN(RegistrySnapshot before, services_.snapshot_steam_registry(context_));
        // A delete keeps the registry values as they are, so its target is a copy of the current
        // snapshot. A switch builds its target from login_name_, which plan_on_current_file has
        // just set.
        RegistrySnapshot after = is_delete() ? win::copy_snapshot(before) : build_target_snapshot(login_name_);
        VELMORA_TRY(write_journal(std::move(before), std::move(after)));

        // The last look at the flag: from here on nothing may interrupt the commit or a rollback.
        VELMORA_TRY(check_not_cancelled());
        // Steam must still be stopped at the commit. The final comparison then rules out any
        // change to the registry or file since the journal recorded them.
        VELMORA_TRY(services_.ensure_steam_not_running(context_));
        return check_nothing_changed();
    }

    // Called only when changes_vdf(), so any operation that is not a Switch is taken as a Delete.
    // A switch also yields AutoLoginUser's account name; a delete yields none.
    [[nodiscard]] Result<Plan> plan_edit(std::span<const std::uint8_t> bytes) const {
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        VELMORA_TRY_ASSIGN(const VdfDocument document, parse_login_users(text));
        if (const auto* target = operation_.as<Operation::Switch>()) {
            VELMORA_TRY_ASSIGN(SwitchEdit edit, plan_switch_edit(document, target->steam_id64, target->offline, now_));
            return Plan{std::move(edit.new_text), std::move(edit.account_name)};
        }
        const auto& removal = std::get<Operation::Delete>(operation_.value);
        VELMORA_TRY_ASSIGN(std::string new_text, plan_delete_edit(document, removal.steam_id64s));
        return Plan{std::move(new_text), {}};
    }

    Status dry_run() {
        // The full plan runs before Steam is stopped, so a file that will not parse or an edit
        // that cannot be planned fails without stopping Steam; the plan itself is discarded.
        if (!changes_vdf()) return {};
        VELMORA_TRY_ASSIGN(const auto bytes, services_.read_vdf_file(vdf_path()));
        VELMORA_TRY(plan_edit(bytes));
        return {};
    }

    Status plan_on_current_file() {
        if (!changes_vdf()) return {};
        // These bytes become the baseline: hashed into the journal, compared before the commit,
        // and put back on rollback.
        VELMORA_TRY_ASSIGN(old_bytes_, services_.read_vdf_file(vdf_path()));
        VELMORA_TRY_ASSIGN(Plan plan, plan_edit(old_bytes_));
        new_text_ = std::move(plan.new_text);
        login_name_ = std::move(plan.login_name);
        return {};
    }

    Status write_journal(RegistrySnapshot before, RegistrySnapshot after) {
        // Both hashes stay empty for launch-only, which writes no file.
        std::optional<std::string> original_sha256;
        std::optional<std::string> expected_sha256;
        if (changes_vdf()) {
            VELMORA_TRY_ASSIGN(original_sha256, win::compute_sha256_hex(std::span<const std::uint8_t>(old_bytes_)));
            VELMORA_TRY_ASSIGN(expected_sha256, win::compute_sha256_hex(std::string_view(new_text_)));
        }
        record_ = win::RecoveryRecord{
            .version = win::RECOVERY_FORMAT_VERSION,
            .before = std::move(before),
            .after = std::move(after),
            .original_vdf_sha256 = std::move(original_sha256),
            .expected_vdf_sha256 = std::move(expected_sha256),
        };
        const std::optional<std::string_view> new_text =
            changes_vdf() ? std::optional<std::string_view>(new_text_) : std::nullopt;
        return services_.prepare_recovery_materials(context_, *record_, new_text);
    }

    Status check_nothing_changed() {
        VELMORA_TRY_ASSIGN(const RegistrySnapshot current, services_.snapshot_steam_registry(context_));
        // Any change since the journal's snapshot, by any other program, aborts before anything is
        // written.
        if (!win::snapshots_equal(current, record_->before)) {
            return fail(invalid_error("注册表已被其他程序修改，请重新加载"));
        }
        if (!changes_vdf()) return {};
        VELMORA_TRY_ASSIGN(const auto bytes, services_.read_vdf_file(vdf_path()));
        if (bytes != old_bytes_) return fail(invalid_error("登录配置已被其他程序修改，请重新加载"));
        return {};
    }

    // ---- From the commit point on: every failure is rolled back.

    Status commit() {
        enter_stage(ProgressStage::SavingConfig);
        // The file is committed before the registry values, and verify_writes then checks both.
        if (changes_vdf()) VELMORA_TRY(services_.commit_pending_vdf(context_));
        if (!is_delete()) {
            // The first error stops the writes; the rollback compares both values anyway.
            for (const SteamLoginValue which : {SteamLoginValue::AutoLoginUser, SteamLoginValue::RememberPassword}) {
                // Each value gets its target from the after snapshot, an absent one included.
                VELMORA_TRY(services_.write_steam_login_value(context_, which, value_of(record_->after, which)));
            }
        }
        // The registry must equal the after snapshot exactly, and the file must hold exactly the
        // new text.
        VELMORA_TRY(verify_writes());
        if (is_delete()) return {};  // a delete leaves Steam stopped

        enter_stage(ProgressStage::StartingSteam);
        // Checked again right before the launch, after all writes.
        VELMORA_TRY(services_.ensure_steam_not_running(context_));
        return services_.launch_steam(context_, launch_args_);
    }

    Status verify_writes() {
        VELMORA_TRY_ASSIGN(const RegistrySnapshot current, services_.snapshot_steam_registry(context_));
        if (!win::snapshots_equal(current, record_->after)) return fail(platform_error("注册表写入后校验失败"));
        if (!changes_vdf()) return {};
        VELMORA_TRY_ASSIGN(const auto bytes, services_.read_vdf_file(vdf_path()));
        if (!same_bytes(bytes, new_text_)) return fail(platform_error("登录配置写入后校验失败"));
        return {};
    }

    OperationOutcome finish() {
        auto cleaned = services_.clean_recovery_materials(context_);
        // A failed clean-up still counts as completed; its text is carried with the outcome.
        if (!cleaned) return {OperationOutcome::Completed{to_text(cleaned.error())}};
        return {OperationOutcome::Completed{}};
    }

    // ---- The rollback: puts back only what still holds what this transaction wrote.

    RollbackStatus roll_back() {
        progress_.report(ProgressStage::Restoring);  // the failure keeps the failing step's stage
        // Unless Steam is confirmed stopped, nothing is restored and the current data is kept.
        if (auto stopped = services_.ensure_steam_not_running(context_); !stopped) {
            return incomplete({"无法确认 Steam 已停止，保留当前数据：" + to_text(stopped.error())});
        }
        std::vector<std::string> problems;
        restore_registry(problems);
        if (changes_vdf()) restore_file(problems);
        // Restored only when neither step reported a problem; failure_tail then cleans the
        // journal.
        if (problems.empty()) return {RollbackStatus::Restored{}};
        return incomplete(std::move(problems));
    }

    void restore_registry(std::vector<std::string>& problems) {
        const auto current = services_.snapshot_steam_registry(context_);
        if (!current) {
            problems.push_back("读取注册表恢复状态失败：" + to_text(current.error()));
            return;
        }
        const std::size_t earlier = problems.size();
        // In reverse order of writing.
        for (const SteamLoginValue which : {SteamLoginValue::RememberPassword, SteamLoginValue::AutoLoginUser}) {
            const auto& now = value_of(*current, which);
            const auto& before = value_of(record_->before, which);
            // A value equal to before needs nothing. One that differs from both before and after
            // is reported and left as it is; only one still holding what was written is put back.
            // With before "a", after "b" and now "c", it is reported.
            if (same_value(now, before)) continue;
            if (!same_value(now, value_of(record_->after, which))) {
                problems.push_back(std::string(name_of(which)) + " 被外部修改，未覆盖");
                continue;
            }
            if (auto restored = services_.write_steam_login_value(context_, which, before); !restored) {
                problems.push_back("恢复 " + std::string(name_of(which)) + " 失败：" + to_text(restored.error()));
            }
        }
        // The read-back runs only when this pass added no problem; values knowingly left changed
        // would fail it anyway.
        if (problems.size() != earlier) return;

        const auto check = services_.snapshot_steam_registry(context_);
        if (!check) {
            problems.push_back("无法校验注册表恢复结果：" + to_text(check.error()));
        } else if (!win::snapshots_equal(*check, record_->before)) {
            problems.push_back("恢复注册表后校验失败");
        }
    }

    void restore_file(std::vector<std::string>& problems) {
        const auto current = services_.read_vdf_file(vdf_path());
        if (!current) {
            problems.push_back("VDF 状态不确定，请核对备份：" + to_text(current.error()));
            return;
        }
        // Old bytes in place count as restored only beside a verified backup: an unverified one is not ours
        // to remove, and the clean-up that follows Restored would leave it without its journal.
        if (*current == old_bytes_ && context_.backup_trusted) return;
        // Also reached by old bytes beside an untrusted backup, which are then reported rather
        // than counted as restored.
        if (!same_bytes(*current, new_text_)) {
            problems.push_back("VDF 已被外部修改，未覆盖；请核对备份");
            return;
        }
        if (auto restored = services_.restore_vdf(context_, old_bytes_); !restored) {
            problems.push_back("恢复 VDF 失败：" + to_text(restored.error()));
            return;
        }
        const auto check = services_.read_vdf_file(vdf_path());
        // The file must read back exactly as the baseline bytes.
        if (!check || *check != old_bytes_) problems.push_back("恢复 VDF 后校验失败");
    }

    static RollbackStatus incomplete(std::vector<std::string> texts) {
        return {RollbackStatus::Incomplete{std::move(texts)}};
    }

    // ---- The failure tail.

    OperationOutcome failure_tail(const AppError& error, RollbackStatus rollback) {
        // An incomplete rollback keeps the recovery materials. Otherwise they are cleaned, and a
        // failed clean-up turns the rollback into Incomplete.
        if (!rollback.is<RollbackStatus::Incomplete>()) {
            if (auto cleaned = services_.clean_recovery_materials(context_); !cleaned) {
                rollback = incomplete({"清理恢复材料失败：" + to_text(cleaned.error())});
            }
        }
        std::optional<std::filesystem::path> recovery_path;
        // The recovery path is reported only when materials were set up.
        if (context_.materials) recovery_path = context_.materials->recovery_json;
        return {OperationOutcome::Failed{
            OperationFailure{to_text(error), std::move(recovery_path), std::move(rollback), steam_stopped_, stage_}}};
    }

    win::OperationServices& services_;
    win::OperationContext& context_;
    const Operation& operation_;
    const std::vector<std::wstring>& launch_args_;
    std::int64_t now_;
    const CancelFlag& cancel_;
    ProgressSink& progress_;

    // Starts at Checking, matching the stage that execute_operation reports first.
    ProgressStage stage_ = ProgressStage::Checking;
    bool steam_stopped_ = false;
    // The file as read after Steam stopped, the edited text and AutoLoginUser's new name.
    std::vector<std::uint8_t> old_bytes_;
    std::string new_text_;
    std::string login_name_;
    std::optional<win::RecoveryRecord> record_;
};

}  // namespace

OperationOutcome execute_operation(win::OperationServices& services, win::OperationContext& context,
                                   Operation operation, const std::vector<std::wstring>& launch_args, std::int64_t now,
                                   const CancelFlag& cancel, ProgressSink& progress) {
    progress.report(ProgressStage::Checking);
    // Held until this function returns, on every path: an exception that unwinds the worker releases it too.
    const auto lock = services.acquire_operation_lock(context.paths.steam_exe);
    // Without the lock nothing has started: no journal, no rollback, and Steam not stopped.
    if (!lock) {
        return {OperationOutcome::Failed{OperationFailure{
            to_text(lock.error()), std::nullopt, {RollbackStatus::NotAttempted{}}, false, ProgressStage::Checking}}};
    }
    return Transaction(services, context, operation, launch_args, now, cancel, progress).run();
}

OperationOutcome execute_operation(win::OperationContext& context, Operation operation,
                                   const std::vector<std::wstring>& launch_args, std::int64_t now,
                                   const CancelFlag& cancel, ProgressSink& progress) {
    // The entry point without a seam uses the real platform services.
    win::PlatformOperationServices services;
    return execute_operation(services, context, std::move(operation), launch_args, now, cancel, progress);
}

}  // namespace velmora
