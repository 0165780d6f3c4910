// Arbitrary bytes into the image decoder under the avatar loader's limits. The fuzz test also caps
// every single allocation (-malloc_limit_mb), so an allocation past the decode budget fails the run.

#include <cstddef>
#include <cstdint>
#include <span>

#include "image/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr velmora::DecodeLimits limits{.max_side = 1024, .max_bytes = 16 * 1024 * 1024};
    const auto image = velmora::decode_image(std::span(data, size), limits);
    if (image) {
        const bool within_limits = image->width >= 1 && image->height >= 1 && image->width <= limits.max_side &&
                                   image->height <= limits.max_side;
        if (!within_limits || image->pixels.size() != std::size_t{image->width} * image->height * 4) __builtin_trap();
    }
    return 0;
}
