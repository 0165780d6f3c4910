#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/windows/steam_paths.h"

namespace velmora::win {

// The journal files of one transaction.
struct RecoveryMaterials {
    std::filesystem::path recovery_json;
    std::filesystem::path pending_vdf;
    std::filesystem::path original_vdf;
    // Every journal file this transaction created, oldest first; removal starts at the back.
    std::vector<std::filesystem::path> written_files;
    // The digest the backup of the replaced loginusers.vdf must have after the commit.
    std::optional<std::string> expected_original_sha256;
};

// The environment of one transaction, changed in place while it runs.
struct OperationContext {
    SteamPaths paths;
    // Steam's key below HKEY_CURRENT_USER, as UTF-8.
    std::string steam_key;
    // Present from the writing of the journal until every journal file is removed.
    std::optional<RecoveryMaterials> materials;
    // Cleared when the backup of the original file fails its check; the file is then never restored.
    bool backup_trusted = true;
};

}  // namespace velmora::win
