#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/account.h"
#include "domain/result.h"
#include "vdf/account_fields.h"
#include "vdf/vdf_document.h"

namespace velmora {

// The accounts whose RememberPassword is "1", in document order.
[[nodiscard]] std::vector<Account> list_remembered_accounts(const VdfDocument& document);
// The records of all the given `users` pairs, in order.
[[nodiscard]] std::vector<Account> collect_accounts(std::span<const VdfPair> users);
// One record per `users` pair of a validated document, in order.
[[nodiscard]] std::vector<Account> build_accounts(std::span<const VdfPair> users);
// Keeps, in place and in order, the accounts whose remember_password is true.
void keep_remembered_accounts(std::vector<Account>& accounts);

// The fields of an account pair, or the error that the account is not an object.
[[nodiscard]] Result<std::span<const VdfPair>> get_account_fields(const VdfPair& account);
// The value token of the first field whose key equals `name` (ASCII case-insensitive); none when there
// is no such field or the first one holds a block. The search stops at the first equal key.
[[nodiscard]] const VdfToken* find_field(std::span<const VdfPair> fields, std::string_view name);
// The text of find_field's token, or `fallback`.
[[nodiscard]] std::string get_field_text(std::span<const VdfPair> fields, std::string_view name,
                                         std::string_view fallback);

// The value tokens of an account's known fields, each one what find_field gives for its name, found
// in one pass over the fields instead of one search per name.
class KnownFields {
public:
    explicit KnownFields(std::span<const VdfPair> fields);
    // By index into KNOWN_ACCOUNT_FIELDS: known_field("AccountName").
    [[nodiscard]] const VdfToken* find(std::size_t field) const { return tokens_[field]; }
    [[nodiscard]] std::string text(std::size_t field, std::string_view fallback) const;

private:
    std::array<const VdfToken*, KNOWN_ACCOUNT_FIELDS.size()> tokens_{};
};

}  // namespace velmora
