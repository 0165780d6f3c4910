/*
 * Locates the client installation through its registry key and reads or writes its two login
 * values. discover_steam reads SteamPath, decodes it as a REG_SZ string, checks that it is
 * absolute and hands it to resolve_steam_paths. That function canonicalizes the directory and
 * steam.exe and requires the executable to be a regular file; the loginusers.vdf path is only
 * joined, not checked. The snapshot and write functions open the key for one call each, read-only
 * for reads and writable for writes.
 */
#include "platform/windows/steam_install.h"

#include <windows.h>

#include "platform/windows/canonical_path.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"

namespace velmora::win {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A drive letter, a colon and a separator; a UNC share; or a \\?\ or \\.\ form. Steam itself stores
// "c:/program files (x86)/steam", which counts.
bool is_absolute_windows_path(std::string_view text) {
    // After a drive letter, a separator must follow the colon: "c:/steam" passes, while the
    // drive-relative "c:steam" fails.
    if (text.size() >= 3 && is_letter(text[0]) && text[1] == ':') return is_separator(text[2]);
    // The prefix plus at least one more character is enough; the rest is not inspected.
    if (text.starts_with("\\\\?\\") || text.starts_with("\\\\.\\")) return text.size() > 4;
    if (text.size() < 2 || !is_separator(text[0]) || !is_separator(text[1])) return false;
    // \\server\share
    const auto rest = text.substr(2);
    const auto server_end = rest.find_first_of("\\/");
    // A server name and a separator after it are both required: "\\server" and "\\\share" fail.
    if (server_end == 0 || server_end == std::string_view::npos) return false;
    const auto share = rest.substr(server_end + 1);
    return !share.empty() && !is_separator(share[0]);
}

std::string_view value_name(SteamLoginValue which) {
    return which == SteamLoginValue::AutoLoginUser ? "AutoLoginUser" : "RememberPassword";
}

// A regular file once links are followed: not a directory, not a link or junction left unresolved.
bool is_plain_file(const std::filesystem::path& path) {
    // Access 0 asks only for attributes, and FILE_FLAG_BACKUP_SEMANTICS lets a directory open, so
    // that its attributes reject it.
    const UniqueFile file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !::GetFileInformationByHandle(file.get(), &info)) return false;
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace

Result<SteamPaths> discover_steam(std::string_view steam_key) {
    std::optional<RegistryValue> steam_path;
    {
        // The block closes the key as soon as the value is read.
        VELMORA_TRY_ASSIGN(const auto key, open_user_key(steam_key, false));
        VELMORA_TRY_ASSIGN(steam_path, read_registry_value(key.get(), "SteamPath"));
    }
    // A missing value gets its own error; a failed read has already returned above.
    if (!steam_path) return fail(invalid_error("未找到 Steam 安装路径，请先安装并登录 Steam"));
    const auto text = decode_registry_string(*steam_path);
    if (!text) return fail(text.error());
    if (!is_absolute_windows_path(*text)) return fail(invalid_error("Steam 安装路径为空或不是绝对路径"));
    return resolve_steam_paths(*text);
}

Result<SteamPaths> resolve_steam_paths(std::string_view steam_dir) {
    VELMORA_TRY_ASSIGN(auto dir, canonicalize_path(to_wide(steam_dir)));
    VELMORA_TRY_ASSIGN(auto exe, canonicalize_path(join_canonical(dir, L"steam.exe")));
    if (!is_plain_file(exe)) return fail(invalid_error("Steam 可执行文件不存在"));
    auto loginusers_vdf = join_canonical(dir, L"config/loginusers.vdf");
    return SteamPaths{std::move(dir), std::move(exe), std::move(loginusers_vdf)};
}

Result<RegistrySnapshot> read_login_values(HKEY steam_key) {
    RegistrySnapshot snapshot;
    // A missing value leaves its field empty; any other read failure aborts the whole snapshot.
    VELMORA_TRY_ASSIGN(snapshot.auto_login_user, read_registry_value(steam_key, "AutoLoginUser"));
    VELMORA_TRY_ASSIGN(snapshot.remember_password, read_registry_value(steam_key, "RememberPassword"));
    return snapshot;
}

Result<RegistrySnapshot> snapshot_steam_registry(const OperationContext& context) {
    VELMORA_TRY_ASSIGN(const auto key, open_user_key(context.steam_key, false));
    return read_login_values(key.get());
}

Status write_steam_login_value(const OperationContext& context, SteamLoginValue which,
                               const std::optional<RegistryValue>& value) {
    // The key is opened, not created, so when it is missing the open fails and nothing is written.
    VELMORA_TRY_ASSIGN(const auto key, open_user_key(context.steam_key, true));
    return write_registry_value(key.get(), value_name(which), value);
}

}  // namespace velmora::win
