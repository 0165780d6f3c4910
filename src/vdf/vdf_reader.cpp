#include "vdf/vdf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "vdf/text_scanner.h"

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

// Texts given to the reader fit 32-bit offsets (see VdfOffset).
VdfOffset offset(std::size_t pos) { return static_cast<VdfOffset>(pos); }

// The length of the UTF-8 character that begins with `lead`, as its lead byte announces it.
std::size_t utf8_length(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if (byte >= 0xF0) return 4;
    if (byte >= 0xE0) return 3;
    if (byte >= 0xC0) return 2;
    return 1;
}

// The steps of the grammar over one cursor. They report failure as false and keep the first error,
// which the public functions turn into their results; the hot path builds no result objects.
class Reader {
public:
    explicit Reader(VdfCursor& cursor)
        : cursor_(cursor),
          text_(cursor.text.data()),
          size_(cursor.text.size()),
          pos_(cursor.pos),
          scanner_(text_, size_) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() { cursor_.pos = pos_; }

    [[gnu::always_inline]] bool skip_blanks_and_comments();
    bool read_token(VdfToken& token);
    bool parse_pair(VdfPair& pair, std::size_t depth);

    AppError take_error() { return std::move(*error_); }

private:
    // The cold paths stay out of line, so that the hot ones inline into each other.
    [[gnu::noinline]] bool refuse(std::size_t offset, const char* reason);
    [[gnu::noinline]] bool skip_comments();
    [[gnu::always_inline]] bool read_token_here(VdfToken& token);
    [[gnu::always_inline]] bool read_quoted(VdfToken& token);
    [[gnu::noinline]] bool read_escaped_string(VdfToken& token, std::size_t quote, std::size_t pos);
    [[gnu::noinline]] bool read_unquoted(VdfToken& token);
    // The recursion goes through blocks only; the pairs of a block are read in its loop.
    [[gnu::always_inline]] bool read_pair_here(VdfPair& pair, std::size_t depth);
    [[gnu::noinline]] bool read_children(VdfObject& object, std::size_t depth);

    VdfCursor& cursor_;
    const char* text_;
    std::size_t size_;
    std::size_t pos_;
    TextScanner scanner_;
    std::optional<AppError> error_;
};

// Blanks are common and comments rare: the blanks are skipped here, the comments out of line.
inline bool Reader::skip_blanks_and_comments() {
    pos_ = scanner_.skip_blanks(pos_);
    if (pos_ == size_ || text_[pos_] != '/') return true;
    return skip_comments();
}

bool Reader::skip_comments() {
    std::size_t pos = pos_;
    for (;;) {
        pos = scanner_.skip_blanks(pos);
        if (size_ - pos < 2 || text_[pos] != '/') break;  // a single "/" at the very end is no comment
        if (text_[pos + 1] == '/') {
            // The LF that ends the comment is left for the blank loop; a CR before it is comment.
            const void* line_end = std::memchr(text_ + pos + 2, '\n', size_ - pos - 2);
            pos = line_end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(line_end) - text_) : size_;
        } else if (text_[pos + 1] == '*') {
            // The search starts after "/*", so "/*/" does not close itself.
            const std::size_t comment_end = std::string_view(text_, size_).find("*/", pos + 2);
            if (comment_end == std::string_view::npos) return refuse(pos, "注释未闭合");
            pos = comment_end + 2;
        } else {
            break;
        }
    }
    pos_ = pos;
    return true;
}

bool Reader::refuse(std::size_t offset, const char* reason) {
    error_ = vdf_error(offset, reason);
    return false;
}

bool Reader::read_token(VdfToken& token) { return skip_blanks_and_comments() && read_token_here(token); }

// A token that begins at the cursor, blanks and comments already skipped.
inline bool Reader::read_token_here(VdfToken& token) {
    if (pos_ == size_) return refuse(pos_, "缺少键或值");
    return text_[pos_] == '"' ? read_quoted(token) : read_unquoted(token);
}

// A quoted token starting at its opening quote. Without escapes its text is a view of the bytes
// between the quotes; only a token with escapes needs a decoded copy.
inline bool Reader::read_quoted(VdfToken& token) {
    const std::size_t quote = pos_;
    const std::size_t stop = scanner_.find_string_stop(quote + 1);
    if (stop == size_) return refuse(quote, "字符串未闭合");
    if (text_[stop] == '\0') return refuse(stop + 1, "字符串包含 NUL");
    if (text_[stop] == '\\') return read_escaped_string(token, quote, stop);
    pos_ = stop + 1;
    token = VdfToken{std::string_view(text_ + quote + 1, stop - quote - 1), offset(quote), offset(pos_)};
    return true;
}

