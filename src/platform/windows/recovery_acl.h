#pragma once

#include <filesystem>
#include <string_view>

#include "domain/result.h"

namespace velmora::win {

// Full access for SYSTEM and the current user, nothing inherited; "{}" stands for the user's SID.
inline constexpr std::string_view RECOVERY_ACL_SDDL = "D:P(A;;FA;;;SY)(A;;FA;;;{})";

// Restricts a recovery file to SYSTEM and the current user with a protected DACL.
[[nodiscard]] Status protect_recovery_file(const std::filesystem::path& path);

}  // namespace velmora::win
