#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "domain/result.h"

namespace velmora::win {

// The file's bytes up to `limit`: a file longer than that gives its first `limit` bytes and nothing more
// is read, so a caller that passes its cap plus one tells an oversized file apart. `Io` when the file
// cannot be opened or read. Opened for reading only, sharing read, write and delete.
[[nodiscard]] Result<std::vector<std::uint8_t>> read_file_capped(const std::filesystem::path& path,
                                                                 std::size_t limit);

}  // namespace velmora::win
