#include "ui/masking.h"

#include <algorithm>
#include <cstddef>

namespace velmora::ui {

namespace {

constexpr std::size_t MAX_STARS = 16;

// Characters, not bytes: every byte but a UTF-8 continuation byte starts one.
std::size_t count_characters(std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string mask_text(std::string_view name) { return std::string(std::min(count_characters(name), MAX_STARS), '*'); }

}  // namespace velmora::ui
