#pragma once

#include <string_view>

namespace velmora {

// The codec's refusals. Callers usually show a text of their own instead; these keep the cause apart.
inline constexpr std::string_view IMAGE_FORMAT_UNKNOWN = "图像不是 PNG、BMP 或 ICO 格式";
inline constexpr std::string_view IMAGE_CORRUPT = "图像数据损坏或格式不受支持";
inline constexpr std::string_view IMAGE_SIDE_LIMIT = "图像宽度或高度超过上限";
inline constexpr std::string_view IMAGE_MEMORY_LIMIT = "图像解码所需内存超过上限";
inline constexpr std::string_view IMAGE_SIZE_INVALID = "图像尺寸无效";
inline constexpr std::string_view IMAGE_ENCODE_FAILED = "图像无法编码为 PNG";

}  // namespace velmora
