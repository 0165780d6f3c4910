#pragma once

#include <string>
#include <string_view>

#include "domain/app_error.h"

namespace velmora {

// The texts of the message window that the App's own steps write.
inline constexpr std::string_view WORKER_DIED_TEXT =
    "后台任务异常退出。请退出 Steam 并核对恢复材料后重新加载，勿直接重复切换。";

// A switch or a launch started Steam, but its journal could not be removed.
[[nodiscard]] std::string launch_cleanup_text(std::string_view warning);
// A delete removed the records, but its journal could not be removed; Steam stays stopped.
[[nodiscard]] std::string delete_cleanup_text(std::string_view warning);

// A setting took effect but could not be saved.
[[nodiscard]] std::string mask_save_failed_text(const AppError& error);
[[nodiscard]] std::string scale_save_failed_text(const AppError& error);
[[nodiscard]] std::string theme_save_failed_text(const AppError& error);

}  // namespace velmora
