/*
 * Looks up a compiled-in image by name and decodes it the same way as avatar files; an unknown
 * name fails.
 */
#include "app/embedded_image.h"

#include "app/avatar.h"
#include "resources/embedded_images.h"

namespace velmora {

Result<RgbaImage> decode_embedded_image(std::string_view name) {
    const auto bytes = find_embedded_image(name);
    if (!bytes) return fail(invalid_error("内嵌图片缺失：" + std::string(name)));
    return decode_rgba_image(*bytes);
}

}  // namespace velmora
