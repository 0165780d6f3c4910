/*
 * Plans a switch of the auto-login account as splices of the text as read. plan_switch_edit builds
 * the records before the edit and checks the target. It gets per-account splices from
 * plan_switch_text_edits, which uses add_account_edits and updates_for, and applies them with
 * apply_edits. The text is handed out only after verify_switch_edit has re-parsed it and matched
 * it, account by account, against the wanted values. The same `now` feeds planning and
 * verification, so the target's Timestamp is compared with exactly what was written.
 */
#include "vdf/switch_edit.h"

#include <charconv>

#include "vdf/account_records.h"
#include "vdf/login_users.h"

namespace velmora {
namespace {

// One wanted value for one account.
struct FieldUpdate {
    std::size_t field;  // into KNOWN_ACCOUNT_FIELDS, which spells the key
    std::string value;
};

// CR LF as soon as the text holds one anywhere, in a comment or a string too.
std::string_view detect_newline(std::string_view text) {
    // Example: an LF file with a single CR LF inside a comment gets CR LF in every inserted line.
    return text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
}

std::string_view flag_text(bool on) { return on ? "1" : "0"; }

// Every account, target or not, gets the three launch flags, which switches off any former target.
// For a non-target all three are "0"; for the target AllowAutoLogin is "1" and the other two
// follow `offline`.
std::vector<FieldUpdate> updates_for(const KnownFields& fields, bool is_target, bool offline, std::int64_t now) {
    std::vector<FieldUpdate> updates = {
        {known_field("AllowAutoLogin"), std::string(flag_text(is_target))},
        {known_field("WantsOfflineMode"), std::string(flag_text(is_target && offline))},
        {known_field("SkipOfflineModeWarning"), std::string(flag_text(is_target && offline))},
    };
    // MostRecent moves to the target only where an account carries the field; none is added.
    if (fields.find(known_field("MostRecent")) != nullptr) {
        updates.push_back({known_field("MostRecent"), std::string(flag_text(is_target))});
    }
    // Only the target's Timestamp is set, and it is added when missing.
    if (is_target) updates.push_back({known_field("Timestamp"), format_timestamp(now)});
    return updates;
}

std::string quoted(std::string_view value) {
    std::string text;
    text.reserve(value.size() + 2);
    // The values written are flag digits, decimal digits from format_timestamp or known field
    // names, which are letters only, so nothing is escaped.
    text.append(1, '"').append(value).append(1, '"');
    return text;
}

// Values are replaced where they stand (quoted, the key left as written); missing fields go on lines
// of their own before the account's closing brace.
Status add_account_edits(const VdfPair& account, bool is_target, bool offline, std::int64_t now,
                         std::string_view newline, std::vector<TextEdit>& edits) {
    VELMORA_TRY_ASSIGN(const std::span<const VdfPair> fields, get_account_fields(account));
    const KnownFields known(fields);
    std::string insertion;
    // A present field that already holds the wanted text produces no edit.
    for (const FieldUpdate& update : updates_for(known, is_target, offline, now)) {
        const VdfToken* token = known.find(update.field);
        if (token == nullptr) {
            const std::string_view key = KNOWN_ACCOUNT_FIELDS[update.field];
            insertion.append(newline).append("\t\t").append(quoted(key)).append("\t\t").append(quoted(update.value));
        } else if (token->text != update.value) {
            edits.push_back(TextEdit{token->start, token->end, quoted(update.value)});
        }
    }
    if (!insertion.empty()) {
        // Example with LF: an offline target that lacks only the two offline fields gets
        // \n\t\t"WantsOfflineMode"\t\t"1"\n\t\t"SkipOfflineModeWarning"\t\t"1"\n\t, placed just
        // before its brace.
        insertion.append(newline).append("\t");
        // as_object cannot give null here, because get_account_fields already succeeded on the
        // same value.
        const std::size_t close = as_object(account.value)->close;
        edits.push_back(TextEdit{close, close, std::move(insertion)});
    }
    return {};
}

const Account* find_target(std::span<const Account> accounts, std::string_view steam_id64) {
    for (const Account& account : accounts) {
        // The ID alone is not enough: an account that is no longer remembered cannot be the
        // target.
        if (account.steam_id64 == steam_id64 && account.remember_password) return &account;
    }
    return nullptr;
}

bool same_identity(const Account& a, const Account& b) {
    // Only these four fields are compared. timestamp, wants_offline_mode and most_recent are left
    // out, because the switch may change them.
    return a.steam_id64 == b.steam_id64 && a.account_name == b.account_name && a.persona_name == b.persona_name &&
           a.remember_password == b.remember_password;
}

bool has_text(const VdfToken* token, std::string_view text) { return token != nullptr && token->text == text; }

std::string_view text_or_empty(const VdfToken* token) { return token != nullptr ? token->text : std::string_view(); }

// The edited text must hold the same accounts with the launch flags, MostRecent and Timestamp as wanted.
Status verify_switch_edit(std::string_view new_text, std::span<const VdfPair> old_users,
                          std::span<const Account> before, std::string_view steam_id64, bool offline,
                          std::int64_t now) {
    VELMORA_TRY_ASSIGN(const VdfDocument edited, parse_login_users(new_text));
    const std::vector<Account> after = collect_accounts(edited.users());
    if (after.size() != before.size() || !std::equal(after.begin(), after.end(), before.begin(), same_identity)) {
        return fail(vdf_error(0, "修改后账户身份校验失败"));
    }
    const std::string timestamp = format_timestamp(now);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Old and new accounts are paired by index, which holds because the identity check above
        // matched them in order.
        const bool is_target = old_users[i].key.text == steam_id64;
        VELMORA_TRY_ASSIGN(const std::span<const VdfPair> old_pairs, get_account_fields(old_users[i]));
        VELMORA_TRY_ASSIGN(const std::span<const VdfPair> new_pairs, get_account_fields(edited.users()[i]));
        const KnownFields old_fields(old_pairs);
        const KnownFields new_fields(new_pairs);

        const std::string_view offline_flag = flag_text(is_target && offline);
        if (!has_text(new_fields.find(known_field("AllowAutoLogin")), flag_text(is_target)) ||
            !has_text(new_fields.find(known_field("WantsOfflineMode")), offline_flag) ||
            !has_text(new_fields.find(known_field("SkipOfflineModeWarning")), offline_flag)) {
            return fail(vdf_error(0, "修改后的启动标志校验失败"));
        }

        const VdfToken* old_recent = old_fields.find(known_field("MostRecent"));
        const VdfToken* new_recent = new_fields.find(known_field("MostRecent"));
        // MostRecent must be present in both or in neither, and when present it must hold the
        // target flag: a non-target's "1" must now be "0".
        const bool recent_ok = (old_recent == nullptr) == (new_recent == nullptr) &&
                               (old_recent == nullptr || new_recent->text == flag_text(is_target));
        const VdfToken* old_time = old_fields.find(known_field("Timestamp"));
        const VdfToken* new_time = new_fields.find(known_field("Timestamp"));
        // A non-target's Timestamp must keep both its presence and its text.
        const bool time_ok = is_target ? text_or_empty(new_time) == timestamp
                                       : (old_time == nullptr) == (new_time == nullptr) &&
                                             text_or_empty(old_time) == text_or_empty(new_time);
        if (!recent_ok || !time_ok) return fail(vdf_error(0, "修改后的可选字段校验失败"));
    }
    return {};
}

}  // namespace

