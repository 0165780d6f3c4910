#pragma once

#include <string>
#include <string_view>

namespace velmora::ui {

[[nodiscard]] std::string mask_text(std::string_view text);

}  // namespace velmora::ui
