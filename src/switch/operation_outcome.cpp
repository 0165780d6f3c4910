/*
 * Builds the message-window text for a failed transaction: the failing stage and its message, then
 * a line chosen by the rollback status, then the path of any recovery file still on disk.
 */
#include "switch/operation_outcome.h"

#include "domain/overloaded.h"
#include "platform/windows/text_conversion.h"

namespace velmora {

std::string describe_failure(const OperationFailure& failure) {
    std::string text;
    text += stage_name(failure.stage);
    text += "失败：";
    text += failure.message;
    // Restored and Incomplete always add a line, while NotAttempted adds one only when
    // steam_stopped is set.
    std::visit(Overloaded{
                   [&](const RollbackStatus::Incomplete& incomplete) {
                       text += "\n恢复未完成：";
                       for (std::size_t i = 0; i < incomplete.texts.size(); ++i) {
                           // Incomplete texts are joined by a full-width semicolon, so texts "a"
                           // and "b" give "a；b".
                           if (i > 0) text += "；";
                           text += incomplete.texts[i];
                       }
                   },
                   [&](const RollbackStatus::Restored&) { text += "\n原始登录配置已恢复。"; },
                   [&](const RollbackStatus::NotAttempted&) {
                       if (failure.steam_stopped) text += "\n配置未提交；Steam 可能已停止。";
                   },
               },
               failure.rollback.value);
    if (failure.recovery_path) {
        text += "\n恢复材料：";
        // The native wide path is converted to UTF-8 so it can be appended to the rest of the
        // text.
        text += win::to_utf8_lossy(failure.recovery_path->native());
    }
    return text;
}

}  // namespace velmora
