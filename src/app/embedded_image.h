#pragma once

#include <string_view>

#include "domain/result.h"
#include "image/rgba_image.h"

namespace velmora {

// One of the images compiled into the program ("default-avatar", "steam-icon"), decoded to 8-bit RGBA
// under the avatar limits.
[[nodiscard]] Result<RgbaImage> decode_embedded_image(std::string_view name);

}  // namespace velmora
