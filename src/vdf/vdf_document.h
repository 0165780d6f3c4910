#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace velmora {

// The tree of a VDF text is plain data that points into the text and into a `VdfArena`: nothing in it
// owns memory, so building, copying and dropping it costs no more than writing it. A tree must not
// outlive the text and the arena it was read from; a `VdfDocument` keeps both alive for it.

// A byte offset into the text. A loginusers.vdf text is at most 4 MiB, and narrow offsets keep the
// pairs small: a large file has a hundred thousand of them and more.
using VdfOffset = std::uint32_t;

// One scalar token.
struct VdfToken {
    std::string_view text;  // decoded content: escapes resolved, quotes removed
    VdfOffset start = 0;    // the opening quote, or the first byte of an unquoted token
    VdfOffset end = 0;      // just past the closing quote, or just past the last byte
};

struct VdfPair;

// A brace block: its pairs in document order and the offset of its closing brace.
struct VdfObject {
    std::span<const VdfPair> children;
    VdfOffset close = 0;
};

// A pair's value is a scalar token or a brace block.
using VdfValue = std::variant<VdfToken, VdfObject>;

// Pairs with equal keys are all kept, in order.
struct VdfPair {
    VdfToken key;
    VdfValue value;
};

[[nodiscard]] inline const VdfToken* as_scalar(const VdfValue& value) { return std::get_if<VdfToken>(&value); }
[[nodiscard]] inline const VdfObject* as_object(const VdfValue& value) { return std::get_if<VdfObject>(&value); }

// Holds what a tree points into besides the text: the decoded text of tokens with escapes and the
// pairs of every block. The reader writes each pair once, in its final place: the blocks of one depth
// share a column of chunks, where the pairs of the open block stay side by side (moving to a larger
// chunk when one fills up) and a closed block never moves again.
class VdfArena {
public:
    [[nodiscard]] std::string_view keep_text(std::string decoded);

    // Only one block per depth is open at a time, as the reader descends one path of the tree.
    void open_block(std::size_t depth);
    // Room for the next pair of the open block at `depth`; valid until the next pair at that depth.
    [[nodiscard]] VdfPair& add_pair(std::size_t depth) {
        Column& column = columns_[depth];
        if (column.next == column.limit) return add_pair_to_larger_chunk(column);
        return *std::construct_at(column.next++);
    }
    [[nodiscard]] std::span<const VdfPair> close_block(std::size_t depth);

private:
    // Room for pairs, each constructed when it is added; pairs need no destruction.
    struct FreeChunk {
        void operator()(VdfPair* chunk) const { ::operator delete(chunk); }
    };
    using Chunk = std::unique_ptr<VdfPair, FreeChunk>;
    static_assert(std::is_trivially_destructible_v<VdfPair>);

    // The pairs of one depth. Only the last chunk has room left; the open block is at its end.
    struct Column {
        std::vector<Chunk> chunks;
        VdfPair* open_first = nullptr;  // the first pair of the open block
        VdfPair* next = nullptr;        // the next free place in the last chunk
        VdfPair* limit = nullptr;       // the end of the last chunk
    };
    static void add_chunk(Column& column, std::size_t size);
    VdfPair& add_pair_to_larger_chunk(Column& column);

    std::forward_list<std::string> texts_;  // nodes never move, and an empty list allocates nothing
    std::vector<Column> columns_;    // by depth
};

// A validated loginusers.vdf: the text as read, byte-order mark included, and the accounts under `users`
// with the byte offsets of all their tokens, so that edits can splice the original text.
// Built by parse_login_users; read-only; copies share the same bytes.
class VdfDocument {
public:
    struct Storage {
        std::string text;
        VdfArena arena;
    };

    VdfDocument(std::shared_ptr<const Storage> storage, std::span<const VdfPair> users)
        : storage_(std::move(storage)), users_(users) {}

    // The whole input; every offset in the tree indexes it.
    [[nodiscard]] std::string_view text() const noexcept { return storage_->text; }
    // The children of the root object, one per account, in document order.
    [[nodiscard]] std::span<const VdfPair> users() const noexcept { return users_; }

private:
    std::shared_ptr<const Storage> storage_;
    std::span<const VdfPair> users_;
};

}  // namespace velmora
