/*
 * Recognises PNG, BMP and ICO input by comparing fixed leading signatures in that order, and
 * returns no format when none matches.
 */
#include "image/image_format.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::array<std::uint8_t, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 2> BMP_SIGNATURE{'B', 'M'};
// ICONDIR: reserved 0, type 1 (icon); a cursor (type 2) is not an icon.
constexpr std::array<std::uint8_t, 4> ICO_SIGNATURE{0, 0, 1, 0};

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    // The size test comes first, so input shorter than a signature never matches and std::equal
    // never reads past the span.
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes) {
    if (starts_with(bytes, PNG_SIGNATURE)) return ImageFormat::Png;
    if (starts_with(bytes, BMP_SIGNATURE)) return ImageFormat::Bmp;
    if (starts_with(bytes, ICO_SIGNATURE)) return ImageFormat::Ico;
    return std::nullopt;
}

}  // namespace velmora
