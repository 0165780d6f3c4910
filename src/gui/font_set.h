#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gui/font_files.h"

struct ImFont;
struct ImFontAtlas;

namespace velmora::gui::detail {

// The faces the window draws with and the glyph set built from the texts in use. The atlas holds only
// the characters and sizes seen so far; a new one marks the atlas for a rebuild between frames.
class FontSet {
public:
    // The first CJK face found in the system's font folder, with symbol and emoji faces behind it.
    [[nodiscard]] static FontSet discover(const std::filesystem::path& folder);

    // Empty when no face was found and the built-in Latin font stands in.
    [[nodiscard]] const std::string& primary_family() const { return primary_family_; }

    void note_text(std::string_view utf8);
    void note_size(float points);
    [[nodiscard]] bool needs_rebuild(float pixels_per_point) const;

    // The font of that size, or the nearest one built while it waits for the rebuild.
    [[nodiscard]] ImFont* font_for(float points);
    void rebuild(ImFontAtlas& atlas, float pixels_per_point);

    [[nodiscard]] std::size_t glyph_count() const { return wanted_bmp_count_ + wanted_astral_.size(); }
    [[nodiscard]] bool wants(char32_t codepoint) const;

private:
    struct Face {
        MappedFile file;
        int index = 0;
    };
    [[nodiscard]] static int size_key(float points) { return static_cast<int>(points * 100.0f + 0.5f); }
    void want(char32_t codepoint);

    std::vector<Face> faces_;  // the primary first
    std::string primary_family_;

    std::vector<bool> wanted_bmp_ = std::vector<bool>(0x10000, false);
    std::size_t wanted_bmp_count_ = 0;
    std::set<char32_t> wanted_astral_;
    std::set<int> wanted_sizes_;
    bool glyphs_changed_ = true;

    std::map<int, ImFont*> built_;
    float built_pixels_per_point_ = 0.0f;
    std::vector<char32_t> ranges_;
};

}  // namespace velmora::gui::detail
