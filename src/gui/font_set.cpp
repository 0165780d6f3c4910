#include "gui/font_set.h"

#include "gui/imgui_bridge.h"

#include <cmath>
#include <iterator>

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

// Faces that fill in what the primary lacks (symbols, emoji as monochrome outlines).
constexpr Candidate fallback_faces[] = {
    {L"segoeui.ttf", "Segoe UI"},
    {L"seguisym.ttf", "Segoe UI Symbol"},
    {L"seguiemj.ttf", "Segoe UI Emoji"},
};

// Always in the set: printable ASCII, the elision mark, the replacement character and the usual
// Chinese punctuation, so that common texts need no rebuild.
constexpr char32_t base_characters[] = {
    0x00B7, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x3001, 0x3002, 0x300A, 0x300B,
    0x3010, 0x3011, 0xFF01, 0xFF08, 0xFF09, 0xFF0C, 0xFF1A, 0xFF1B, 0xFF1F, 0xFFFD,
};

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
        if (set.faces_.empty()) set.primary_family_ = candidate.family;
        set.faces_.push_back({std::move(*file), *index});
    }
    for (char32_t c = 0x20; c < 0x7F; ++c) set.want(c);
    for (const char32_t c : base_characters) set.want(c);
    return set;
}

bool FontSet::wants(char32_t codepoint) const {
    if (codepoint < 0x10000) return wanted_bmp_[codepoint];
    return wanted_astral_.contains(codepoint);
}

void FontSet::want(char32_t codepoint) {
    if (codepoint < 0x20 || codepoint > 0x10FFFF || wants(codepoint)) return;
    if (codepoint < 0x10000) {
        wanted_bmp_[codepoint] = true;
        ++wanted_bmp_count_;
    } else {
        wanted_astral_.insert(codepoint);
    }
    glyphs_changed_ = true;
}

void FontSet::note_text(std::string_view utf8) {
    const char* text = utf8.data();
    const char* end = text + utf8.size();
    while (text < end) {
        if (static_cast<unsigned char>(*text) < 0x80) {
            ++text;  // ASCII is always in the set
            continue;
        }
        unsigned int codepoint = 0;
        const int length = ImTextCharFromUtf8(&codepoint, text, end);
        if (length <= 0) break;
        want(codepoint);
        text += length;
    }
}

void FontSet::note_size(float points) {
    if (!(points > 0.0f)) return;
    wanted_sizes_.insert(size_key(points));
}

bool FontSet::needs_rebuild(float pixels_per_point) const {
    if (glyphs_changed_ || pixels_per_point != built_pixels_per_point_) return true;
    for (const int key : wanted_sizes_)
        if (!built_.contains(key)) return true;
    return false;
}

ImFont* FontSet::font_for(float points) {
    const int key = size_key(points);
    wanted_sizes_.insert(key);
    if (built_.empty()) return nullptr;
    auto above = built_.lower_bound(key);
    if (above != built_.end() && above->first == key) return above->second;
    if (above == built_.end()) return std::prev(above)->second;
    if (above == built_.begin()) return above->second;
    auto below = std::prev(above);
    return (key - below->first) <= (above->first - key) ? below->second : above->second;
}

void FontSet::rebuild(ImFontAtlas& atlas, float pixels_per_point) {
    // ImGui reads glyph ranges as pairs of first and last character, ended by 0.
    ranges_.clear();
    auto add = [this](char32_t c) {
        if (!ranges_.empty() && ranges_.back() + 1 == c) {
            ranges_.back() = c;
        } else {
            ranges_.push_back(c);
            ranges_.push_back(c);
        }
    };
    for (char32_t c = 0; c < 0x10000; ++c)
        if (wanted_bmp_[c]) add(c);
    for (const char32_t c : wanted_astral_) add(c);
    ranges_.push_back(0);
    static_assert(sizeof(ImWchar) == sizeof(char32_t), "Dear ImGui must be built with IMGUI_USE_WCHAR32");
    const auto* ranges = reinterpret_cast<const ImWchar*>(ranges_.data());

    atlas.Clear();
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    built_.clear();
    for (const int key : wanted_sizes_) {
        const float size_pixels = static_cast<float>(key) / 100.0f * pixels_per_point;
        ImFont* font = nullptr;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            ImFontConfig config;
            const auto bytes = faces_[i].file.bytes();
            // The atlas only reads the mapped file; it must not free it.
            config.FontData = const_cast<std::uint8_t*>(bytes.data());
            config.FontDataSize = static_cast<int>(bytes.size());
            config.FontDataOwnedByAtlas = false;
            config.FontNo = faces_[i].index;
            config.SizePixels = size_pixels;
            config.GlyphRanges = ranges;
            // One sample a pixel and whole-pixel advances keep small CJK text sharp and the atlas small.
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.PixelSnapH = true;
            config.MergeMode = i > 0;
            ImFont* added = atlas.AddFont(&config);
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
    glyphs_changed_ = false;
}

}  // namespace velmora::gui::detail
