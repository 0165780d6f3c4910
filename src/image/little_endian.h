#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora {

// Little-endian fields of the BMP and ICO headers. The caller has checked that the bytes exist.
[[nodiscard]] inline std::uint16_t read_u16le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

[[nodiscard]] inline std::uint32_t read_u32le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

[[nodiscard]] inline std::int32_t read_i32le(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(read_u32le(bytes, at));
}

// True when `count` bytes from `at` lie inside `bytes`.
[[nodiscard]] inline bool holds(std::span<const std::uint8_t> bytes, std::uint64_t at, std::uint64_t count) {
    return at <= bytes.size() && count <= bytes.size() - at;
}

}  // namespace velmora
