#pragma once

#include <string_view>

#include "platform/windows/registry.h"

namespace velmora {

// The values a switch or a launch writes: the login name as AutoLoginUser and 1 as RememberPassword.
[[nodiscard]] win::RegistrySnapshot build_target_snapshot(std::string_view login_name);

}  // namespace velmora
