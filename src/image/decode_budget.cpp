/*
 * Counts the bytes one decode takes against a fixed limit, and names a failed decode's error:
 * memory limit or corrupt data. check_image_size refuses header sizes before anything is
 * allocated.
 */
#include "image/decode_budget.h"

#include <string>

#include "image/image_errors.h"

namespace velmora {

bool DecodeBudget::take(std::size_t bytes) {
    // Compared as remaining room, so a huge request cannot wrap the sum.
    if (bytes > limit_ - used_) {
        exceeded_ = true;
        return false;
    }
    used_ += bytes;
    return true;
}

void DecodeBudget::give_back(std::size_t bytes) { used_ -= bytes; }

Status check_image_size(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits) {
    if (width == 0 || height == 0) return fail(invalid_error(std::string(IMAGE_CORRUPT)));
    if (width > limits.max_side || height > limits.max_side) return fail(invalid_error(std::string(IMAGE_SIDE_LIMIT)));
    // Both sides are below 2^32 here, so their product fits in 64 bits.
    if (width * height > limits.max_bytes / 4) return fail(invalid_error(std::string(IMAGE_MEMORY_LIMIT)));
    return {};
}

AppError decode_failure(const DecodeBudget& budget) {
    return invalid_error(std::string(budget.exceeded() ? IMAGE_MEMORY_LIMIT : IMAGE_CORRUPT));
}

}  // namespace velmora
