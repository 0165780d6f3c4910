#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/result.h"

namespace velmora {

// The .lnk file name for an account: characters that cannot stand in a file name become "_", trailing
// dots and blanks go, and a device name gets "_" appended. None when nothing usable is left.
[[nodiscard]] std::optional<std::string> make_shortcut_file_name(std::string_view account_name);
// The link's arguments: `-user=<name>` as one quoted argument that reads back as exactly that name.
[[nodiscard]] Result<std::string> build_shortcut_arguments(std::string_view account_name);

}  // namespace velmora
