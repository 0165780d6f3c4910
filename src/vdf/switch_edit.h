#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.h"
#include "vdf/text_edit.h"
#include "vdf/vdf_document.h"

namespace velmora {

// The edited loginusers.vdf of a switch, already validated, and the target's AccountName for AutoLoginUser.
struct SwitchEdit {
    std::string new_text;
    std::string account_name;  // never empty
};

// Makes the remembered account `steam_id64` the auto-login account, online or offline, at `now`
// (Unix seconds): AllowAutoLogin, WantsOfflineMode and SkipOfflineModeWarning in every account,
// MostRecent where an account has it, and the target's Timestamp. The text as read is spliced, and
// the result is parsed again and compared account by account before it is handed out.
[[nodiscard]] Result<SwitchEdit> plan_switch_edit(const VdfDocument& document, std::string_view steam_id64,
                                                  bool offline, std::int64_t now);

// Plain decimal digits, "-" for a negative number.
[[nodiscard]] std::string format_timestamp(std::int64_t seconds);

// The splices that plan_switch_edit applies, before they are applied and verified: a quoted value in
// place of a field's value token, or an account's missing fields before its closing brace.
// Exposed so that the fuzz target can check that a switch touches nothing else.
[[nodiscard]] Result<std::vector<TextEdit>> plan_switch_text_edits(const VdfDocument& document,
                                                                   std::string_view steam_id64, bool offline,
                                                                   std::int64_t now);

}  // namespace velmora
