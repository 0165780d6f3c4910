#pragma once

#include <cstddef>
#include <string_view>

namespace velmora {

// The length of the longest prefix of `bytes` that is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF); the whole length when all of it is.
[[nodiscard]] std::size_t valid_utf8_prefix_length(std::string_view bytes) noexcept;

}  // namespace velmora
