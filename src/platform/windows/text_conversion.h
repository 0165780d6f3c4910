#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::win {

// Texts that the program builds are UTF-8; the system takes NUL-terminated UTF-16.
[[nodiscard]] std::wstring to_wide(std::string_view utf8);
// Strict: none when the units hold an unpaired surrogate.
[[nodiscard]] std::optional<std::string> to_utf8_strict(std::wstring_view utf16);
// For showing paths: every unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string to_utf8_lossy(std::wstring_view utf16);

}  // namespace velmora::win
