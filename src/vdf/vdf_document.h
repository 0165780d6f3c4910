#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// One scalar token. `text` views bytes owned by the document (or by the `VdfTextArena` of the cursor
// that read it), so a token must not outlive its document.
struct VdfToken {
    std::string_view text;  // decoded content: escapes resolved, quotes removed
    std::size_t start = 0;  // the opening quote, or the first byte of an unquoted token
    std::size_t end = 0;    // just past the closing quote, or just past the last byte
};

struct VdfPair;

// A brace block: its pairs in document order and the offset of its closing brace.
struct VdfObject {
    std::vector<VdfPair> children;
    std::size_t close = 0;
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

// Owns the decoded text of tokens with escapes. Its texts never move, so views of them stay valid
// for the arena's life.
class VdfTextArena {
public:
    [[nodiscard]] std::string_view keep(std::string decoded) { return texts_.emplace_back(std::move(decoded)); }

private:
    std::deque<std::string> texts_;  // a deque never relocates its elements as it grows
};

// A validated loginusers.vdf: the text as read, byte-order mark included, and the accounts under `users`
// with the byte offsets of all their tokens, so that edits can splice the original text.
// Read-only once built; copies share the same immutable bytes.
class VdfDocument {
public:
    // The bytes that a document's tokens view. Built once by the parser, then never changed or moved.
    struct Storage {
        std::string text;
        VdfTextArena decoded;
    };

    VdfDocument(std::shared_ptr<const Storage> storage, std::vector<VdfPair> users)
        : storage_(std::move(storage)), users_(std::move(users)) {}

    // The whole input; every offset in the tree indexes it.
    [[nodiscard]] std::string_view text() const noexcept { return storage_->text; }
    // The children of the root object, one per account, in document order.
    [[nodiscard]] const std::vector<VdfPair>& users() const noexcept { return users_; }

private:
    std::shared_ptr<const Storage> storage_;
    std::vector<VdfPair> users_;
};

}  // namespace velmora
