// Feeds bytes to parse_login_users and, for every document that parses, plans every switch and delete
// it allows, checking what the edits promise: the result parses again, a switch touches only the value
// tokens it replaces and the places before closing braces, and a delete removes exactly its ranges.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vdf/account_fields.h"
#include "vdf/account_records.h"
#include "vdf/delete_edit.h"
#include "vdf/login_users.h"
#include "vdf/switch_edit.h"

namespace velmora {
namespace {

// Aborts the process so the fuzzer keeps the input as a crash; the message names which promise
// broke.
void require(bool condition, const char* promise) {
    if (condition) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// A null error passes. Callers pass null on purpose to excuse a failure they expect, as
// check_switch does.
void require_ok(const AppError* error, const char* promise) {
    if (error == nullptr) return;
    std::fprintf(stderr, "broken promise: %s: %s\n", promise, to_debug_text(*error).c_str());
    std::abort();
}

// Adapts a Result to require_ok. The returned pointer is valid only while the result lives.
template <class T>
const AppError* error_of(const Result<T>& result) {
    return result ? nullptr : &result.error();
}

// Compares the reason text of a Vdf error, or the message of an Invalid error. Any other kind of
// error never matches.
bool is_error(const AppError& error, std::string_view reason) {
    if (const auto* vdf = error.as<AppError::Vdf>()) return vdf->reason == reason;
    if (const auto* invalid = error.as<AppError::Invalid>()) return invalid->message == reason;
    return false;
}

// The text with each range replaced, spliced front to back; the ranges must not overlap.
std::string splice(std::string_view text, std::vector<TextEdit> edits) {
    // Sorting keeps equal starts in planned order, such as two insertions before the same brace.
    // For edits [5,8) and [2,4) on ten bytes, the loop copies 0..2, the first replacement, 4..5,
    // the second replacement, then 8..10.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const TextEdit& a, const TextEdit& b) { return a.start < b.start; });
    std::string result;
    std::size_t copied = 0;
    for (const TextEdit& edit : edits) {
        // An edit starting before the previous edit's end means two ranges overlap.
        require(edit.start >= copied && edit.end >= edit.start && edit.end <= text.size(), "edits do not overlap");
        result.append(text.substr(copied, edit.start - copied)).append(edit.replacement);
        copied = edit.end;
    }
    return result.append(text.substr(copied));
}

// The places a switch may touch: the value tokens of known fields, and the closing braces of accounts.
struct SwitchPlaces {
    // values holds the [start,end) ranges of scalar values under known keys; closes holds the
    // offset of each account's closing brace.
    std::set<std::pair<std::size_t, std::size_t>> values;
    std::set<std::size_t> closes;
};

// Unknown keys and nested objects are left out, so a switch that touches them fails the checks in
// check_switch.
SwitchPlaces switch_places(const VdfDocument& document) {
    SwitchPlaces places;
    for (const VdfPair& account : document.users()) {
        const VdfObject* object = as_object(account.value);
        require(object != nullptr, "every account is an object");
        places.closes.insert(object->close);
        for (const VdfPair& field : object->children) {
            const VdfToken* value = as_scalar(field.value);
            if (value != nullptr && known_field_index(field.key.text)) places.values.insert({value->start, value->end});
        }
    }
    return places;
}

// Needs at least one character between the quotes. Every such character must be a digit or '-',
// wherever it stands: "17" and "1-2" pass, "1a" fails.
bool is_quoted_number(std::string_view text) {
    if (text.size() < 3 || text.front() != '"' || text.back() != '"') return false;
    const std::string_view digits = text.substr(1, text.size() - 2);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// Plans the whole switch, then plans its splices separately and checks each against the allowed
// places. It then rebuilds the text from the splices and compares it with the planned text, and
// reparses the result.
void check_switch(const VdfDocument& document, const SwitchPlaces& places, const Account& target, bool offline,
                  std::int64_t now) {
    const auto edit = plan_switch_edit(document, target.steam_id64, offline, now);
    if (!edit) {
        const bool nameless = target.account_name.empty() && is_error(edit.error(), "目标账户缺少登录名称");
        const bool grew_too_large = is_error(edit.error(), "文件超过 4 MiB 上限");
        // Only two failures are tolerated: a target with no AccountName refused for that reason,
        // and a text that grew past the size cap.
        require_ok(nameless || grew_too_large ? nullptr : &edit.error(), "a switch to a remembered account succeeds");
        return;
    }
    require(edit->account_name == target.account_name, "the switch names the target's AccountName");

    const auto edits = plan_switch_text_edits(document, target.steam_id64, offline, now);
    require_ok(error_of(edits), "the splices of a switch can be planned");
    for (const TextEdit& text_edit : *edits) {
        // An empty range is an insertion and must sit exactly at an account's closing brace.
        if (text_edit.start == text_edit.end) {
            require(places.closes.contains(text_edit.start), "insertions stand before an account's closing brace");
        } else {
            require(places.values.contains({text_edit.start, text_edit.end}), "replacements cover a known value token");
            require(is_quoted_number(text_edit.replacement), "a replaced value is quoted digits");
        }
    }
    // Ties the two planners together: the full edit's text must equal the original with exactly
    // these splices applied.
    require(edit->new_text == splice(document.text(), *edits), "a switch changes nothing but its splices");
    require_ok(error_of(parse_login_users(edit->new_text)), "a switched text parses again");
}

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

void check_delete(const VdfDocument& document, const std::vector<std::string>& steam_ids) {
    const auto edited = plan_delete_edit(document, steam_ids);
    require_ok(error_of(edited), "a delete of remembered accounts succeeds");

    const std::string_view text = document.text();
    std::vector<TextEdit> cuts;
    std::vector<Account> expected;
    for (const VdfPair& account : document.users()) {
        if (std::find(steam_ids.begin(), steam_ids.end(), account.key.text) == steam_ids.end()) {
            // Kept accounts are recorded in document order, so they can be compared with what the
            // reparsed text yields.
            expected.push_back(build_accounts({&account, 1})[0]);
            continue;
        }
        // Not null-checked here because switch_places, which runs first, already required every
        // account to be an object.
        const std::size_t close = as_object(account.value)->close;
        const ByteRange range = compute_removal_range(text, account.key.start, close);
        // The range must reach from the key back to its indentation and past the brace at close+1.
        require(range.start <= account.key.start && range.end >= close + 1, "a removal covers its account");
        const std::string_view before = text.substr(range.start, account.key.start - range.start);
        require(std::all_of(before.begin(), before.end(), is_space_or_tab), "only indentation goes before the key");
        // One trailing LF or CRLF is dropped before the check: "}\t\r\n" leaves "\t".
        std::string_view after = text.substr(close + 1, range.end - close - 1);
        if (after.ends_with('\n')) after.remove_suffix(after.ends_with("\r\n") ? 2 : 1);
        require(std::all_of(after.begin(), after.end(), is_space_or_tab), "only blanks and a line break go after");
        cuts.push_back(TextEdit{range.start, range.end, {}});
    }
    require(*edited == splice(text, cuts), "a delete removes exactly its ranges");

    const auto reparsed = parse_login_users(*edited);
    require_ok(error_of(reparsed), "a text after a delete parses again");
    require(collect_accounts(reparsed->users()) == expected, "the other accounts stay as they were");
}

}  // namespace
}  // namespace velmora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora;
    // A refusal must be a Vdf error whose offset lies within the input; an offset equal to size is
    // allowed.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto document = parse_login_users(bytes);
    if (!document) {
        const auto* vdf = document.error().as<AppError::Vdf>();
        require(vdf != nullptr && vdf->offset <= size, "a refusal is a VDF error inside the text");
        return 0;
    }
    // The document must keep the exact bytes it was given.
    require(document->text() == bytes, "the document keeps the text whole");

    const SwitchPlaces places = switch_places(*document);
    const std::vector<Account> remembered = list_remembered_accounts(*document);
    std::vector<std::string> all_ids;
    for (const Account& account : remembered) {
        // now depends on the input size, so timestamps vary: 1700000000+size online, and zero or
        // negative offline.
        check_switch(*document, places, account, false, 1700000000 + static_cast<std::int64_t>(size));
        check_switch(*document, places, account, true, -static_cast<std::int64_t>(size));
        check_delete(*document, {account.steam_id64});
        all_ids.push_back(account.steam_id64);
    }
    // After deleting each account alone, all accounts are deleted together.
    if (!all_ids.empty()) check_delete(*document, all_ids);
    return 0;
}
