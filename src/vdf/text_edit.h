#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.h"

namespace velmora {

// One splice of a document text: the bytes from `start` to `end` give way to `replacement`
// (an insertion when `start` equals `end`).
struct TextEdit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string replacement;
};

// Applies the edits to a copy of `text`, from the end of the text towards its start, so that no offset
// needs adjusting. Overlapping edits are refused.
[[nodiscard]] Result<std::string> apply_edits(std::string_view text, std::vector<TextEdit> edits);

}  // namespace velmora
