/*
 * Derives widget ids by hashing string or integer keys with Dear ImGui's hash, seeded by the
 * parent's value, so one key under different parents gives different ids.
 */
#include "gui/id.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace velmora::gui {

namespace {
// ImGui reserves 0 for "no item".
std::uint32_t nonzero(ImGuiID id) { return id == 0 ? 1u : id; }
}  // namespace

Id Id::from(std::string_view key) {
    return from_value(nonzero(ImHashStr(key.data(), key.size(), 0)));
}

Id Id::with(std::string_view key) const {
    return from_value(nonzero(ImHashStr(key.data(), key.size(), value_)));
}

Id Id::with(std::uint64_t key) const {
    return from_value(nonzero(ImHashData(&key, sizeof key, value_)));
}

}  // namespace velmora::gui
