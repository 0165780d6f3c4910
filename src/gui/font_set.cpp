#include "gui/font_set.h"

#include <algorithm>
#include <iterator>

#include "gui/imgui_bridge.h"

namespace velmora::gui::detail {

namespace {

struct Candidate {
    const wchar_t* file;
    const char* family;
};

// Chinese faces in order of preference: Microsoft YaHei first, then the other common CJK faces.
constexpr Candidate cjk_faces[] = {
    {L"msyh.ttc", "Microsoft YaHei"},
    {L"msyh.ttf", "Microsoft YaHei"},
    {L"Deng.ttf", "DengXian"},
    {L"simhei.ttf", "SimHei"},
    {L"simsun.ttc", "SimSun"},
    {L"NotoSansCJK-Regular.ttc", "Noto Sans CJK SC"},
    {L"NotoSansCJKsc-Regular.otf", "Noto Sans CJK SC"},
    {L"NotoSansSC-Regular.otf", "Noto Sans SC"},
    {L"SourceHanSansSC-Regular.otf", "Source Han Sans SC"},
    {L"wqy-microhei.ttc", "WenQuanYi Micro Hei"},
};

// Faces that fill in what the primary lacks: symbols, and emoji as outlines drawn in the text's colour
// (Segoe UI Emoji's colour layers are not read). Symbola stands in where the Segoe faces are missing.
constexpr Candidate fallback_faces[] = {
    {L"segoeui.ttf", "Segoe UI"},
    {L"seguisym.ttf", "Segoe UI Symbol"},
    {L"seguiemj.ttf", "Segoe UI Emoji"},
    {L"Symbola_hint.ttf", "Symbola"},
    {L"Symbola.ttf", "Symbola"},
};

// In every size: the blank, the elision mark and the two fallback glyphs for characters no face has.
constexpr char32_t base_characters[] = {U' ', U'?', 0x2026, 0xFFFD};

}  // namespace

FontSet FontSet::discover(const std::filesystem::path& folder) {
    FontSet set;
    for (const auto& candidate : cjk_faces) {
        auto file = MappedFile::open(folder / candidate.file);
        if (!file) continue;
        // A collection without the wanted family still holds CJK faces; its first one will do.
        const int index = find_face_index(file->bytes(), candidate.family).value_or(0);
        set.faces_.push_back({std::move(*file), index});
        set.primary_family_ = candidate.family;
        break;
    }
    for (const auto& candidate : fallback_faces) {
        auto file = MappedFile::open(folder / candidate.file);
        if (!file) continue;
        const auto index = find_face_index(file->bytes(), candidate.family);
        if (!index) continue;
        if (std::find(set.fallback_families_.begin(), set.fallback_families_.end(), candidate.family) !=
            set.fallback_families_.end())
            continue;
        if (set.faces_.empty()) set.primary_family_ = candidate.family;
        else set.fallback_families_.emplace_back(candidate.family);
        set.faces_.push_back({std::move(*file), *index});
    }
    return set;
}

std::unordered_set<char32_t>& FontSet::size_set(int key) {
    auto [it, added] = wanted_.try_emplace(key);
    if (added) {
        it->second.insert(std::begin(base_characters), std::end(base_characters));
        changed_ = true;
    }
    return it->second;
}

void FontSet::note_size(float points) {
    if (points > 0.0f) (void)size_set(size_key(points));
}

void FontSet::note_text(std::string_view utf8, std::optional<float> points) {
    std::vector<std::unordered_set<char32_t>*> sets;
    if (points) {
        if (!(*points > 0.0f)) return;
        sets.push_back(&size_set(size_key(*points)));
    } else {
        for (auto& [key, set] : wanted_) sets.push_back(&set);
    }
    const char* text = utf8.data();
    const char* end = text + utf8.size();
    while (text < end) {
        unsigned int codepoint = 0;
        const int length = ImTextCharFromUtf8(&codepoint, text, end);
        if (length <= 0) break;
        text += length;
        if (codepoint < 0x20) continue;  // line breaks and tabs are never drawn
        for (auto* set : sets) changed_ |= set->insert(codepoint).second;
    }
}

bool FontSet::wants(char32_t codepoint, float points) const {
    const auto it = wanted_.find(size_key(points));
    return it != wanted_.end() && it->second.contains(codepoint);
}

std::size_t FontSet::glyph_count() const {
    std::size_t count = 0;
    for (const auto& [key, set] : wanted_) count += set.size();
    return count;
}

bool FontSet::needs_rebuild(float pixels_per_point) const {
    return changed_ || pixels_per_point != built_pixels_per_point_;
}

ImFont* FontSet::font_for(float points) {
    const int key = size_key(points);
    (void)size_set(key);
    if (built_.empty()) return nullptr;
    auto above = built_.lower_bound(key);
    if (above != built_.end() && above->first == key) return above->second;
    if (above == built_.end()) return std::prev(above)->second;
    if (above == built_.begin()) return above->second;
    auto below = std::prev(above);
    return (key - below->first) <= (above->first - key) ? below->second : above->second;
}

void FontSet::rebuild(ImFontAtlas& atlas, float pixels_per_point) {
    static_assert(sizeof(ImWchar) == sizeof(char32_t), "Dear ImGui must be built with IMGUI_USE_WCHAR32");
    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    built_.clear();
    // The atlas reads the ranges while it builds; they live until the next rebuild.
    ranges_.clear();
    for (const auto& [key, characters] : wanted_) {
        // Pairs of first and last character, ended by 0.
        std::vector<char32_t> sorted(characters.begin(), characters.end());
        std::sort(sorted.begin(), sorted.end());
        auto& ranges = ranges_.emplace_back();
        for (const char32_t c : sorted) {
            if (!ranges.empty() && ranges.back() + 1 == c) {
                ranges.back() = c;
            } else {
                ranges.push_back(c);
                ranges.push_back(c);
            }
        }
        ranges.push_back(0);

        const float size_pixels = static_cast<float>(key) / 100.0f * pixels_per_point;
        ImFont* font = nullptr;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            ImFontConfig config;
            const auto bytes = faces_[i].file.bytes();
            config.FontData = const_cast<std::uint8_t*>(bytes.data());
            config.FontDataSize = static_cast<int>(bytes.size());
            // Dear ImGui copies font data it does not own, once for every size: 20 MB each for a CJK
            // collection. Handed over as owned it is used in place; taking ownership back below keeps the
            // atlas from freeing the mapped file.
            config.FontNo = faces_[i].index;
            config.SizePixels = size_pixels;
            config.GlyphRanges = reinterpret_cast<const ImWchar*>(ranges.data());
            // One sample a pixel and whole-pixel advances keep small CJK text sharp and the atlas small.
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            config.MergeMode = i > 0;
            ImFont* added = atlas.AddFont(&config);
            atlas.ConfigData.back().FontDataOwnedByAtlas = false;
            if (i == 0) font = added;
        }
        if (faces_.empty()) {
            ImFontConfig config;
            config.SizePixels = size_pixels;
            font = atlas.AddFontDefault(&config);
        }
        built_[key] = font;
    }
    atlas.Build();
    built_pixels_per_point_ = pixels_per_point;
    changed_ = false;
}

}  // namespace velmora::gui::detail
