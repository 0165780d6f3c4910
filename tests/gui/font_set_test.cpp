#include <gtest/gtest.h>

#include <algorithm>

#include "gui/font_set.h"
#include "gui/imgui_bridge.h"

namespace velmora::gui::detail {
namespace {

struct ImGuiScope {
    ImGuiScope() { ImGui::CreateContext(); }
    ~ImGuiScope() { ImGui::DestroyContext(); }
};

TEST(FontSet, FindsAChineseFaceInTheSystemFontFolder) {
    const auto folder = system_font_folder();
    auto set = FontSet::discover(folder);
    // Microsoft YaHei on Windows; the Noto Sans CJK collection that the test set-up puts into Wine's folder.
    EXPECT_TRUE(set.primary_family() == "Microsoft YaHei" || set.primary_family() == "Noto Sans CJK SC")
        << set.primary_family();
}

TEST(FontSet, GlyphsAreBuiltForTheTextsInUseAtTheirSizeAndGrowWithNewCharacters) {
    ImGuiScope imgui;
    ImFontAtlas atlas;
    auto set = FontSet::discover(system_font_folder());
    set.note_text("Velmora 账户", 14.0f);
    set.rebuild(atlas, 1.0f);
    ImFont* font = set.font_for(14);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(U'V'), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(U'账'), nullptr);
    // Only what was drawn: no full CJK atlas, not even all of ASCII.
    EXPECT_EQ(font->FindGlyphNoFallback(U'切'), nullptr);
    EXPECT_EQ(font->FindGlyphNoFallback(U'Z'), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(0x2026), nullptr);  // the elision mark is always there
    const std::size_t base = set.glyph_count();
    EXPECT_LT(base, 20u);

    set.note_text("切换账户", 14.0f);
    EXPECT_TRUE(set.needs_rebuild(1.0f));
    set.rebuild(atlas, 1.0f);
    font = set.font_for(14);
    EXPECT_NE(font->FindGlyphNoFallback(U'切'), nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(U'换'), nullptr);
    EXPECT_EQ(set.glyph_count(), base + 2);

    // Known characters ask for nothing; another size has a set of its own; characters beyond U+FFFF are
    // kept whole.
    set.note_text("账户 ora", 14.0f);
    EXPECT_FALSE(set.needs_rebuild(1.0f));
    EXPECT_FALSE(set.wants(U'账', 12.0f));
    set.note_text("玩家🎮", 12.0f);
    EXPECT_TRUE(set.wants(0x1F3AE, 12.0f));
    EXPECT_FALSE(set.wants(0x1F3AE, 14.0f));
    EXPECT_TRUE(set.needs_rebuild(1.0f));
}

// Names may hold emoji and symbols, some beyond U+FFFF: they get outlines from a fallback face, not "?".
TEST(FontSet, EmojiAndSymbolsComeFromAFallbackFace) {
    ImGuiScope imgui;
    ImFontAtlas atlas;
    auto set = FontSet::discover(system_font_folder());
    const auto& fallbacks = set.fallback_families();
    const bool has_emoji_face = std::find(fallbacks.begin(), fallbacks.end(), "Segoe UI Emoji") != fallbacks.end() ||
                                std::find(fallbacks.begin(), fallbacks.end(), "Symbola") != fallbacks.end();
    EXPECT_TRUE(has_emoji_face);
    set.note_text("玩家🎮★☺😀♛", 14.0f);
    set.rebuild(atlas, 1.0f);
    ImFont* font = set.font_for(14);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->FindGlyphNoFallback(U'玩'), nullptr);
    for (const char32_t c : {char32_t{0x1F3AE}, char32_t{0x2605}, char32_t{0x263A}, char32_t{0x1F600}, char32_t{0x265B}}) {
        const ImFontGlyph* glyph = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
        ASSERT_NE(glyph, nullptr) << std::hex << static_cast<unsigned>(c);
        EXPECT_TRUE(glyph->Visible) << std::hex << static_cast<unsigned>(c);
        EXPECT_GT(glyph->AdvanceX, 0.0f);
    }
}

TEST(FontSet, EachSizeIsRasterisedAtItsPixelSize) {
    ImGuiScope imgui;
    ImFontAtlas atlas;
    auto set = FontSet::discover(system_font_folder());
    set.note_text("Steam", 14.0f);
    set.rebuild(atlas, 1.5f);
    EXPECT_FLOAT_EQ(set.font_for(14)->FontSize, 21.0f);
    // An unbuilt size gets the nearest font until the atlas is rebuilt with it.
    EXPECT_EQ(set.font_for(16), set.font_for(14));
    EXPECT_TRUE(set.needs_rebuild(1.5f));
    set.rebuild(atlas, 1.5f);
    EXPECT_FLOAT_EQ(set.font_for(16)->FontSize, 24.0f);
    // A new zoom rebuilds every size.
    EXPECT_TRUE(set.needs_rebuild(2.0f));
}

}  // namespace
}  // namespace velmora::gui::detail
