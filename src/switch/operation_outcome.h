#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "switch/progress_stage.h"

namespace velmora {

struct RollbackStatus {
    // The failure came before the commit point.
    struct NotAttempted {};
    // Every value and the file were restored or confirmed, and the journal was removed.
    struct Restored {};
    // The journal stays on disk; the texts are in the order they arose.
    struct Incomplete {
        std::vector<std::string> texts;
    };

    std::variant<NotAttempted, Restored, Incomplete> value;

    template <class Kind>
    [[nodiscard]] bool is() const { return std::holds_alternative<Kind>(value); }
    template <class Kind>
    [[nodiscard]] const Kind* as() const { return std::get_if<Kind>(&value); }
};

struct OperationFailure {
    // The display text of the error that stopped the transaction; the rollback's own problems never replace it.
    std::string message;
    // The recovery.json that is still on disk, if any.
    std::optional<std::filesystem::path> recovery_path;
    RollbackStatus rollback;
    // The failing step came at or after the stop of Steam.
    bool steam_stopped = false;
    // The stage of the failing step, never Restoring.
    ProgressStage stage = ProgressStage::Checking;
};

struct OperationOutcome {
    // Every step succeeded; the warning is the display text of a failed journal removal.
    struct Completed {
        std::optional<std::string> cleanup_warning;
    };
    struct Failed {
        OperationFailure failure;
    };

    std::variant<Completed, Failed> value;

    template <class Kind>
    [[nodiscard]] bool is() const { return std::holds_alternative<Kind>(value); }
    template <class Kind>
    [[nodiscard]] const Kind* as() const { return std::get_if<Kind>(&value); }
};

// The text the message window shows for a failed transaction.
[[nodiscard]] std::string describe_failure(const OperationFailure& failure);

}  // namespace velmora
