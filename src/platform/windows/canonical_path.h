#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

#include "domain/result.h"

namespace velmora::win {

// The path the system reports for the opened file or directory (GetFinalPathNameByHandleW: normalised name,
// DOS volume name), so with the \\?\ prefix and the letter case stored in the file system; or `Io`.
[[nodiscard]] Result<std::filesystem::path> canonicalize_path(const std::filesystem::path& path);

// The same name for a file or directory that is already open; `Io` when the system cannot give it.
[[nodiscard]] Result<std::filesystem::path> final_path_of(HANDLE file);

// Joins a relative path to a canonical one: "." components are dropped, ".." removes the component before
// it, and every component is separated by a backslash.
[[nodiscard]] std::filesystem::path join_canonical(const std::filesystem::path& base, std::wstring_view relative);

// Equal when both have the same components with the same text, except that a drive letter ignores case.
[[nodiscard]] bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace velmora::win
