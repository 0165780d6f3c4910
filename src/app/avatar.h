#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/load_result.h"
#include "domain/account.h"
#include "domain/result.h"
#include "image/rgba_image.h"
#include "platform/windows/steam_paths.h"

namespace velmora {

// Largest avatar file that is decoded; exactly this many bytes is allowed.
inline constexpr std::size_t MAX_AVATAR_BYTES = 2'097'152;
// The most bytes ever read from an avatar file: one past the limit tells an oversized file apart.
inline constexpr std::size_t AVATAR_READ_CAP = MAX_AVATAR_BYTES + 1;
inline constexpr std::uint32_t MAX_AVATAR_SIDE = 1'024;
inline constexpr std::size_t MAX_AVATAR_DECODE_BYTES = 16'777'216;

// The account's decoded avatar, or none when it cannot be read or decoded; never a message.
[[nodiscard]] std::optional<AvatarEntry> load_avatar(const win::SteamPaths& paths, const Account& account);

// <steam_dir>\config\avatarcache\<steam_id64>.png
[[nodiscard]] std::filesystem::path build_avatar_path(const std::filesystem::path& steam_dir,
                                                      std::string_view steam_id64);
[[nodiscard]] Result<std::vector<std::uint8_t>> read_avatar_file(const std::filesystem::path& path);
// PNG, BMP or ICO content, whatever the file's name, within the avatar limits; 8-bit RGBA.
[[nodiscard]] Result<RgbaImage> decode_avatar(std::span<const std::uint8_t> bytes);
// The image the GUI shell makes a texture from; the embedded images go through it too.
[[nodiscard]] Result<RgbaImage> decode_rgba_image(std::span<const std::uint8_t> bytes);

}  // namespace velmora
