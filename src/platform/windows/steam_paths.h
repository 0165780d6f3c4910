#pragma once

#include <filesystem>

namespace velmora::win {

// Where Steam is installed. Paths keep the system's own UTF-16 form, unpaired surrogates included.
struct SteamPaths {
    std::filesystem::path steam_dir;       // canonical, with the \\?\ prefix
    std::filesystem::path steam_exe;       // canonical
    std::filesystem::path loginusers_vdf;  // steam_dir\config\loginusers.vdf; not canonicalised, need not exist
};

}  // namespace velmora::win
