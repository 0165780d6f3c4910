#include <algorithm>
#include <memory>
#include <new>

#include "vdf/vdf_document.h"

namespace velmora {

std::string_view VdfArena::keep_text(std::string decoded) { return texts_.emplace_front(std::move(decoded)); }

void VdfArena::open_block(std::size_t depth) {
    if (columns_.size() <= depth) columns_.resize(depth + 1);
    Column& column = columns_[depth];
    if (column.chunks.empty()) add_chunk(column, 16);
    column.open_first = column.next;
}

void VdfArena::add_chunk(Column& column, std::size_t size) {
    Chunk chunk(static_cast<VdfPair*>(::operator new(size * sizeof(VdfPair))));
    column.next = column.chunks.emplace_back(std::move(chunk)).get();
    column.limit = column.next + size;
}

std::span<const VdfPair> VdfArena::close_block(std::size_t depth) {
    const Column& column = columns_[depth];
    return {column.open_first, column.next};
}

// Chunks double in size up to a limit, so a small document stays small and a large one needs few
// chunks and little slack. Only the open block moves: no span points into it yet.
VdfPair& VdfArena::add_pair_to_larger_chunk(Column& column) {
    constexpr std::size_t CHUNK_PAIRS = 4096;
    const auto full_size = static_cast<std::size_t>(column.limit - column.chunks.back().get());
    VdfPair* const open_first = column.open_first;
    VdfPair* const open_end = column.next;
    add_chunk(column, std::max(std::min(2 * full_size, CHUNK_PAIRS), 2 * static_cast<std::size_t>(open_end - open_first) + 16));
    column.open_first = column.next;
    column.next = std::uninitialized_copy(open_first, open_end, column.next);
    return *std::construct_at(column.next++);
}

}  // namespace velmora
