#pragma once

#include <string_view>

#include "domain/result.h"

namespace velmora::win {

// The program's own documentation.
inline constexpr std::string_view ABOUT_PAGE_URL = "https://velmora.tarnwick.org/docs";

// Opens the address with the user's default handler; the address is a parameter only for tests.
[[nodiscard]] Status open_about_page(std::string_view url = ABOUT_PAGE_URL);

}  // namespace velmora::win
