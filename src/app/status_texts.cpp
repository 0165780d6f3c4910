/*
 * Builds the message-window texts. A cleanup warning is set inside advice on what to do next, and
 * a failed save puts a prefix before the error's text.
 */
#include "app/status_texts.h"

namespace velmora {

std::string launch_cleanup_text(std::string_view warning) {
    return "Steam 已启动，但清理未完成：" + std::string(warning) + "\n请核对恢复材料后关闭本程序。";
}

std::string delete_cleanup_text(std::string_view warning) {
    return "所选账户已删除，但清理未完成：" + std::string(warning) + "\n请核对恢复材料后重新加载。";
}

std::string mask_save_failed_text(const AppError& error) { return "遮挡设置已生效，但未能保存：" + to_text(error); }
std::string scale_save_failed_text(const AppError& error) { return "缩放已调整，但未能保存设置：" + to_text(error); }
std::string theme_save_failed_text(const AppError& error) { return "主题已切换，但未能保存设置：" + to_text(error); }

}  // namespace velmora
