#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "domain/result.h"

namespace velmora::win {

// Writes the bytes to a temporary file beside `path` and renames it over `path`, so that the file holds
// either its old bytes or all of the new ones, never a part. `Io` on failure; the temporary file is gone.
[[nodiscard]] Status write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace velmora::win
