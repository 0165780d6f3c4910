#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/windows/registry.h"

namespace velmora::win {

inline constexpr std::uint32_t RECOVERY_FORMAT_VERSION = 1;

// The facts of one transaction, as the journal's recovery.json records them.
struct RecoveryRecord {
    std::uint32_t version = RECOVERY_FORMAT_VERSION;
    RegistrySnapshot before;
    // What the transaction writes; for a deletion equal to `before`.
    RegistrySnapshot after;
    // Digests of loginusers.vdf before and after; absent when the file is not changed.
    std::optional<std::string> original_vdf_sha256;
    std::optional<std::string> expected_vdf_sha256;
};

// JSON values of the journal: objects keep their keys in ascending byte order, and an absent value is null.
[[nodiscard]] nlohmann::json serialize_registry_value(const RegistryValue& value);
[[nodiscard]] nlohmann::json serialize_registry_snapshot(const RegistrySnapshot& snapshot);
[[nodiscard]] nlohmann::json serialize_recovery_record(const RecoveryRecord& record);

}  // namespace velmora::win
