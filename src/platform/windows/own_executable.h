#pragma once

#include <filesystem>

#include "domain/result.h"

namespace velmora::win {

// The path of the running executable as the system reports it; `Io` when it cannot.
[[nodiscard]] Result<std::filesystem::path> own_executable_path();

}  // namespace velmora::win
