#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "domain/result.h"
#include "image/rgba_image.h"

namespace velmora {

// The frames of a shortcut's icon, in pixels, in the order the file holds them.
inline constexpr std::array<std::uint32_t, 5> ICON_FRAME_SIZES{256, 64, 48, 32, 16};

// One PNG per entry of ICON_FRAME_SIZES, each the whole avatar resized to size × size.
[[nodiscard]] Result<std::vector<std::vector<std::uint8_t>>> render_icon_frames(const RgbaImage& avatar);
// An .ico file holding the frames as PNG images.
[[nodiscard]] Result<std::vector<std::uint8_t>> encode_icon(const RgbaImage& avatar);

[[nodiscard]] std::filesystem::path build_shortcut_icon_path(const std::filesystem::path& icon_folder,
                                                             std::string_view file_name);

}  // namespace velmora
