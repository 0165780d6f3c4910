/*
 * Tests the card rules that need no window: name masking, card geometry worked from a 420 × 58
 * card rectangle at y 100, the check-mark and shortcut-icon points, the card texts under each
 * masking choice, and which row gets the recent badge. Every expected number is computed by hand
 * from the rectangle or from the point formulas quoted in the comments, so a changed constant in
 * the geometry shows up as a single failing coordinate.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/account_list.h"
#include "ui/card_geometry.h"
#include "ui/card_texts.h"
#include "ui/masking.h"

namespace velmora::ui {
namespace {

using gui::Rect;
using gui::Vec2;

void expect_point(Vec2 actual, Vec2 expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
}

void expect_rect(const Rect& actual, const Rect& expected) {
    expect_point(actual.min, expected.min);
    expect_point(actual.max, expected.max);
}

TEST(MaskText, OneStarPerCharacterAtMostSixteen) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "***"},
        {"张三丰", "***"},  // characters, not the nine bytes
        {"gamer🎮", "******"},
        {"abcdefghijklmnop", "****************"},
        {"abcdefghijklmnopqrst", "****************"},
        {"一二三四五六七八九十一二三四五六七", "****************"},
    };
    // Masking counts characters, not bytes, and caps at sixteen. The emoji in "gamer🎮" counts as
    // one character, giving six stars, and twenty or seventeen characters still give sixteen.
    for (const Case& c : cases) EXPECT_EQ(mask_text(c.name), c.expected) << c.name;
}

TEST(CardGeometry, NormalModeFromTheCardRectangle) {
    // The card spans y 100 to 158, so it is 58 tall with its middle at 129. The 40-point avatar is
    // centred there (109 to 149) and starts 16 from the left. The labels start 12 past the avatar
    // at 68. The right limit is 420 − 16 = 404, and the 34 × 16 badge ends at that limit.
    const CardGeometry g = card_geometry({{0, 100}, {420, 158}}, false);
    expect_rect(g.avatar, {{16, 109}, {56, 149}});
    expect_point(g.account_label, {68, 110});
    expect_point(g.persona_label, {68, 131});
    EXPECT_FLOAT_EQ(g.name_width, 404 - 68 - 68);
    EXPECT_FLOAT_EQ(g.right_limit, 404);
    EXPECT_FLOAT_EQ(g.date_top, 112);
    expect_rect(g.badge, {{370, 132}, {404, 148}});
}

TEST(CardGeometry, EditModeMakesRoomForTheMarkBoxAndTheShortcutButton) {
    // Edit mode puts an 18-point mark box at 16 to 34, centred on 129 (120 to 138). It pushes the
    // avatar and labels 30 to the right. It puts a 30-point shortcut button at 374 to 404, centred
    // on 129, which pulls the right limit in to 364.
    const CardGeometry g = card_geometry({{0, 100}, {420, 158}}, true);
    expect_rect(g.mark_box, {{16, 120}, {34, 138}});
    expect_rect(g.avatar, {{46, 109}, {86, 149}});
    expect_point(g.account_label, {98, 110});
    EXPECT_FLOAT_EQ(g.name_width, 364 - 98 - 68);
    // The date and the badge move 40 to the left.
    EXPECT_FLOAT_EQ(g.right_limit, 364);
    expect_rect(g.badge, {{330, 132}, {364, 148}});
    expect_rect(g.shortcut_button, {{374, 114}, {404, 144}});
}

TEST(CardGeometry, AvatarSnapsToThePhysicalPixelGrid) {
    const Rect avatar{{16.3f, 109.2f}, {56.3f, 149.2f}};
    expect_rect(snap_to_pixel_grid(avatar, 1.0f), {{16, 109}, {56, 149}});
    // 24.45, 163.8, 84.45, 223.8 physical pixels.
    expect_rect(snap_to_pixel_grid(avatar, 1.5f), {{16.0f, 164.0f / 1.5f}, {56.0f, 224.0f / 1.5f}});
    expect_rect(snap_to_pixel_grid(avatar, 2.0f), {{16.5f, 109.0f}, {56.5f, 149.0f}});
}

TEST(CardIcons, CheckMarkOfATickedBox) {
    const auto points = mark_check_points(Rect::from_min_size({16, 120}, {18, 18}));
    // Centre (25, 129), d = 18: (cx − 0.45 d, cy), (cx − 0.12 d, cy + 0.33 d), (cx + 0.45 d, cy − 0.3 d).
    expect_point(points[0], {16.9f, 129.0f});
    // With centre (25, 129) and d 18: 25 − 2.16 = 22.84 and 129 + 5.94 = 134.94. The first point
    // is 25 − 8.1 = 16.9, and the third is 25 + 8.1 = 33.1 and 129 − 5.4 = 123.6.
    expect_point(points[1], {22.84f, 134.94f});
    expect_point(points[2], {33.1f, 123.6f});
}

TEST(CardIcons, ShortcutIconIsASquareOpenAtTheUpperRightWithAnArrowOut) {
    const ShortcutIcon icon = shortcut_icon_points({100, 50});
    // Around the centre (100, 50), the square path runs left, down, right and up from (101, 44) to
    // (106, 49), leaving its upper-right corner open. The shaft goes from inside the square to
    // (107, 43), where the two head strokes meet.
    const Vec2 square[] = {{101, 44}, {94, 44}, {94, 56}, {106, 56}, {106, 49}};
    for (std::size_t i = 0; i < icon.square.size(); ++i) expect_point(icon.square[i], square[i]);
    expect_point(icon.shaft[0], {98.5f, 51.5f});
    expect_point(icon.shaft[1], {107, 43});
    expect_point(icon.head[0], {102.5f, 43});
    expect_point(icon.head[1], {107, 43});
    expect_point(icon.head[2], {107, 47.5f});
}

Account sample_account() {
    // Noon UTC: the same day in every time zone from UTC−12 to UTC+11.
    return {.steam_id64 = "76561198000000001", .account_name = "steve", .persona_name = "史蒂夫",
            .timestamp = "1699963200"};
}

TEST(CardTexts, LabelsTooltipAndShortcutTextByMasking) {
    struct Case {
        const char* why;
        bool mask_account;
        bool mask_persona;
        const char* timestamp;
        CardTexts expected;
    };
    // The card label joins the account line, the persona line, the long-form date and the
    // SteamID64 line with newlines. Masking the account drops the SteamID64 line and puts stars
    // into the shortcut text, but masking only the persona does not. An unreadable timestamp
    // empties the date yet keeps its line, which shows as the double newline.
    const Case cases[] = {
        {"nothing masked", false, false, "1699963200",
         {"steve", "史蒂夫", "2023/11/14", "steve\n史蒂夫\n2023年11月14日\nSteamID64: 76561198000000001",
          "在程序目录创建快捷方式（-user=steve）"}},
        {"account masked: no SteamID64 line, stars in the shortcut text", true, false, "1699963200",
         {"*****", "史蒂夫", "2023/11/14", "*****\n史蒂夫\n2023年11月14日", "在程序目录创建快捷方式（-user=*****）"}},
        {"persona masked alone keeps the SteamID64 line", false, true, "1699963200",
         {"steve", "***", "2023/11/14", "steve\n***\n2023年11月14日\nSteamID64: 76561198000000001",
          "在程序目录创建快捷方式（-user=steve）"}},
        {"unreadable timestamp leaves the third line empty", false, false, "17x",
         {"steve", "史蒂夫", "", "steve\n史蒂夫\n\nSteamID64: 76561198000000001", "在程序目录创建快捷方式（-user=steve）"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Account account = sample_account();
        account.timestamp = c.timestamp;
        const CardTexts texts = card_texts(account, c.mask_account, c.mask_persona, LocalCalendar());
        EXPECT_EQ(texts.account_label, c.expected.account_label);
        EXPECT_EQ(texts.persona_label, c.expected.persona_label);
        EXPECT_EQ(texts.date, c.expected.date);
        EXPECT_EQ(texts.card_label, c.expected.card_label);
        EXPECT_EQ(texts.shortcut_label, c.expected.shortcut_label);
    }
}

TEST(CardTexts, EmptyAndLongNamesMasked) {
    Account account = sample_account();
    account.account_name = "";
    account.persona_name = "abcdefghijklmnopqrst";
    // An empty account name masks to an empty label, so the card label starts with a newline.
    const CardTexts texts = card_texts(account, true, true, LocalCalendar());
    EXPECT_EQ(texts.account_label, "");
    EXPECT_EQ(texts.persona_label, "****************");
    EXPECT_EQ(texts.card_label, "\n****************\n2023年11月14日");
}

Account recent_candidate(const char* timestamp, bool most_recent = false) {
    return {.steam_id64 = "1", .account_name = "a", .timestamp = timestamp, .most_recent = most_recent};
}

TEST(RecentRow, BadgeRule) {
    struct Case {
        const char* why;
        std::vector<Account> accounts;
        std::optional<std::size_t> expected;
    };
    // A MostRecent flag decides first, and the last flagged row wins even when its Timestamp is 0.
    // Without any flag, the greatest Timestamp wins, with ties going to the earlier row, but only
    // if it parses and is above zero. " 7" with a leading space counts as unreadable.
    const Case cases[] = {
        {"empty list", {}, std::nullopt},
        {"the last of several MostRecent",
         {recent_candidate("5", true), recent_candidate("9"), recent_candidate("1", true), recent_candidate("2")}, 2},
        {"no MostRecent: the greatest Timestamp, ties to the earlier",
         {recent_candidate("5"), recent_candidate("9"), recent_candidate("9")}, 1},
        {"greatest Timestamp 0", {recent_candidate("0"), recent_candidate("0")}, std::nullopt},
        {"greatest Timestamp negative", {recent_candidate("-5"), recent_candidate("-1")}, std::nullopt},
        {"unreadable Timestamps", {recent_candidate("x"), recent_candidate(" 7")}, std::nullopt},
        {"a single MostRecent with Timestamp 0", {recent_candidate("0", true)}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(find_recent_row(c.accounts), c.expected) << c.why;
}

}  // namespace
}  // namespace velmora::ui
