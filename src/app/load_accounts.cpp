/*
 * Gathers in one pass everything the account list needs. It locates Steam, refuses when a recovery
 * journal is left over, reads loginusers.vdf into the remembered accounts and reads AutoLoginUser
 * from the registry. It then picks the selected account from the requested name and that value,
 * and decodes whichever avatars can be read. Any failure before the selection ends the load with
 * its error; a failed selection only leaves a notice, and an unreadable avatar is skipped.
 */
#include "app/load_accounts.h"

#include <utility>

#include "app/avatar.h"
#include "domain/account_selection.h"
#include "platform/windows/recovery_journal.h"
#include "platform/windows/registry.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/vdf_file.h"
#include "vdf/account_records.h"
#include "vdf/login_users.h"

namespace velmora {
namespace {

Result<std::vector<Account>> read_remembered_accounts(const win::SteamPaths& paths) {
    VELMORA_TRY_ASSIGN(const auto bytes, win::read_vdf_file(paths.loginusers_vdf));
    // The file's bytes are viewed as text without copying, so `bytes` must outlive the parse.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    VELMORA_TRY_ASSIGN(const auto document, parse_login_users(text));
    return list_remembered_accounts(document);
}

// Steam's login values; the key is closed again before anything else happens.
Result<win::RegistrySnapshot> read_steam_login_values(std::string_view steam_key) {
    VELMORA_TRY_ASSIGN(const auto key, win::open_user_key(steam_key, false));
    return win::read_login_values(key.get());
}

// The text of AutoLoginUser, none when the value is absent; a value that is no proper text fails.
Result<std::optional<std::string>> read_auto_login_user(std::string_view steam_key) {
    VELMORA_TRY_ASSIGN(const auto snapshot, read_steam_login_values(steam_key));
    // An absent AutoLoginUser is not an error; it reaches the selection as none.
    if (!snapshot.auto_login_user) return std::optional<std::string>{};
    VELMORA_TRY_ASSIGN(auto text, win::decode_registry_string(*snapshot.auto_login_user));
    return std::optional<std::string>(std::move(text));
}

std::vector<AvatarEntry> load_avatars(const win::SteamPaths& paths, const std::vector<Account>& accounts) {
    std::vector<AvatarEntry> avatars;
    for (const auto& account : accounts) {
        // Accounts whose avatar cannot be read or decoded are left out, so the list may be shorter
        // than the accounts and is matched by SteamID64, not by position.
        if (auto avatar = load_avatar(paths, account)) avatars.push_back(std::move(*avatar));
    }
    return avatars;
}

// The refusal while journal files of an unfinished transaction lie beside loginusers.vdf.
AppError leftover_journal_error(const std::filesystem::path& first_leftover) {
    return invalid_error("发现待核对的恢复记录：" + win::to_utf8_lossy(first_leftover.native()) +
                         "\n请先按 docs/recovery.md 核对，不会自动覆盖配置。");
}

}  // namespace

Result<LoadResult> load_accounts(std::optional<std::string> requested_name) {
    return load_accounts_from_key(std::move(requested_name), win::STEAM_KEY_PATH);
}

Result<LoadResult> load_accounts_from_key(std::optional<std::string> requested_name, std::string_view steam_key) {
    LoadResult result;
    VELMORA_TRY_ASSIGN(result.paths, win::discover_steam(steam_key));
    VELMORA_TRY_ASSIGN(const auto leftovers, win::find_leftover_recovery_files(result.paths));
    // Only the first leftover is named, and the load stops before loginusers.vdf is read.
    if (!leftovers.empty()) return fail(leftover_journal_error(leftovers.front()));

    VELMORA_TRY_ASSIGN(result.accounts, read_remembered_accounts(result.paths));
    VELMORA_TRY_ASSIGN(const auto auto_login_user, read_auto_login_user(steam_key));

    // A failed selection does not fail the load: the accounts are still returned with none
    // selected and the reason as the notice.
    const auto selected = select_account(result.accounts, requested_name, auto_login_user);
    if (selected) {
        result.selected = *selected;
    } else {
        result.notice = to_text(selected.error());
    }
    result.avatars = load_avatars(result.paths, result.accounts);
    return result;
}

}  // namespace velmora
