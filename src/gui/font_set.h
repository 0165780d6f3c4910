#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "gui/font_files.h"

struct ImFont;
struct ImFontAtlas;

namespace velmora::gui::detail {

// The faces the window draws with and the glyphs built from the texts in use: each size holds only the
// characters drawn at that size. A new character or size marks the atlas for a rebuild between frames.
class FontSet {
public:
    // The first CJK face found in the font folder, with symbol and emoji faces behind it.
    [[nodiscard]] static FontSet discover(const std::filesystem::path& folder);

    // Empty when no face was found and Dear ImGui's built-in Latin font stands in.
    [[nodiscard]] const std::string& primary_family() const { return primary_family_; }
    // The faces behind it, in the order they are asked for a character.
    [[nodiscard]] const std::vector<std::string>& fallback_families() const { return fallback_families_; }

    void note_size(float points);
    // The characters of a text at one size, or at every size in use when none is given.
    void note_text(std::string_view utf8, std::optional<float> points);
    [[nodiscard]] bool needs_rebuild(float pixels_per_point) const;

    // The font of that size, or the nearest one built while it waits for the rebuild (the size is noted).
    [[nodiscard]] ImFont* font_for(float points);
    void rebuild(ImFontAtlas& atlas, float pixels_per_point);

    [[nodiscard]] bool wants(char32_t codepoint, float points) const;
    // Glyphs over all sizes.
    [[nodiscard]] std::size_t glyph_count() const;

private:
    struct Face {
        MappedFile file;
        int index = 0;
    };
    [[nodiscard]] static int size_key(float points) { return static_cast<int>(points * 100.0f + 0.5f); }
    std::unordered_set<char32_t>& size_set(int key);

    std::vector<Face> faces_;  // the primary first
    std::string primary_family_;
    std::vector<std::string> fallback_families_;

    std::map<int, std::unordered_set<char32_t>> wanted_;
    bool changed_ = true;
    std::map<int, ImFont*> built_;
    float built_pixels_per_point_ = 0.0f;
    std::vector<std::vector<char32_t>> ranges_;
};

}  // namespace velmora::gui::detail
