#include "vdf/vdf_reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace velmora {
namespace {

// What a byte means outside quotes.
enum class ByteClass : std::uint8_t {
    Ordinary,
    Blank,      // TAB, LF, FF, CR, SPACE
    Delimiter,  // a double quote or a brace: ends an unquoted token
    Slash,      // may begin a comment
    Forbidden,  // "#", "[", "]" and NUL: directives, conditions and NUL are not supported
};

constexpr std::array<ByteClass, 256> make_byte_classes() {
    std::array<ByteClass, 256> classes{};
    for (unsigned char c : {'\t', '\n', '\f', '\r', ' '}) classes[c] = ByteClass::Blank;
    for (unsigned char c : {'"', '{', '}'}) classes[c] = ByteClass::Delimiter;
    classes['/'] = ByteClass::Slash;
    for (unsigned char c : {'#', '[', ']', '\0'}) classes[c] = ByteClass::Forbidden;
    return classes;
}
constexpr std::array<ByteClass, 256> BYTE_CLASSES = make_byte_classes();

ByteClass class_of(char c) { return BYTE_CLASSES[static_cast<unsigned char>(c)]; }

bool is_blank(char c) { return class_of(c) == ByteClass::Blank; }

// The length of the UTF-8 character that begins with `lead`, as its lead byte announces it.
std::size_t utf8_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
}

constexpr std::uint64_t broadcast(unsigned char c) { return 0x0101010101010101ull * c; }

// A high bit in every byte of `word` that is zero. Bits above the lowest one may be false alarms,
// but the lowest one is exact, which is all the search below needs.
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
    return (word - broadcast(1)) & ~word & broadcast(0x80);
}

// The first double quote, backslash or NUL at or after `pos`, or the text's length: everything
// before it is plain string content. Reads eight bytes at a time.
std::size_t find_string_stop(std::string_view text, std::size_t pos) {
    const char* bytes = text.data();
    if constexpr (std::endian::native == std::endian::little) {
        for (; pos + 8 <= text.size(); pos += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + pos, 8);
            const std::uint64_t stops =
                zero_bytes(word) | zero_bytes(word ^ broadcast('"')) | zero_bytes(word ^ broadcast('\\'));
            if (stops != 0) return pos + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        }
    }
    for (; pos < text.size(); ++pos) {
        const char c = bytes[pos];
        if (c == '"' || c == '\\' || c == '\0') return pos;
    }
    return text.size();
}

AppError missing_token_error(std::size_t offset) { return vdf_error(offset, "缺少键或值"); }

// The rest of a quoted token from its first backslash on: the slow path, which decodes into a text of its own.
Result<VdfToken> read_escaped_string(VdfCursor& cursor, std::size_t quote, std::size_t pos) {
    const std::string_view text = cursor.text;
    std::string decoded(text.substr(quote + 1, pos - quote - 1));
    for (;;) {
        if (pos == text.size()) return fail(vdf_error(quote, "字符串未闭合"));
        const char c = text[pos];
        if (c == '"') break;
        if (c == '\0') return fail(vdf_error(pos + 1, "字符串包含 NUL"));
        if (c != '\\') {
            const std::size_t stop = find_string_stop(text, pos);
            decoded.append(text.substr(pos, stop - pos));
            pos = stop;
            continue;
        }
        const std::size_t escaped = pos + 1;
        if (escaped == text.size()) return fail(make_unfinished_escape_error(text.size()));
        const std::size_t length = std::min(utf8_length(text[escaped]), text.size() - escaped);
        char meaning = 0;
        if (length == 1) {
            switch (text[escaped]) {
                case '"': meaning = '"'; break;
                case '\\': meaning = '\\'; break;
                case 'n': meaning = '\n'; break;
                case 'r': meaning = '\r'; break;
                case 't': meaning = '\t'; break;
                default: break;
            }
        }
        if (meaning == 0) return fail(vdf_error(escaped + length, "不支持的转义序列"));
        decoded.push_back(meaning);
        pos = escaped + 1;
    }
    cursor.pos = pos + 1;
    return VdfToken{cursor.decoded.keep(std::move(decoded)), quote, cursor.pos};
}

