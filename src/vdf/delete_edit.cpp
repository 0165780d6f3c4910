/*
 * Removes remembered accounts from loginusers text by cutting byte ranges out of the text as read
 * instead of rewriting it. plan_delete_edit checks the requested IDs and turns each doomed account
 * into a range with compute_removal_range. It splices all the cuts at once with apply_edits, then
 * re-parses the result in verify_delete_edit, which must find exactly the surviving records in
 * their old order. exclude_accounts makes that expected list from the records built before the
 * cut.
 */
#include "vdf/delete_edit.h"

#include <algorithm>

#include "vdf/account_records.h"
#include "vdf/login_users.h"
#include "vdf/text_edit.h"

namespace velmora {
namespace {

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

bool all_remembered(std::span<const Account> accounts, const std::unordered_set<std::string_view>& steam_ids) {
    std::unordered_set<std::string_view> remembered;
    for (const Account& account : accounts) {
        if (account.remember_password) remembered.insert(account.steam_id64);
    }
    return std::ranges::all_of(steam_ids, [&](std::string_view id) { return remembered.contains(id); });
}

Status verify_delete_edit(std::string_view new_text, std::span<const Account> expected) {
    VELMORA_TRY_ASSIGN(const VdfDocument edited, parse_login_users(new_text));
    const std::vector<Account> after = collect_accounts(edited.users());
    if (after.size() != expected.size() || !accounts_equal(after, expected)) {
        return fail(vdf_error(0, "删除后账户校验失败"));
    }
    return {};
}

}  // namespace

Result<std::string> plan_delete_edit(const VdfDocument& document, std::span<const std::string> steam_ids) {
    const std::unordered_set<std::string_view> doomed(steam_ids.begin(), steam_ids.end());
    // An empty request is refused, and so is one that names an ID twice, because the set then
    // holds fewer entries than the span.
    if (steam_ids.empty() || doomed.size() < steam_ids.size()) return fail(invalid_error("待删除账户为空或重复"));

    std::vector<Account> accounts = build_accounts(document.users());
    if (!all_remembered(accounts, doomed)) return fail(invalid_error("要删除的账户已不存在或未记住密码，请重新加载"));

    // Every range is computed on the text as read; the cuts are applied in one pass.
    std::vector<TextEdit> cuts;
    const std::span<const VdfPair> users = document.users();
    // Walking backwards yields cuts already in descending start order, the order apply_edits sorts
    // into. IDs are matched byte for byte against the key text.
    for (auto account = users.rbegin(); account != users.rend(); ++account) {
        if (!doomed.contains(account->key.text)) continue;
        const VdfObject* object = as_object(account->value);
        if (object == nullptr) return fail(vdf_error(account->key.start, "账户必须为对象"));
        const ByteRange range = compute_removal_range(document.text(), account->key.start, object->close);
        cuts.push_back(TextEdit{range.start, range.end, {}});
    }
    VELMORA_TRY_ASSIGN(std::string edited, apply_edits(document.text(), std::move(cuts)));

    exclude_accounts(accounts, doomed);
    VELMORA_TRY(verify_delete_edit(edited, accounts));
    return edited;
}

void exclude_accounts(std::vector<Account>& accounts, const std::unordered_set<std::string_view>& steam_ids) {
    std::erase_if(accounts, [&](const Account& account) { return steam_ids.contains(account.steam_id64); });
}

bool accounts_equal(std::span<const Account> a, std::span<const Account> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

ByteRange compute_removal_range(std::string_view text, std::size_t key_start, std::size_t close) {
    // Example: the text has LF at 8, TAB at 9, the key at 10 and the brace at 20, followed by two
    // spaces and an LF at 23. start becomes 9, after stops at 23, and the range is {9, 24}. A key
    // at offset 0 also takes its line.
    std::size_t start = key_start;
    while (start > 0 && is_space_or_tab(text[start - 1])) --start;
    // Only a key that begins its line takes its line with it; a lone CR is no line break here.
    if (start > 0 && text[start - 1] != '\n') return {key_start, close + 1};
    std::size_t after = close + 1;
    while (after < text.size() && is_space_or_tab(text[after])) ++after;
    if (text.substr(after).starts_with("\r\n")) return {start, after + 2};
    if (text.substr(after).starts_with('\n')) return {start, after + 1};
    // When other text follows the brace on its line, that text and the line break stay, but the
    // indentation before the key is still cut.
    return {start, close + 1};
}

}  // namespace velmora
