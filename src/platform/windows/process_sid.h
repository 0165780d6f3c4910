#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "domain/result.h"

namespace velmora::win {

// The SID bytes (GetLengthSid of them) of the user the process runs as.
[[nodiscard]] Result<std::vector<std::uint8_t>> query_process_sid(HANDLE process);

}  // namespace velmora::win