// A quoted token starting at its opening quote. Without escapes its text is a view of the bytes between
// the quotes; only a token with escapes needs a decoded copy.
Result<VdfToken> read_quoted(VdfCursor& cursor) {
    const std::string_view text = cursor.text;
    const std::size_t quote = cursor.pos;
    const std::size_t stop = find_string_stop(text, quote + 1);
    if (stop == text.size()) return fail(vdf_error(quote, "字符串未闭合"));
    if (text[stop] == '\0') return fail(vdf_error(stop + 1, "字符串包含 NUL"));
    if (text[stop] == '\\') return read_escaped_string(cursor, quote, stop);
    cursor.pos = stop + 1;
    return VdfToken{text.substr(quote + 1, stop - quote - 1), quote, cursor.pos};
}

// An unquoted token: it runs to a blank, a quote, a brace, a comment or the end of the text.
// Bytes of multi-byte UTF-8 characters are all 0x80 or above and never special, so stepping
// byte by byte steps character by character.
Result<VdfToken> read_unquoted(VdfCursor& cursor) {
    const std::string_view text = cursor.text;
    const std::size_t start = cursor.pos;
    std::size_t pos = start;
    for (; pos < text.size(); ++pos) {
        const ByteClass kind = class_of(text[pos]);
        if (kind == ByteClass::Ordinary) continue;
        if (kind == ByteClass::Blank || kind == ByteClass::Delimiter) break;
        if (kind == ByteClass::Forbidden) return fail(vdf_error(pos, "不支持的指令、条件或 NUL"));
        if (pos + 1 < text.size() && (text[pos + 1] == '/' || text[pos + 1] == '*')) break;  // a comment begins
    }
    if (pos == start) return fail(missing_token_error(start));
    cursor.pos = pos;
    return VdfToken{text.substr(start, pos - start), start, pos};
}

// The pairs of a brace block, the cursor just past its opening brace.
Result<VdfObject> read_children(VdfCursor& cursor, std::size_t depth) {
    VdfObject object;
    for (;;) {
        VELMORA_TRY(skip_blanks_and_comments(cursor));
        if (cursor.pos == cursor.text.size()) return fail(vdf_error(cursor.pos, "对象未闭合"));
        if (cursor.text[cursor.pos] == '}') {
            object.close = cursor.pos++;
            return object;
        }
        VELMORA_TRY_ASSIGN(VdfPair child, parse_pair(cursor, depth + 1));
        object.children.push_back(std::move(child));
    }
}

}  // namespace

Status skip_blanks_and_comments(VdfCursor& cursor) {
    const std::string_view text = cursor.text;
    std::size_t pos = cursor.pos;
    for (;;) {
        while (pos < text.size() && is_blank(text[pos])) ++pos;
        if (text.size() - pos < 2 || text[pos] != '/') break;
        if (text[pos + 1] == '/') {
            // The LF that ends the comment is left for the blank loop; a CR before it is comment.
            const std::size_t line_end = text.find('\n', pos + 2);
            pos = line_end == std::string_view::npos ? text.size() : line_end;
        } else if (text[pos + 1] == '*') {
            // The search starts after "/*", so "/*/" does not close itself.
            const std::size_t comment_end = text.find("*/", pos + 2);
            if (comment_end == std::string_view::npos) return fail(vdf_error(pos, "注释未闭合"));
            pos = comment_end + 2;
        } else {
            break;
        }
    }
    cursor.pos = pos;
    return {};
}

Result<VdfToken> read_token(VdfCursor& cursor) {
    VELMORA_TRY(skip_blanks_and_comments(cursor));
    if (cursor.pos == cursor.text.size()) return fail(missing_token_error(cursor.pos));
    return cursor.text[cursor.pos] == '"' ? read_quoted(cursor) : read_unquoted(cursor);
}

Result<VdfPair> parse_pair(VdfCursor& cursor, std::size_t depth) {
    if (depth > MAX_VDF_DEPTH) return fail(vdf_error(cursor.pos, "嵌套深度超过 64 层"));
    VELMORA_TRY_ASSIGN(VdfToken key, read_token(cursor));
    VELMORA_TRY(skip_blanks_and_comments(cursor));
    if (cursor.pos < cursor.text.size() && cursor.text[cursor.pos] == '{') {
        ++cursor.pos;
        VELMORA_TRY_ASSIGN(VdfObject object, read_children(cursor, depth));
        return VdfPair{key, std::move(object)};
    }
    VELMORA_TRY_ASSIGN(VdfToken value, read_token(cursor));
    return VdfPair{key, value};
}

AppError make_unfinished_escape_error(std::size_t offset) { return vdf_error(offset, "转义未完成"); }

}  // namespace velmora
