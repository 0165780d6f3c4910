#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/app.h"
#include "domain/result.h"

namespace velmora {

// The process's own arguments as the system holds them (UTF-16, split by CommandLineToArgvW's rules),
// without the first one, the program's path.
[[nodiscard]] std::vector<std::wstring> process_arguments();

// `-user=NAME` chooses the account; every other argument goes to steam.exe unchanged. A `-user=` argument
// that is not valid Unicode refuses the whole command line.
[[nodiscard]] Result<CliArgs> parse_command_line(std::span<const std::wstring> arguments);

}  // namespace velmora
