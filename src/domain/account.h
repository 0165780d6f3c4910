#pragma once

#include <string>

namespace velmora {

// One login that Steam remembers in loginusers.vdf.
struct Account {
    std::string steam_id64;    // the account's key under `users`, decimal text
    std::string account_name;  // empty when absent
    std::string persona_name;  // empty when absent
    std::string timestamp = "0";
    bool remember_password = false;
    bool wants_offline_mode = false;
    bool most_recent = false;

    friend bool operator==(const Account&, const Account&) = default;
};

}  // namespace velmora
