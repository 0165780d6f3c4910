/*
 * Checks the VDF reader by running parse_pair at depth 0 on a VdfCursor over a text, as the root
 * is read. Malformed input must fail with an exact reason and byte offset. Tokens must keep the
 * start and end offsets of the text as written, even while escapes are decoded, and objects must
 * record the offset of their closing brace. Repeated keys are all kept, comments and blanks are
 * skipped, and nesting beyond MAX_VDF_DEPTH is refused, even for inputs of millions of braces.
 */
#include "vdf/vdf_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "vdf_test_support.h"

namespace velmora {
namespace {

using testing::is_vdf_error;

// Reads the first pair of `text` at depth 0, as the root is read.
struct Reader {
    // The arena is a member so it lives as long as the Reader, not just for one call to pair.
    VdfArena arena;
    Result<VdfPair> pair(std::string_view text) {
        VdfCursor cursor{text, arena};
        return parse_pair(cursor, 0);
    }
};

TEST(VdfReader, RefusesWithReasonAndOffset) {
    struct Case {
        std::string text;
        std::uint64_t offset;
        const char* reason;
        const char* why;
    };
    // An offset names the byte the reader stopped on. "users" fails at 5, its end, where a value
    // belongs. Blanks and comments alone fail at 17, their total length. An unclosed string fails
    // at its opening quote, which is 2 in the escaped-quote case. NUL in quotes is reported at 3,
    // one past the NUL.
    const Case cases[] = {
        {"", 0, "缺少键或值", "nothing at all"},
        {" \t\r\n\f// c\n/* x */", 17, "缺少键或值", "blanks and comments only"},
        {"users", 5, "缺少键或值", "a key without value"},
        {"{", 0, "缺少键或值", "a brace where a key belongs"},
        {"a}", 1, "缺少键或值", "a closing brace where a value belongs"},
        {"a{b}", 3, "缺少键或值", "a closing brace where a child's value belongs"},
        {"a{", 2, "对象未闭合", "end of text in a block"},
        {"a{b{c d}", 8, "对象未闭合", "end of text in the outer block"},
        {"\"a\\q\"", 4, "不支持的转义序列", "an unknown escape"},
        {"\"a\\\xC3\xA9\"", 5, "不支持的转义序列", "an escaped character of two bytes"},
        {"\"a\\", 3, "转义未完成", "a backslash as the last byte"},
        {"\"abc", 0, "字符串未闭合", "a key that is never closed"},
        {"k \"ab\\\"", 2, "字符串未闭合", "a value whose escaped quote does not close it"},
        {std::string("\"a\0\"", 4), 3, "字符串包含 NUL", "NUL in quotes, offset past it"},
        {std::string("k \"\\\0\"", 6), 5, "不支持的转义序列", "an escaped NUL"},
        {"#include \"x\"", 0, "不支持的指令、条件或 NUL", "a directive"},
        {"a{k v [$WIN32]}", 6, "不支持的指令、条件或 NUL", "a condition after a value"},
        {"a{k v[x]}", 5, "不支持的指令、条件或 NUL", "a bracket inside an unquoted value"},
        {"a{k# v}", 3, "不支持的指令、条件或 NUL", "a hash inside an unquoted key"},
        {std::string("k v\0w", 5), 3, "不支持的指令、条件或 NUL", "NUL inside an unquoted token"},
        {"/*/", 0, "注释未闭合", "a comment that only seems to close itself"},
        {"a /* x", 2, "注释未闭合", "an unclosed comment after a key"},
    };
    for (const Case& c : cases) {
        // A fresh Reader per case means no arena state carries over between cases.
        Reader reader;
        EXPECT_TRUE(is_vdf_error(reader.pair(c.text), c.offset, c.reason)) << c.why;
    }
}

TEST(VdfReader, KeepsOffsetsOfTokensAndClosingBraces) {
    Reader reader;
    // No blanks are needed around braces.
    const auto pair = reader.pair("a{b c}");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->key.text, "a");
    const VdfObject* object = as_object(pair->value);
    ASSERT_NE(object, nullptr);
    // Bytes run a0 {1 b2 blank3 c4 }5, so close is the brace itself and a token's end is one past
    // its last byte.
    EXPECT_EQ(object->close, 5u);
    ASSERT_EQ(object->children.size(), 1u);
    const VdfPair& child = object->children[0];
    EXPECT_EQ(child.key.text, "b");
    EXPECT_EQ(child.key.start, 2u);
    EXPECT_EQ(child.key.end, 3u);
    const VdfToken* value = as_scalar(child.value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "c");
    EXPECT_EQ(value->start, 4u);
    EXPECT_EQ(value->end, 5u);
}

TEST(VdfReader, DecodesEscapesWithoutMovingOffsets) {
    Reader reader;
    // The key runs from its quote at 0 through five two-byte escapes to its closing quote at 12,
    // so its end is 13. The value's quote is at 14, followed by a, an escaped backslash and a
    // closing quote at 18, so its end is 19.
    const auto pair = reader.pair(R"("k\"\\\n\r\t" "a\\")");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->key.text, "k\"\\\n\r\t");
    EXPECT_EQ(pair->key.start, 0u);
    EXPECT_EQ(pair->key.end, 13u);  // the quotes and escapes as written
    // An escaped backslash before a quote: the quote ends the string.
    const VdfToken* value = as_scalar(pair->value);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text, "a\\");
    EXPECT_EQ(value->start, 14u);
    EXPECT_EQ(value->end, 19u);
}

