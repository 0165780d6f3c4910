#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "gui_test_support.h"

namespace velmora::gui {
namespace {

constexpr std::string_view ellipsis = "\xE2\x80\xA6";
constexpr float unlimited = std::numeric_limits<float>::infinity();

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Runs `check` in a frame whose glyph set already holds the texts' characters: the shell lays out a
// frame that meets new characters again before showing it, so a check must not run in such a frame.
void in_a_frame(std::vector<std::string_view> texts, const std::function<void(Ui&)>& check) {
    int frames = 0;
    const auto status = testing::run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            if (frames == 0)
                for (const auto text : texts) ctx.prepare_glyphs(text);
            if (++frames > 3 && !ctx.close_requested()) ctx.send_close();
            else ctx.request_repaint();
        },
        .draw = [&](Ui& ui) {
            if (frames == 3) check(ui);
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
}

// Emoji beyond U+FFFF are drawn from the fallback face as whole glyphs: not as "?", never cut in two.
TEST(TextLayout, EmojiAreWholeGlyphsNotQuestionMarks) {
    in_a_frame({"🎮😀??"}, [](Ui& ui) {
        const Color c = ui.text_color();
        const TextLayout emoji = ui.layout_single_line("🎮😀", 14, c, unlimited);
        const TextLayout marks = ui.layout_single_line("??", 14, c, unlimited);
        EXPECT_GT(emoji.size.x, marks.size.x * 1.3f);
        const TextLayout cut = ui.layout_single_line("🎮🎮🎮🎮🎮🎮🎮🎮🎮🎮", 14, c, 40);
        EXPECT_TRUE(cut.elided);
        EXPECT_EQ((cut.text.size() - ellipsis.size()) % 4, 0u) << cut.text;
    });
}

TEST(TextLayout, OneRowEndsWithAnEllipsisWithinTheWidth) {
    in_a_frame({"这是一个非常非常长的账户名称用于测试省略张三第一行第二行"}, [](Ui& ui) {
        const Color c = ui.text_color();
        const std::string long_name = "这是一个非常非常长的账户名称用于测试省略";
        const TextLayout cut = ui.layout_single_line(long_name, 14, c, 100);
        EXPECT_TRUE(cut.elided);
        EXPECT_TRUE(ends_with(cut.text, ellipsis)) << cut.text;
        EXPECT_LE(cut.size.x, 100.0f);
        EXPECT_GT(cut.size.x, 80.0f);  // as much as fits, not less
        EXPECT_EQ(long_name.rfind(cut.text.substr(0, cut.text.size() - ellipsis.size()), 0), 0u);

        // A word is cut inside when it does not fit.
        const TextLayout word = ui.layout_single_line("abcdefghijklmnopqrstuvwxyz", 14, c, 60);
        EXPECT_TRUE(ends_with(word.text, ellipsis));
        EXPECT_GT(word.text.size(), ellipsis.size());
        EXPECT_LE(word.size.x, 60.0f);

        const TextLayout fits = ui.layout_single_line("张三", 14, c, 100);
        EXPECT_EQ(fits.text, "张三");
        EXPECT_FALSE(fits.elided);
        EXPECT_EQ(fits.size.x, ui.layout_single_line("张三", 14, c, unlimited).size.x);

        // A second row would be needed: the row ends at the line break.
        EXPECT_EQ(ui.layout_single_line("第一行\n第二行", 14, c, 500).text, "第一行…");
        // A width below 1 counts as 1: nothing fits.
        EXPECT_EQ(ui.layout_single_line("abc", 14, c, 0.2f).text, "…");
        const TextLayout empty = ui.layout_single_line("", 14, c, 100);
        EXPECT_TRUE(empty.empty());
        EXPECT_EQ(empty.size.x, 0.0f);
    });
}

TEST(TextLayout, WrappedRowsFitTheWidthAndBreakBetweenChineseCharacters) {
    in_a_frame({"仅从账户列表中删除登录记录，不会删除这些账户在本机实际保存的登录授权信息。"}, [](Ui& ui) {
        const Color c = ui.text_color();
        const std::string text = "仅从 Steam 账户列表中删除登录记录，不会删除这些账户在本机实际保存的登录授权信息。";
        const TextLayout wrapped = ui.layout_wrapped(text, 14, c, 150);
        std::string joined;
        int rows = 0;
        std::size_t start = 0;
        while (start <= wrapped.text.size()) {
            const std::size_t end = std::min(wrapped.text.find('\n', start), wrapped.text.size());
            const std::string row = wrapped.text.substr(start, end - start);
            ++rows;
            EXPECT_LE(ui.layout_single_line(row, 14, c, unlimited).size.x, 150.0f) << row;
            EXPECT_NE(row.rfind("，", 0), 0u) << "a row begins with a comma: " << row;
            EXPECT_NE(row.rfind("。", 0), 0u) << "a row begins with a full stop: " << row;
            joined += row;
            start = end + 1;
        }
        EXPECT_GT(rows, 2);
        EXPECT_FLOAT_EQ(wrapped.size.y, static_cast<float>(rows) * 14.0f);
        // Only the blanks at the breaks are dropped.
        std::string without_blanks;
        for (char ch : text)
            if (ch != ' ') without_blanks += ch;
        std::string joined_without_blanks;
        for (char ch : joined)
            if (ch != ' ') joined_without_blanks += ch;
        EXPECT_EQ(joined_without_blanks, without_blanks);
    });
}

}  // namespace
}  // namespace velmora::gui