// The rest of a quoted token from its first backslash on, decoded into a text of its own.
bool Reader::read_escaped_string(VdfToken& token, std::size_t quote, std::size_t pos) {
    std::string decoded(text_ + quote + 1, pos - quote - 1);
    for (;;) {
        if (pos == size_) return refuse(quote, "字符串未闭合");
        const char c = text_[pos];
        if (c == '"') break;
        if (c == '\0') return refuse(pos + 1, "字符串包含 NUL");
        if (c != '\\') {
            const std::size_t stop = scanner_.find_string_stop(pos);
            decoded.append(text_ + pos, stop - pos);
            pos = stop;
            continue;
        }
        const std::size_t escaped = pos + 1;
        if (escaped == size_) {
            error_ = make_unfinished_escape_error(size_);
            return false;
        }
        // The escaped character is read whole, so the error points past all of its bytes.
        const std::size_t length = std::min(utf8_length(text_[escaped]), size_ - escaped);
        char meaning = 0;
        if (length == 1) {
            switch (text_[escaped]) {
                case '"': meaning = '"'; break;
                case '\\': meaning = '\\'; break;
                case 'n': meaning = '\n'; break;
                case 'r': meaning = '\r'; break;
                case 't': meaning = '\t'; break;
                default: break;
            }
        }
        if (meaning == 0) return refuse(escaped + length, "不支持的转义序列");
        decoded.push_back(meaning);
        pos = escaped + 1;
    }
    pos_ = pos + 1;
    token = VdfToken{cursor_.arena.keep_text(std::move(decoded)), offset(quote), offset(pos_)};
    return true;
}

// An unquoted token: it runs to a blank, a quote, a brace, a comment or the end of the text.
// Bytes of multi-byte UTF-8 characters are all 0x80 or above and never special, so stepping
// byte by byte steps character by character.
bool Reader::read_unquoted(VdfToken& token) {
    const std::size_t start = pos_;
    std::size_t pos = start;
    for (; pos < size_; ++pos) {
        const ByteClass kind = class_of(text_[pos]);
        if (kind == ByteClass::Ordinary) continue;
        if (kind == ByteClass::Blank || kind == ByteClass::Delimiter) break;
        if (kind == ByteClass::Forbidden) return refuse(pos, "不支持的指令、条件或 NUL");
        if (pos + 1 < size_ && (text_[pos + 1] == '/' || text_[pos + 1] == '*')) break;  // a comment begins
    }
    if (pos == start) return refuse(start, "缺少键或值");  // a brace where a token belongs
    pos_ = pos;
    token = VdfToken{std::string_view(text_ + start, pos - start), offset(start), offset(pos)};
    return true;
}

bool Reader::parse_pair(VdfPair& pair, std::size_t depth) {
    if (depth > MAX_VDF_DEPTH) return refuse(pos_, "嵌套深度超过 64 层");
    return skip_blanks_and_comments() && read_pair_here(pair, depth);
}

// A pair whose key begins at the cursor, blanks and comments already skipped.
inline bool Reader::read_pair_here(VdfPair& pair, std::size_t depth) {
    if (depth > MAX_VDF_DEPTH) return refuse(pos_, "嵌套深度超过 64 层");
    if (!read_token_here(pair.key) || !skip_blanks_and_comments()) return false;
    if (pos_ < size_ && text_[pos_] == '{') {
        ++pos_;
        return read_children(pair.value.emplace<VdfObject>(), depth + 1);
    }
    return read_token_here(pair.value.emplace<VdfToken>());
}

// The pairs of a brace block, the cursor just past its opening brace. Each child is read straight
// into its place in the arena.
bool Reader::read_children(VdfObject& object, std::size_t depth) {
    VdfArena& arena = cursor_.arena;
    arena.open_block(depth);
    for (;;) {
        if (!skip_blanks_and_comments()) return false;
        if (pos_ == size_) return refuse(pos_, "对象未闭合");
        if (text_[pos_] == '}') break;
        if (!read_pair_here(arena.add_pair(depth), depth)) return false;
    }
    object.children = arena.close_block(depth);
    object.close = offset(pos_++);
    return true;
}

}  // namespace

Status skip_blanks_and_comments(VdfCursor& cursor) {
    Reader reader(cursor);
    if (!reader.skip_blanks_and_comments()) return fail(reader.take_error());
    return {};
}

Result<VdfToken> read_token(VdfCursor& cursor) {
    Reader reader(cursor);
    VdfToken token;
    if (!reader.read_token(token)) return fail(reader.take_error());
    return token;
}

Result<VdfPair> parse_pair(VdfCursor& cursor, std::size_t depth) {
    Reader reader(cursor);
    VdfPair pair;
    if (!reader.parse_pair(pair, depth)) return fail(reader.take_error());
    return pair;
}

AppError make_unfinished_escape_error(std::size_t offset) { return vdf_error(offset, "转义未完成"); }

}  // namespace velmora