TEST(VdfReader, ReadsTokensAsWritten) {
    struct Case {
        std::string text;
        std::string key;
        std::string value;
        const char* why;
    };
    // VT is not a blank, so it is part of an unquoted word. An unquoted token ends at a blank, a
    // comment start or a quote, and a lone slash is ordinary text.
    const Case cases[] = {
        {R"("a""b")", "a", "b", "quoted tokens need no blank between them"},
        {"k\vx y", "k\vx", "y", "VT belongs to an unquoted word"},
        {"\vk y", "\vk", "y", "VT where a key belongs begins a word"},
        {"a /", "a", "/", "a single slash as the last byte is a token"},
        {"a/b c", "a/b", "c", "a slash that begins no comment is ordinary"},
        {"a//c\nb", "a", "b", "a line comment ends an unquoted token"},
        {"a/*c*/b", "a", "b", "a block comment ends an unquoted token"},
        {"a\"b\"", "a", "b", "a quote ends an unquoted token"},
        {"\"#[\" \"]//\"", "#[", "]//", "directives and comments are text inside quotes"},
        {"\"line\nbreak\" \\=x", "line\nbreak", "\\=x", "line breaks in quotes, backslash and = unquoted"},
        {"名 值", "名", "值", "characters outside ASCII"},
        {"a b//trailing", "a", "b", "a line comment at the very end"},
        {"a /**/b", "a", "b", "the shortest block comment"},
    };
    for (const Case& c : cases) {
        Reader reader;
        const auto pair = reader.pair(c.text);
        ASSERT_TRUE(pair) << c.why << ": " << to_debug_text(pair.error());
        EXPECT_EQ(pair->key.text, c.key) << c.why;
        const VdfToken* value = as_scalar(pair->value);
        ASSERT_NE(value, nullptr) << c.why;
        EXPECT_EQ(value->text, c.value) << c.why;
    }
}

TEST(VdfReader, EqualKeysAreAllKeptInOrder) {
    Reader reader;
    // Keys are neither merged nor folded by case: k, K and k give three children in source order.
    const auto pair = reader.pair("a { k 1 K 2 k { } }");
    ASSERT_TRUE(pair);
    const auto& children = as_object(pair->value)->children;
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(as_scalar(children[0].value)->text, "1");
    EXPECT_EQ(as_scalar(children[1].value)->text, "2");
    EXPECT_NE(as_object(children[2].value), nullptr);
}

TEST(VdfReader, CommentsAndBlanksAreSkipped) {
    VdfArena arena;
    const std::string text = " \t\f\r\n// line\r\n/* block\n */ x";
    VdfCursor cursor{text, arena};
    // Stops on x, the last byte, after passing CR LF in the line comment and a line break in the
    // block comment. read_token then moves pos to the end of the text.
    ASSERT_TRUE(skip_blanks_and_comments(cursor));
    EXPECT_EQ(cursor.pos, text.size() - 1);
    const auto token = read_token(cursor);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->start, text.size() - 1);
    EXPECT_EQ(cursor.pos, text.size());
}

// "k0{k1{...{k<depth> <innermost>}...}}": one chain of blocks, each key one level deeper.
std::string nested(std::size_t depth, const std::string& innermost) {
    // For example, nested(2, "v") gives "k0{k1{k2 v}}".
    std::string text;
    for (std::size_t level = 0; level < depth; ++level) text.append("k").append(std::to_string(level)).append("{");
    text.append("k").append(std::to_string(depth)).append(" ").append(innermost);
    text.append(depth, '}');
    return text;
}

TEST(VdfReader, DepthIsCappedAtSixtyFour) {
    Reader reader;
    // The key kMAX_VDF_DEPTH accepts a scalar or an empty block. A pair inside one more block is
    // refused at the offset of its key x.
    EXPECT_TRUE(reader.pair(nested(MAX_VDF_DEPTH, "v"))) << "a scalar at depth 64";
    EXPECT_TRUE(reader.pair(nested(MAX_VDF_DEPTH, "{}"))) << "an empty block at depth 64";

    const std::string too_deep = nested(MAX_VDF_DEPTH, "{x y}");
    EXPECT_TRUE(is_vdf_error(reader.pair(too_deep), too_deep.find("x y"), "嵌套深度超过 64 层"));
}

TEST(VdfReader, MillionsOfOpenBracesFailWithoutExhaustingTheStack) {
    Reader reader;
    // A key cannot begin with a brace, so the text fails at 0. In the chain each "a{" is two
    // bytes, so the error lands on the first key nested MAX_VDF_DEPTH + 1 blocks deep: byte 130
    // for a cap of 64.
    EXPECT_TRUE(is_vdf_error(reader.pair(std::string(4 << 20, '{')), 0, "缺少键或值"));
    std::string chain;
    for (int i = 0; i < (2 << 20); ++i) chain += "a{";
    EXPECT_TRUE(is_vdf_error(reader.pair(chain), 2 * (MAX_VDF_DEPTH + 1), "嵌套深度超过 64 层"));
}

}  // namespace
}  // namespace velmora
