#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// A zlib stream (RFC 1950) of the bytes, made for speed over size: one deflate block with the fixed Huffman
// codes and greedy matches found through a single-entry hash table; stored blocks when that would come out
// larger than the input.
[[nodiscard]] std::vector<std::uint8_t> zlib_compress_fast(std::span<const std::uint8_t> data);

}  // namespace velmora
