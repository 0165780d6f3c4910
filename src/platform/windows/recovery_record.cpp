/*
 * Turns a recovery record into the JSON object the journal stores: two registry snapshots and two
 * optional digests, each snapshot holding two optional raw values, and each value written as its
 * numeric kind and its bytes. An absent optional becomes null instead of a dropped key, so every
 * key is always present.
 */
#include "platform/windows/recovery_record.h"

namespace velmora::win {
namespace {

nlohmann::json optional_value(const std::optional<RegistryValue>& value) {
    return value ? serialize_registry_value(*value) : nlohmann::json(nullptr);
}

nlohmann::json optional_text(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json serialize_registry_value(const RegistryValue& value) {
    // An explicit array, so that no bytes still give "[]" and not null.
    nlohmann::json data = nlohmann::json::array();
    // Each byte becomes a number from 0 to 255, so data {0x31, 0x00} gives [49, 0].
    for (const std::uint8_t byte : value.data) data.push_back(byte);
    return {{"data", std::move(data)}, {"kind", value.kind}};
}

nlohmann::json serialize_registry_snapshot(const RegistrySnapshot& snapshot) {
    return {
        {"auto_login_user", optional_value(snapshot.auto_login_user)},
        {"remember_password", optional_value(snapshot.remember_password)},
    };
}

nlohmann::json serialize_recovery_record(const RecoveryRecord& record) {
    return {
        {"after", serialize_registry_snapshot(record.after)},
        {"before", serialize_registry_snapshot(record.before)},
        {"expected_vdf_sha256", optional_text(record.expected_vdf_sha256)},
        {"original_vdf_sha256", optional_text(record.original_vdf_sha256)},
        {"version", record.version},
    };
}

}  // namespace velmora::win
