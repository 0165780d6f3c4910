#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "e2e/program_steam.h"
#include "e2e/registry_backup.h"

namespace velmora::e2e {

// Three remembered accounts, one of them offline and one with a Chinese name, and one that is not
// remembered, in Steam's own layout.
inline std::vector<LoginRecord> test_accounts() {
    return {
        {"76561198000000011", "alice_w", "Alice", "1", "0", "0", "1", "1", "1700000000"},
        {"76561198000000022", "李雷", "李雷的号", "1", "1", "1", "0", "0", "1690000000"},
        {"76561198000000033", "bob", "", "1", "0", "0", "0", "0", "1650000000"},
        {"76561198000000044", "old_one", "旧号", "0", "0", "0", "0", "0", "1600000000"},
    };
}

// The records as a switch to `row` leaves them: the target alone auto-login, most recent and stamped
// `timestamp`; offline (with the warning skipped) only when the switch is offline.
inline std::vector<LoginRecord> switched(std::vector<LoginRecord> records, std::size_t row, bool offline,
                                         const std::string& timestamp) {
    const auto flag = [](bool on) { return std::string(1, on ? '1' : '0'); };
    for (std::size_t i = 0; i < records.size(); ++i) {
        const bool target = i == row;
        records[i].allow_auto_login = flag(target);
        records[i].wants_offline_mode = records[i].skip_offline_mode_warning = flag(target && offline);
        records[i].most_recent = flag(target);
        if (target) records[i].timestamp = timestamp;
    }
    return records;
}

// The Timestamp of the account with this SteamID64 in a login-records text.
inline std::string timestamp_of(const std::string& text, const std::string& steam_id64) {
    const auto block = text.find("\"" + steam_id64 + "\"");
    const auto key = text.find("\"Timestamp\"\t\t\"", block);
    if (block == std::string::npos || key == std::string::npos) return {};
    const auto start = key + 14;
    return text.substr(start, text.find('"', start) - start);
}

inline std::vector<std::uint8_t> remember_password_one() { return {1, 0, 0, 0}; }

// The tests run the real program, which reads Steam's own registry key.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!in_throw_away_prefix())
            GTEST_SKIP() << "runs only under Wine in the build's throw-away prefix (build/wine-prefix)";
    }
};

}  // namespace velmora::e2e
