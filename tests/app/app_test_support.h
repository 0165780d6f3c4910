#pragma once

// Steam folders with login records and avatars, and the images they hold, for the App's tests.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/rgba_image.h"
#include "image_builders.h"

namespace velmora::test {

struct LoginRecord {
    std::string steam_id64;
    std::string account_name;
    std::string remember_password = "1";
    std::string most_recent = "0";
};

// loginusers.vdf as Steam writes it.
[[nodiscard]] std::string login_users_text(const std::vector<LoginRecord>& records);

void write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void write_file(const std::filesystem::path& path, std::string_view text);
[[nodiscard]] Bytes read_whole_file(const std::filesystem::path& path);

// <steam>\config\avatarcache\<steam_id64>.png, the folder made when missing.
[[nodiscard]] std::filesystem::path avatar_file(const std::filesystem::path& steam_dir, std::string_view steam_id64);

// An 8-bit RGBA image whose pixels are a fixed function of their place, with pseudo-random noise of up to
// `noise` added to each channel: 48 compresses about as badly as a photograph.
inline constexpr std::uint32_t PHOTO_NOISE = 48;
[[nodiscard]] RgbaImage pattern_image(std::uint32_t width, std::uint32_t height, std::uint32_t noise = 0);
// Compressed as the program's own encoder does.
[[nodiscard]] Bytes png_of(const RgbaImage& image);

}  // namespace velmora::test
