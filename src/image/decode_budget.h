#pragma once

#include <cstddef>
#include <cstdint>

#include "domain/result.h"
#include "image/image_decode.h"

namespace velmora {

// The memory of one decode: every allocation draws from it, and one that would pass the limit is
// refused instead of made.
class DecodeBudget {
public:
    explicit DecodeBudget(std::size_t limit) : limit_(limit) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    [[nodiscard]] bool take(std::size_t bytes);
    void give_back(std::size_t bytes);
    // True once a request was refused: the decode failed for want of memory, not for bad data.
    [[nodiscard]] bool exceeded() const { return exceeded_; }

private:
    std::size_t limit_;
    std::size_t used_ = 0;
    bool exceeded_ = false;
};

// Refuses a size read from a header before anything is allocated for it: an empty side, a side beyond
// the limit, or RGBA pixels that alone would pass the memory limit.
[[nodiscard]] Status check_image_size(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits);

// The error of a decode that stopped: the memory limit if the budget refused a request, corrupt data otherwise.
[[nodiscard]] AppError decode_failure(const DecodeBudget& budget);

}  // namespace velmora
