#pragma once

#include <string>
#include <variant>
#include <vector>

namespace velmora {

// What one transaction does.
struct Operation {
    // Makes the account the auto-login account, online or offline, and starts Steam.
    struct Switch {
        std::string steam_id64;
        bool offline = false;
    };
    // Removes these accounts' login records; Steam stays stopped.
    struct Delete {
        std::vector<std::string> steam_id64s;
    };
    // Clears AutoLoginUser and starts Steam, which then asks for an account; loginusers.vdf is untouched.
    struct LaunchOnly {};

    std::variant<Switch, Delete, LaunchOnly> value;

    template <class Kind>
    [[nodiscard]] bool is() const { return std::holds_alternative<Kind>(value); }
    template <class Kind>
    [[nodiscard]] const Kind* as() const { return std::get_if<Kind>(&value); }
};

}  // namespace velmora
