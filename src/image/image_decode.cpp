/*
 * Picks a decoder from the leading bytes alone and hands it the input, the limits and a fresh
 * budget of limits.max_bytes, so each decode draws on its own allowance; unrecognised input fails
 * before any budget exists.
 */
#include "image/image_decode.h"

#include <string>

#include "image/decode_budget.h"
#include "image/ico_decode.h"
#include "image/image_errors.h"
#include "image/image_format.h"
#include "image/stb_decode.h"

namespace velmora {

Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    const auto format = sniff_image_format(bytes);
    if (!format) return fail(invalid_error(std::string(IMAGE_FORMAT_UNKNOWN)));
    DecodeBudget budget(limits.max_bytes);
    switch (*format) {
        case ImageFormat::Png: return decode_png(bytes, limits, budget);
        case ImageFormat::Bmp: return decode_bmp(bytes, limits, budget);
        case ImageFormat::Ico: return decode_ico(bytes, limits, budget);
    }
    // Reached only for an ImageFormat value outside the three cases, so every path still returns a
    // result.
    return fail(invalid_error(std::string(IMAGE_FORMAT_UNKNOWN)));
}

}  // namespace velmora
