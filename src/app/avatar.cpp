#include "app/avatar.h"

#include <string>

#include "image/image_decode.h"
#include "platform/windows/canonical_path.h"
#include "platform/windows/capped_file_read.h"
#include "platform/windows/text_conversion.h"

namespace velmora {

std::optional<AvatarEntry> load_avatar(const win::SteamPaths& paths, const Account& account) {
    auto bytes = read_avatar_file(build_avatar_path(paths.steam_dir, account.steam_id64));
    if (!bytes) return std::nullopt;
    auto image = decode_rgba_image(*bytes);
    if (!image) return std::nullopt;
    return AvatarEntry{account.steam_id64, std::move(*image)};
}

std::filesystem::path build_avatar_path(const std::filesystem::path& steam_dir, std::string_view steam_id64) {
    // Backslashes only: in a \\?\ path the system takes "/" as part of a name, not as a separator.
    return win::join_canonical(steam_dir, L"config\\avatarcache\\" + win::to_wide(steam_id64) + L".png");
}

Result<std::vector<std::uint8_t>> read_avatar_file(const std::filesystem::path& path) {
    return win::read_file_capped(path, AVATAR_READ_CAP);
}

Result<RgbaImage> decode_avatar(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MAX_AVATAR_BYTES) return fail(invalid_error("头像超过 2 MiB 上限"));
    auto image = decode_image(bytes, DecodeLimits{.max_side = MAX_AVATAR_SIDE, .max_bytes = MAX_AVATAR_DECODE_BYTES});
    if (!image) return fail(invalid_error("头像格式损坏或尺寸超限"));
    return std::move(*image);
}

Result<RgbaImage> decode_rgba_image(std::span<const std::uint8_t> bytes) {
    // Textures hold straight RGBA, which is how the renderer blends them: the pixels stay as decoded.
    return decode_avatar(bytes);
}

}  // namespace velmora
