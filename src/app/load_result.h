#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "domain/account.h"
#include "image/rgba_image.h"
#include "platform/windows/steam_paths.h"

namespace velmora {

// One decoded avatar, named by its account's SteamID64.
struct AvatarEntry {
    std::string steam_id64;
    RgbaImage image;
};

// What one load found; carried from the load worker to the UI thread.
struct LoadResult {
    std::optional<std::size_t> selected;
    win::SteamPaths paths;
    std::vector<Account> accounts;
    std::vector<AvatarEntry> avatars;
    // A message that does not fail the load: why no account could be chosen.
    std::optional<std::string> notice;
};

}  // namespace velmora
