#include "app/embedded_image.h"

#include "image/image_decode.h"
#include "resources/embedded_images.h"

namespace velmora {

Result<RgbaImage> decode_embedded_image(std::string_view name) {
    const auto bytes = find_embedded_image(name);
    if (!bytes) return fail(invalid_error("内嵌图片缺失：" + std::string(name)));
    return decode_image(*bytes, DecodeLimits{1024, 16 * 1024 * 1024});
}

}  // namespace velmora
