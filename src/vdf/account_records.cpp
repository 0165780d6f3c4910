/*
 * Turns the `users` pairs of a parsed loginusers document into Account records and answers field
 * lookups for them. build_accounts takes each account's object through get_account_fields and
 * gathers its known fields in one pass with KnownFields. It then fills the record from their
 * texts: an absent field reads as empty text, Timestamp as "0" and a flag as false.
 * list_remembered_accounts builds every record before filtering with keep_remembered_accounts, so
 * document order is kept. find_field and get_field_text give the same first-key answer by one
 * linear search per name.
 */
#include "vdf/account_records.h"

#include <algorithm>
#include <stdexcept>

#include "vdf/account_fields.h"

namespace velmora {

std::vector<Account> list_remembered_accounts(const VdfDocument& document) {
    std::vector<Account> accounts = build_accounts(document.users());
    keep_remembered_accounts(accounts);
    return accounts;
}

std::vector<Account> collect_accounts(std::span<const VdfPair> users) { return build_accounts(users); }

std::vector<Account> build_accounts(std::span<const VdfPair> users) {
    std::vector<Account> accounts;
    accounts.reserve(users.size());
    for (const VdfPair& pair : users) {
        auto fields = get_account_fields(pair);
        // The pairs come from a validated document; anything else is a fault of this program.
        if (!fields) throw std::logic_error("已校验的账户对象: " + to_debug_text(fields.error()));
        const KnownFields known(*fields);
        const auto flag = [&](std::size_t field) {
            const VdfToken* token = known.find(field);
            // Only the exact text "1" turns a flag on; "0", any other text, a block or a missing
            // field all read as false.
            return token != nullptr && token->text == "1";
        };
        accounts.push_back(Account{
            .steam_id64 = std::string(pair.key.text),
            .account_name = known.text(known_field("AccountName"), ""),
            .persona_name = known.text(known_field("PersonaName"), ""),
            .timestamp = known.text(known_field("Timestamp"), "0"),
            .remember_password = flag(known_field("RememberPassword")),
            .wants_offline_mode = flag(known_field("WantsOfflineMode")),
            .most_recent = flag(known_field("MostRecent")),
        });
    }
    return accounts;
}

void keep_remembered_accounts(std::vector<Account>& accounts) {
    // erase_if keeps the relative order of the accounts that stay.
    std::erase_if(accounts, [](const Account& account) { return !account.remember_password; });
}

Result<std::span<const VdfPair>> get_account_fields(const VdfPair& account) {
    const VdfObject* object = as_object(account.value);
    if (object == nullptr) return fail(vdf_error(account.key.start, "账户必须为对象"));
    return std::span<const VdfPair>(object->children);
}

const VdfToken* find_field(std::span<const VdfPair> fields, std::string_view name) {
    const auto field = std::ranges::find_if(fields, [&](const VdfPair& pair) { return keys_equal(pair.key.text, name); });
    return field == fields.end() ? nullptr : as_scalar(field->value);
}

std::string get_field_text(std::span<const VdfPair> fields, std::string_view name, std::string_view fallback) {
    const VdfToken* token = find_field(fields, name);
    return std::string(token != nullptr ? token->text : fallback);
}

KnownFields::KnownFields(std::span<const VdfPair> fields) {
    std::array<bool, KNOWN_ACCOUNT_FIELDS.size()> seen{};
    for (const VdfPair& field : fields) {
        const auto index = known_field_index(field.key.text);
        // Keys that are not known fields are skipped. A repeated known key is skipped even when
        // the first one held a block, since seen stays set while tokens_ stays null.
        if (!index || seen[*index]) continue;
        seen[*index] = true;  // like find_field, the first equal key decides, a block meaning none
        tokens_[*index] = as_scalar(field.value);
    }
}

std::string KnownFields::text(std::size_t field, std::string_view fallback) const {
    const VdfToken* token = find(field);
    return std::string(token != nullptr ? token->text : fallback);
}

}  // namespace velmora
