#pragma once

#include <windows.h>
// windows.h first: shobjidl.h needs its types.
#include <shobjidl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "domain/result.h"

namespace velmora::win {

// Everything a shell link needs. Texts are UTF-8; paths keep their own UTF-16 form.
struct ShortcutRequest {
    std::filesystem::path link_path;
    std::filesystem::path target;
    std::string arguments;
    std::filesystem::path working_dir;
    std::string description;
    std::optional<std::filesystem::path> icon_path;  // none: the link shows the target's own icon
};

// The whole body of the shortcut thread; a parameter of `create_shortcut` only so that tests can replace it.
using ShortcutThreadBody = Status (*)(ShortcutRequest request);

// Initialises COM on the calling thread, writes the link, and uninitialises COM.
[[nodiscard]] Status run_shortcut_thread(ShortcutRequest request);
// Writes the link on a thread of its own, where COM runs as a single-threaded apartment, and waits for it.
[[nodiscard]] Status create_shortcut(const ShortcutRequest& request, ShortcutThreadBody body = run_shortcut_thread);
// Only on a thread with COM initialised.
[[nodiscard]] Status write_shortcut_link(const ShortcutRequest& request);
[[nodiscard]] Status set_link_description(IShellLinkW& link, std::string_view description);

}  // namespace velmora::win
