#include "vdf/login_users.h"

#include <bit>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "vdf/account_fields.h"
#include "vdf/account_records.h"
#include "vdf/utf8.h"
#include "vdf/vdf_reader.h"

namespace velmora {
namespace {

static_assert(MAX_VDF_FILE_BYTES <= UINT32_MAX, "every offset into the text fits a VdfOffset");

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Digits alone (no sign), leading zeros allowed, at most 18446744073709551615.
bool is_u64_decimal(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    constexpr std::string_view MAX_U64 = "18446744073709551615";
    const std::string_view significant = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    return significant.size() < MAX_U64.size() || (significant.size() == MAX_U64.size() && significant <= MAX_U64);
}

// Known fields are unique per account, strings, and "0" or "1" where they are flags.
Status check_account_fields(std::span<const VdfPair> fields) {
    unsigned seen = 0;  // one bit per entry of KNOWN_ACCOUNT_FIELDS
    for (const VdfPair& field : fields) {
        const auto known = known_field_index(field.key.text);
        if (!known) continue;
        const unsigned bit = 1u << *known;
        if ((seen & bit) != 0) return fail(vdf_error(field.key.start, "已知字段存在大小写冲突或重复"));
        seen |= bit;
        const VdfToken* value = as_scalar(field.value);
        if (value == nullptr) return fail(vdf_error(field.key.start, "已知账户字段必须是字符串"));
        const bool is_flag_value = value->text.size() == 1 && (value->text[0] == '0' || value->text[0] == '1');
        if (!is_text_field(*known) && !is_flag_value) {
            return fail(vdf_error(value->start, "账户开关必须为字符串 0 或 1"));
        }
    }
    return {};
}

// The account keys seen so far: open addressing in one allocation, as a file may hold thousands.
class KeySet {
public:
    explicit KeySet(std::size_t count) : slots_(std::bit_ceil(2 * count + 1)) {}

    // False when the key was already there. Keys are views of the text, so no slot in use is null.
    bool insert(std::string_view key) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>{}(key) & mask;; slot = (slot + 1) & mask) {
            if (slots_[slot].data() == nullptr) {
                slots_[slot] = key;
                return true;
            }
            if (slots_[slot] == key) return false;
        }
    }

private:
    std::vector<std::string_view> slots_;
};

// Each account is checked completely before the next one is looked at.
Status check_accounts(std::span<const VdfPair> accounts) {
    KeySet seen_ids(accounts.size());
    for (const VdfPair& account : accounts) {
        if (!is_u64_decimal(account.key.text) || !seen_ids.insert(account.key.text)) {
            return fail(vdf_error(account.key.start, "账户 ID 必须是唯一的十进制 u64"));
        }
        VELMORA_TRY_ASSIGN(const std::span<const VdfPair> fields, get_account_fields(account));
        VELMORA_TRY(check_account_fields(fields));
    }
    return {};
}

}  // namespace

Result<VdfDocument> parse_login_users(std::string_view bytes) {
    if (bytes.size() > MAX_VDF_FILE_BYTES) return fail(vdf_error(0, "文件超过 4 MiB 上限"));
    if (const std::size_t valid = valid_utf8_prefix_length(bytes); valid != bytes.size()) {
        return fail(vdf_error(valid, "仅支持无损 UTF-8 文本"));
    }

    auto storage = std::make_shared<VdfDocument::Storage>();
    storage->text.assign(bytes);
    // The byte-order mark stays in the text and counts in every offset.
    VdfCursor cursor{storage->text, storage->arena, bytes.starts_with(UTF8_BOM) ? UTF8_BOM.size() : 0};

    VELMORA_TRY_ASSIGN(VdfPair root, parse_pair(cursor, 0));
    VELMORA_TRY(skip_blanks_and_comments(cursor));
    if (cursor.pos != cursor.text.size() || !keys_equal(root.key.text, "users")) {
        return fail(vdf_error(cursor.pos, "文档必须只有一个 users 对象"));
    }
    const VdfObject* users = as_object(root.value);
    if (users == nullptr) return fail(vdf_error(root.key.start, "users 必须为对象"));
    VELMORA_TRY(check_accounts(users->children));
    return VdfDocument(std::move(storage), users->children);
}

}  // namespace velmora
