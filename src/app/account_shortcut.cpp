/*
 * Makes a Windows shortcut beside the running executable that relaunches it for one account, and
 * reports the outcome as a toast. make_account_shortcut takes the executable lookup as a parameter
 * and passes it to write_account_shortcut. That function derives the link's file name and
 * arguments from the AccountName, then calls create_shortcut. An icon is tried only when Steam
 * paths are known, and failing to make one leaves the link without an icon rather than failing it.
 * Any error from the lookup, the name, the arguments or create_shortcut becomes an error toast.
 */
#include "app/account_shortcut.h"

#include <system_error>

#include "app/app.h"
#include "app/avatar.h"
#include "app/shortcut_icon.h"
#include "app/shortcut_names.h"
#include "platform/windows/own_executable.h"
#include "platform/windows/shortcut.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/whole_file_write.h"

namespace velmora {
namespace {

// started_at stays 0 here because it counts only once the toast is Showing.
Toast new_toast(std::string text, bool is_error) {
    return Toast{.phase = Toast::Phase::New, .started_at = 0.0, .text = std::move(text), .is_error = is_error};
}

// The link's path once it is written.
Result<std::filesystem::path> write_account_shortcut(const std::optional<win::SteamPaths>& steam_paths,
                                                     const Account& account, ExecutablePathFn executable_path) {
    VELMORA_TRY_ASSIGN(const auto executable, executable_path());
    const auto executable_dir = executable.parent_path();
    // An executable path with no parent folder leaves nowhere to put the link, so nothing is
    // written.
    if (executable_dir.empty()) return fail(invalid_error("无法确定程序所在目录"));
    const auto file_name = make_shortcut_file_name(account.account_name);
    // Refused before anything touches the disk, so a bad name leaves no partial files.
    if (!file_name) return fail(invalid_error("账户名无法作为文件名"));
    VELMORA_TRY_ASSIGN(auto arguments, build_shortcut_arguments(account.account_name));

    win::ShortcutRequest request{
        .link_path = executable_dir / win::to_wide(*file_name),
        .target = executable,
        .arguments = std::move(arguments),
        .working_dir = executable_dir,
        .description = "以 " + account.account_name + " 启动 Steam",
        .icon_path = steam_paths ? write_shortcut_icon(*steam_paths, account, executable_dir) : std::nullopt,
    };
    VELMORA_TRY(win::create_shortcut(request));
    // The request is not used after this point, so its path can be moved out as the result.
    return std::move(request.link_path);
}

}  // namespace

std::optional<std::filesystem::path> write_shortcut_icon(const win::SteamPaths& paths, const Account& account,
                                                         const std::filesystem::path& executable_dir) {
    // Any failure to read, decode or encode the avatar ends here with no icon and no message.
    const auto bytes = read_avatar_file(build_avatar_path(paths.steam_dir, account.steam_id64));
    if (!bytes) return std::nullopt;
    const auto avatar = decode_avatar(*bytes);
    if (!avatar) return std::nullopt;
    const auto icon = encode_icon(*avatar);
    if (!icon) return std::nullopt;

    const auto folder = executable_dir / L"shortcut_icons";
    std::error_code error;
    // The error_code overload reports failure instead of throwing, and a folder that already
    // exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) return std::nullopt;
    auto path = build_shortcut_icon_path(folder, account.steam_id64 + ".ico");
    // Older links may use this icon: it is replaced whole or not at all.
    if (!win::write_whole_file(path, *icon)) return std::nullopt;
    return path;
}

void make_account_shortcut(App& app, std::size_t index) {
    // Production entry point; it looks up the real executable path.
    make_account_shortcut(app, index, win::own_executable_path);
}

void make_account_shortcut(App& app, std::size_t index, ExecutablePathFn executable_path) {
    // An index past the list does nothing and shows no toast.
    if (index >= app.accounts.size()) return;
    // The success text follows the masking of the moment the action was chosen.
    const bool masked = app.mask_account;
    const auto link = write_account_shortcut(app.steam_paths, app.accounts[index], executable_path);
    if (!link) {
        app.toast = new_toast("创建快捷方式失败：" + to_text(link.error()), true);
    } else if (masked) {
        app.toast = new_toast("已在程序目录创建该账户的快捷方式", false);
    } else {
        // Only the link's file name is shown, not its folder, converted to UTF-8 with
        // unconvertible characters replaced.
        app.toast = new_toast("已在程序目录创建快捷方式 " + win::to_utf8_lossy(link->filename().native()), false);
    }
}

}  // namespace velmora