Result<std::vector<TextEdit>> plan_switch_text_edits(const VdfDocument& document, std::string_view steam_id64,
                                                     bool offline, std::int64_t now) {
    const std::string_view newline = detect_newline(document.text());
    std::vector<TextEdit> edits;
    for (const VdfPair& account : document.users()) {
        VELMORA_TRY(add_account_edits(account, account.key.text == steam_id64, offline, now, newline, edits));
    }
    return edits;
}

Result<SwitchEdit> plan_switch_edit(const VdfDocument& document, std::string_view steam_id64, bool offline,
                                    std::int64_t now) {
    const std::vector<Account> before = build_accounts(document.users());
    const Account* target = find_target(before, steam_id64);
    if (target == nullptr) return fail(invalid_error("目标账户已不存在或未记住密码，请重新加载"));
    // An account with no login name is refused, since SwitchEdit promises a non-empty
    // account_name.
    if (target->account_name.empty()) return fail(invalid_error("目标账户缺少登录名称"));

    VELMORA_TRY_ASSIGN(std::vector<TextEdit> edits, plan_switch_text_edits(document, steam_id64, offline, now));
    VELMORA_TRY_ASSIGN(std::string new_text, apply_edits(document.text(), std::move(edits)));
    VELMORA_TRY(verify_switch_edit(new_text, document.users(), before, steam_id64, offline, now));
    return SwitchEdit{std::move(new_text), target->account_name};
}

std::string format_timestamp(std::int64_t seconds) {
    // 24 bytes hold the longest int64, "-9223372036854775808" with 20 characters, so to_chars
    // cannot run out of room; -5 gives "-5".
    char digits[24];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), seconds);
    return std::string(digits, result.ptr);
}

}  // namespace velmora
