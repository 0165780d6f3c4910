#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

// The stage a transaction has reached; reported to the UI and kept in a failure.
enum class ProgressStage : std::uint8_t {
    Checking = 0,
    StoppingSteam = 1,
    SavingConfig = 2,
    StartingSteam = 3,
    Restoring = 4,
};

// Display texts, indexed by the stage number.
inline constexpr std::array<std::string_view, 5> STAGE_NAMES = {
    "正在检查账户与配置",
    "正在结束 Steam",
    "正在保存登录配置",
    "正在启动 Steam",
    "正在恢复原始配置",
};

[[nodiscard]] constexpr std::string_view stage_name(ProgressStage stage) {
    return STAGE_NAMES[static_cast<std::size_t>(stage)];
}

}  // namespace velmora
