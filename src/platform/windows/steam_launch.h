#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.h"
#include "platform/windows/operation_context.h"

namespace velmora::win {

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
[[nodiscard]] std::wstring quote_windows_argument(std::wstring_view argument);
// The quoted program path, then each argument after one space.
[[nodiscard]] std::wstring build_command_line(const std::filesystem::path& program,
                                              const std::vector<std::wstring>& arguments);

// Starts `steam_exe` with the arguments and does not wait for it; `Io` when it cannot start.
[[nodiscard]] Status launch_steam(const OperationContext& context, const std::vector<std::wstring>& arguments);

}  // namespace velmora::win
