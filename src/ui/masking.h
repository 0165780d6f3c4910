#pragma once

#include <string>
#include <string_view>

namespace velmora::ui {

// A name hidden from onlookers: one "*" per character of the name, at most 16.
[[nodiscard]] std::string mask_text(std::string_view name);

}  // namespace velmora::ui
