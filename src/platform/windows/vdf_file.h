#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "domain/result.h"

namespace velmora::win {

// Largest loginusers.vdf that is read; exactly this many bytes is allowed.
inline constexpr std::size_t MAX_VDF_FILE_BYTES = 4'194'304;

// The seam for ReplaceFileW, so a test can make the swap fail half-way.
using ReplaceFileFn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, DWORD, LPVOID, LPVOID);

// The whole file, undecoded: `Io` when it cannot be read, `Invalid` above the size cap.
[[nodiscard]] Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path);

// Refuses an open loginusers.vdf that is not a plain file of one name: a symbolic link or any other
// reparse point, or a file with further hard links. Swapping such a file would move or change what lies
// behind the link, or what the other names hold, and not the file of this name.
[[nodiscard]] Status require_plain_file(HANDLE file, const std::filesystem::path& path);

// Swaps `replacement` in under the name `replaced`; the old file moves to `backup` when one is given.
[[nodiscard]] Status replace_file(const std::filesystem::path& replaced, const std::filesystem::path& replacement,
                                  const std::optional<std::filesystem::path>& backup,
                                  ReplaceFileFn replace = ::ReplaceFileW);

}  // namespace velmora::win
