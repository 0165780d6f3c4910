#pragma once

#include <cstddef>
#include <string_view>

#include "domain/result.h"
#include "vdf/vdf_document.h"

namespace velmora {

// The root pair has depth 0; a pair deeper than this is refused, which also bounds the recursion.
inline constexpr std::size_t MAX_VDF_DEPTH = 64;

// The reader's state while one text is read. `pos` only moves forward. Offsets in the tree are
// VdfOffsets, so a text must be shorter than 4 GiB.
struct VdfCursor {
    std::string_view text;  // the bytes and their length
    VdfArena& arena;        // receives decoded texts and the pairs of blocks
    std::size_t pos = 0;
};

// Moves past blanks (TAB, LF, FF, CR, SPACE), line comments and block comments.
[[nodiscard]] Status skip_blanks_and_comments(VdfCursor& cursor);
// Skips blanks and comments, then reads one quoted or unquoted token.
[[nodiscard]] Result<VdfToken> read_token(VdfCursor& cursor);
// Reads one key and its value, recursively; `pos` ends past the value (past the closing brace of a block).
[[nodiscard]] Result<VdfPair> parse_pair(VdfCursor& cursor, std::size_t depth);
[[nodiscard]] AppError make_unfinished_escape_error(std::size_t offset);

}  // namespace velmora
