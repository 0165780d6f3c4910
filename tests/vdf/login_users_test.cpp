/*
 * Tests parse_login_users at the byte level. A document is refused with an exact offset and reason
 * for a bad root, a bad account id, a known field that is duplicated, in a block or badly flagged,
 * an oversized file, text that is not lossless UTF-8, and nesting that is too deep. Accepted
 * documents keep their whole text, including a byte-order mark, and copies share those bytes. The
 * DOCUMENT_REFUSALS table is run twice, the second time behind a mark, to show that every offset
 * counts the mark's three bytes.
 */
#include "vdf/login_users.h"

#include <gtest/gtest.h>

#include <string>

#include "vdf/account_records.h"
#include "vdf_test_support.h"

namespace velmora {
namespace {

using testing::BOM;
using testing::is_vdf_error;

// One refused document: the input, the expected byte offset, the expected reason, and a note
// printed when the check fails.
struct Refusal {
    std::string text;
    std::uint64_t offset;
    const char* reason;
    const char* why;
};

// Documents that fail after the UTF-8 check, each also read behind a byte-order mark.
const Refusal DOCUMENT_REFUSALS[] = {
    {"", 0, "缺少键或值", "an empty text"},
    {"user{}", 6, "文档必须只有一个 users 对象", "a wrongly named root with nothing after it"},
    {"users{} users{}", 8, "文档必须只有一个 users 对象", "a second top-level object"},
    {"users{} /*", 8, "注释未闭合", "an unclosed comment after the root"},
    {"users x", 0, "users 必须为对象", "users as a scalar"},
    {"users{ 1 x }", 7, "账户必须为对象", "an account that is a scalar"},
    {"users{ 18446744073709551616 {} }", 7, "账户 ID 必须是唯一的十进制 u64", "above u64"},
    {"users{ +1 {} }", 7, "账户 ID 必须是唯一的十进制 u64", "a sign"},
    {"users{ -1 {} }", 7, "账户 ID 必须是唯一的十进制 u64", "a minus sign"},
    {"users{ \" 1\" {} }", 7, "账户 ID 必须是唯一的十进制 u64", "a blank"},
    {"users{ \"\" {} }", 7, "账户 ID 必须是唯一的十进制 u64", "an empty key"},
    {"users{ 1x {} }", 7, "账户 ID 必须是唯一的十进制 u64", "a letter"},
    {"users{ 7 {} 7 {} }", 12, "账户 ID 必须是唯一的十进制 u64", "the same key twice"},
    {"users{ 1 { AccountName a accountname b } }", 25, "已知字段存在大小写冲突或重复", "case collision"},
    {"users{ 1 { Timestamp 1 Timestamp 1 } }", 23, "已知字段存在大小写冲突或重复", "the same field twice"},
    {"users{ 1 { PersonaName {} } }", 11, "已知账户字段必须是字符串", "a known field as a block"},
    {"users{ 1 { RememberPassword 2 } }", 28, "账户开关必须为字符串 0 或 1", "the flag 2"},
    {"users{ 1 { MostRecent true } }", 22, "账户开关必须为字符串 0 或 1", "the flag true"},
    {"users{ 1 { AllowAutoLogin \"\" } }", 26, "账户开关必须为字符串 0 或 1", "an empty flag"},
    {"users{ 1 { WantsOfflineMode \"01\" } }", 28, "账户开关必须为字符串 0 或 1", "the flag 01"},
    {"users{ 1 { SkipOfflineModeWarning \" 1\" } }", 34, "账户开关必须为字符串 0 或 1", "a flag with a blank"},
    // Accounts are checked one at a time: the first account's bad field wins over the second's bad key.
    {"users{ 1 { MostRecent 2 } x {} }", 22, "账户开关必须为字符串 0 或 1", "first error in document order"},
    {"users{ 1 { Extra 1 } 2 { Timestamp {} } }", 25, "已知账户字段必须是字符串", "an error in the second account"},
};

TEST(ParseLoginUsers, RefusesMalformedDocumentsAtTheirOffset) {
    for (const Refusal& r : DOCUMENT_REFUSALS) {
        EXPECT_TRUE(is_vdf_error(parse_login_users(r.text), r.offset, r.reason)) << r.why;
    }
}

// Every offset moves by 3, including those at 0, such as the empty text and "users x".
TEST(ParseLoginUsers, ByteOrderMarkCountsInEveryOffset) {
    for (const Refusal& r : DOCUMENT_REFUSALS) {
        const std::string marked = std::string(BOM) + r.text;
        // An offset at the root key's start moves with the mark like every other.
        EXPECT_TRUE(is_vdf_error(parse_login_users(marked), r.offset + 3, r.reason)) << r.why;
    }
}

TEST(ParseLoginUsers, SizeLimitComesFirst) {
    // A text exactly MAX_VDF_FILE_BYTES long, "users{}" padded with blanks, is accepted.
    std::string largest = "users{}";
    largest.resize(MAX_VDF_FILE_BYTES, ' ');
    EXPECT_TRUE(parse_login_users(largest));

    // One byte more is refused at offset 0 with the size reason even though it is also invalid
    // UTF-8, so the size check runs first.
    std::string too_large(MAX_VDF_FILE_BYTES + 1, '\xFF');  // not UTF-8 either
    EXPECT_TRUE(is_vdf_error(parse_login_users(too_large), 0, "文件超过 4 MiB 上限"));
}

TEST(ParseLoginUsers, RefusesTextThatIsNotLosslessUtf8) {
    struct Case {
        std::string text;
        std::uint64_t offset;
        const char* why;
    };
    // The offset points at the first byte of the bad sequence. Byte 24 is the first byte after the
    // opening quote of the AccountName value, and 25 is the stray byte after "a". In the last case
    // the half mark starts at 3, right after the full mark.
    const Case cases[] = {
        {"\xFF\xFEu\0s\0", 0, "a UTF-16 byte-order mark"},
        {"users{ 1 { AccountName \"\xC0\x80\" } }", 24, "an overlong NUL"},
        {"users{ 1 { AccountName \"\xE0\x9F\xBF\" } }", 24, "an overlong three-byte form"},
        {"users{ 1 { AccountName \"\xED\xA0\x80\" } }", 24, "a surrogate"},
        {"users{ 1 { AccountName \"\xF4\x90\x80\x80\" } }", 24, "above U+10FFFF"},
        {"users{ 1 { AccountName \"a\x80\" } }", 25, "a stray continuation byte"},
        {"users{ 1 { AccountName \"\xE4\xB8\" } }", 24, "a character cut short"},
        {"users{}\xE4\xB8", 7, "a character cut off by the end"},
        {"\xEF\xBB\xBF\xEF\xBB", 3, "a mark followed by half a mark"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(is_vdf_error(parse_login_users(c.text), c.offset, "仅支持无损 UTF-8 文本")) << c.why;
    }
}

TEST(ParseLoginUsers, AcceptsTheShapesSteamWritesAndMore) {
    struct Case {
        std::string text;
        std::size_t accounts;
        const char* why;
    };
    // The root key matches in any case, and a trailing comment is allowed. "007" and "7" coexist
    // because ids must be unique as texts. Fields below an unknown key are not checked against the
    // known-field rules.
    const Case cases[] = {
        {"users{}", 0, "an empty users object"},
        {"USERS{}", 0, "the root key in capitals"},
        {"\"Users\" { } // Steam's file ends here\n", 0, "a trailing comment"},
        {"users{ 18446744073709551615 {} 0 {} }", 2, "the largest u64 and zero"},
        {"users{ 007 {} 7 {} }", 2, "keys unique as texts, not as numbers"},
        {"users{ 1 { RememberPassword 1 MostRecent \"0\" } }", 1, "quoted and unquoted flags"},
        {"users{ 1 { Extra { a b } Extra x AccountName \"\" } }", 1, "unknown keys, a block among them, twice"},
        {"users{ 1 { Other { AccountName {} AccountName 2 } } }", 1, "known names below an unknown key"},
    };
    for (const Case& c : cases) {
        const auto document = parse_login_users(c.text);
        ASSERT_TRUE(document) << c.why << ": " << to_debug_text(document.error());
        EXPECT_EQ(document->users().size(), c.accounts) << c.why;
        // The stored text is the input exactly as given.
        EXPECT_EQ(document->text(), c.text) << c.why;
    }
}

TEST(ParseLoginUsers, KeepsTheWholeTextWithItsByteOrderMark) {
    const std::string text = std::string(BOM) + "\"users\"\r\n{\r\n\t\"1\" { \"AccountName\" \"a\\tb\" }\r\n}\r\n";
    const auto document = parse_login_users(text);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->text(), text);
    ASSERT_EQ(document->users().size(), 1u);
    // Key offsets count from the first byte of the file, so the mark shifts them. The "\t" escape
    // inside the quoted value becomes a real tab in the account name.
    EXPECT_EQ(document->users()[0].key.start, text.find("\"1\""));

    // Copies share the bytes the tokens view, so a copy outlives the original.
    std::optional<VdfDocument> original(*document);
    // The copy is taken before the original is destroyed; reading through it afterwards shows that
    // the shared bytes stay alive.
    const VdfDocument copy = *original;
    original.reset();
    EXPECT_EQ(build_accounts(copy.users())[0].account_name, "a\tb");
}

TEST(ParseLoginUsers, ByteOrderMarkAloneNeedsAKey) {
    // After a lone mark the missing key is reported at 3, the first byte past the mark.
    EXPECT_TRUE(is_vdf_error(parse_login_users(BOM), 3, "缺少键或值"));
}

TEST(ParseLoginUsers, OpenBracesOfTheFullSizeFailCleanly) {
    // A text of nothing but braces, at the full allowed size, fails at 0 because a key is missing,
    // without hitting the size limit.
    EXPECT_TRUE(is_vdf_error(parse_login_users(std::string(MAX_VDF_FILE_BYTES, '{')), 0, "缺少键或值"));
    std::string chain(BOM);
    while (chain.size() + 8 <= MAX_VDF_FILE_BYTES) chain += "\"users\"{";
    // Each "\"users\"{" is 8 bytes, and the loop stays within the size limit. The depth error is
    // reported at 3 + 8 × 65, where the 66th repetition begins after the mark.
    EXPECT_TRUE(is_vdf_error(parse_login_users(chain), 3 + 8 * (65), "嵌套深度超过 64 层"));
}

}  // namespace
}  // namespace velmora
