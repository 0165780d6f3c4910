#include <algorithm>

#include "vdf/vdf_document.h"

namespace velmora {

std::string_view VdfArena::keep_text(std::string decoded) { return texts_.emplace_front(std::move(decoded)); }

void VdfArena::open_block(std::size_t depth) {
    if (columns_.size() <= depth) columns_.resize(depth + 1);
    Column& column = columns_[depth];
    if (column.chunks.empty()) column.chunks.emplace_back().reserve(16);
    column.open_first = column.chunks.back().size();
}

std::span<const VdfPair> VdfArena::close_block(std::size_t depth) {
    const Column& column = columns_[depth];
    return std::span<const VdfPair>(column.chunks.back()).subspan(column.open_first);
}

// Chunks double in size up to a limit, so a small document stays small and a large one needs few
// chunks and little slack. Only the open block moves: no span points into it yet.
VdfPair& VdfArena::add_pair_to_larger_chunk(Column& column) {
    constexpr std::size_t CHUNK_PAIRS = 4096;
    std::vector<VdfPair>& full = column.chunks.back();
    const std::size_t open_size = full.size() - column.open_first;
    std::vector<VdfPair> larger;
    larger.reserve(std::max(std::min(2 * full.capacity(), CHUNK_PAIRS), 2 * open_size + 16));
    larger.insert(larger.end(), full.begin() + static_cast<std::ptrdiff_t>(column.open_first), full.end());
    full.resize(column.open_first);
    column.chunks.push_back(std::move(larger));
    column.open_first = 0;
    return column.chunks.back().emplace_back();
}

}  // namespace velmora
