#include "vdf/text_edit.h"

#include <algorithm>

namespace velmora {

Result<std::string> apply_edits(std::string_view text, std::vector<TextEdit> edits) {
    // Checked from the end towards the start: each edit must end before the one after it begins.
    std::ranges::stable_sort(edits, std::ranges::greater{}, &TextEdit::start);
    std::size_t limit = text.size();
    std::size_t grown = text.size();
    for (const TextEdit& edit : edits) {
        if (edit.end > limit || edit.start > edit.end) return fail(vdf_error(edit.start, "修改范围发生重叠"));
        limit = edit.start;
        grown += edit.replacement.size() - (edit.end - edit.start);
    }
    // Built front to back in one pass: splicing a 4 MiB text in place once per edit would be quadratic.
    // Of two insertions at one offset, the later one in the list comes first, as if spliced end first.
    std::string edited;
    edited.reserve(grown);
    std::size_t copied = 0;
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        edited.append(text.substr(copied, edit->start - copied));
        edited.append(edit->replacement);
        copied = edit->end;
    }
    edited.append(text.substr(copied));
    return edited;
}

}  // namespace velmora
