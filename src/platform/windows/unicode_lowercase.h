#pragma once

#include <string>
#include <string_view>

namespace velmora::win {

// The full Unicode lower-case mapping of valid UTF-8 text, with the final-sigma rule for Σ.
[[nodiscard]] std::string to_lower_unicode(std::string_view utf8);

}  // namespace velmora::win
