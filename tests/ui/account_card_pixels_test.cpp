// What a card paints where the geometry puts it, read from the pixels of a real frame: the avatar on the
// pixel grid, the filled mark box, the unticked box, the "最近" badge.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ui/palette.h"
#include "view_test_support.h"

namespace velmora::ui {
namespace {

using gui::AccessNode;
using gui::Color;
using gui::Context;
using testing::make_app;
using testing::Steps;

constexpr std::array<std::uint8_t, 16> RED{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};

struct Shot {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    // The pixel at physical coordinates.
    [[nodiscard]] Color at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
        return Color::premultiplied(pixels[i], pixels[i + 1], pixels[i + 2], 255);
    }
};

bool close_to(Color a, Color b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A premultiplied colour over an opaque one.
Color over(Color top, Color below) {
    const auto mix = [&](std::uint8_t t, std::uint8_t b) {
        return static_cast<std::uint8_t>(std::lround(t + b * (1.0 - top.a / 255.0)));
    };
    return Color::rgb(mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b));
}

std::string describe(Color c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

const AccessNode* card(const Context& ctx, std::string_view name) {
    for (const AccessNode& node : ctx.accessibility().nodes)
        if (node.description.role == gui::AccessRole::CheckBox && node.description.label.starts_with(std::string(name) + "\n"))
            return &node;
    return nullptr;
}

// Edit mode at 150 %: the first account is the selected and most recent one, the second is marked and has
// a red avatar.
TEST(AccountCardPixels, AvatarOnThePixelGridMarkBoxesAndBadge) {
    auto app = make_app(2);
    app->edit_mode = true;
    app->selected = 0;
    app->accounts[0].most_recent = true;
    app->marked_ids.insert(app->accounts[1].steam_id64);
    const Palette palette = make_palette(false);
    Shot shot;
    gui::Rect first;
    gui::Rect second;
    float ppp = 0.0f;
    Steps steps;
    steps.then([&](Context& ctx) {
        ctx.set_zoom_factor(1.5f);
        app->avatar_textures.emplace(app->accounts[1].steam_id64, ctx.load_texture("red", {2, 2, RED}));
        return true;
    })
        .within(60, [&](Context& ctx) {
            const AccessNode* a = card(ctx, "user1");
            const AccessNode* b = card(ctx, "user2");
            if (!a || !b || ctx.pixels_per_point() != 1.5f) return false;
            first = a->rect;
            second = b->rect;
            ppp = ctx.pixels_per_point();
            ctx.request_screenshot([&](const gui::RgbaView& view) {
                shot.width = view.width;
                shot.height = view.height;
                shot.pixels.assign(view.pixels.begin(), view.pixels.end());
            });
            return true;
        })
        .within(60, [&](Context&) { return !shot.pixels.empty(); });
    ASSERT_TRUE(testing::run_view(*app, steps));
    ASSERT_FALSE(shot.pixels.empty());
    const auto px = [&](float points) { return static_cast<int>(std::floor(points * ppp)); };
    const Color red = Color::rgb(255, 0, 0);

    // The avatar's top edge, M − 20, lies half-way into a pixel at 150 % unless it is snapped.
    const float avatar_left = second.left() + 46.0f;
    const float middle = second.center().y;
    const int top = static_cast<int>(std::lround((middle - 20.0f) * ppp));
    const int bottom = static_cast<int>(std::lround((middle + 20.0f) * ppp));
    const int column = px(avatar_left + 20.0f);
    EXPECT_TRUE(close_to(shot.at(column, top), red, 0)) << describe(shot.at(column, top));
    EXPECT_TRUE(close_to(shot.at(column, bottom - 1), red, 0)) << describe(shot.at(column, bottom - 1));
    EXPECT_TRUE(close_to(shot.at(column, top - 1), palette.selected_fill)) << describe(shot.at(column, top - 1));
    EXPECT_TRUE(close_to(shot.at(column, bottom), palette.selected_fill)) << describe(shot.at(column, bottom));
    const int left = static_cast<int>(std::lround(avatar_left * ppp));
    const int row = px(middle);
    EXPECT_TRUE(close_to(shot.at(left, row), red, 0)) << describe(shot.at(left, row));
    EXPECT_TRUE(close_to(shot.at(left - 1, row), palette.selected_fill)) << describe(shot.at(left - 1, row));
    EXPECT_EQ(bottom - top, 60);

    // The marked box is filled with the accent, the card behind it with the selection colour.
    const float box_left = second.left() + 16.0f;
    const float box_top = middle - 9.0f;
    EXPECT_TRUE(close_to(shot.at(px(box_left + 3.0f), px(box_top + 2.5f)), palette.accent))
        << describe(shot.at(px(box_left + 3.0f), px(box_top + 2.5f)));
    EXPECT_TRUE(close_to(shot.at(px(box_left + 9.0f), px(box_top - 1.0f)), palette.selected_fill));
    // The check mark is white at its lowest corner, (cx − 0.12 d, cy + 0.33 d).
    EXPECT_TRUE(close_to(shot.at(px(box_left + 9.0f - 2.16f), px(middle + 5.94f) - 1), Color::white(), 40))
        << describe(shot.at(px(box_left + 9.0f - 2.16f), px(middle + 5.94f) - 1));

    // The unmarked box is hollow, and the selection has no background in edit mode: the panel shows.
    const float first_middle = first.center().y;
    EXPECT_TRUE(close_to(shot.at(px(first.left() + 25.0f), px(first_middle)), palette.panel_fill))
        << describe(shot.at(px(first.left() + 25.0f), px(first_middle)));

    // The badge of the most recent account: the accent at 18 % over the panel, its right edge at R − 56.
    const float badge_right = first.right() - 56.0f;
    const Color badge_fill = over(scaled(palette.accent, 0.18f), palette.panel_fill);
    const int badge_row = px(first.top() + 34.0f);
    EXPECT_TRUE(close_to(shot.at(px(badge_right - 32.5f), badge_row), badge_fill))
        << describe(shot.at(px(badge_right - 32.5f), badge_row)) << " against " << describe(badge_fill);
    EXPECT_TRUE(close_to(shot.at(px(badge_right - 1.0f), badge_row), badge_fill));
    EXPECT_TRUE(close_to(shot.at(px(badge_right + 1.0f), badge_row), palette.panel_fill));
    EXPECT_TRUE(close_to(shot.at(px(badge_right - 35.0f), badge_row), palette.panel_fill));
    EXPECT_TRUE(close_to(shot.at(px(badge_right - 32.5f), px(first.top() + 31.0f)), palette.panel_fill));
    EXPECT_TRUE(close_to(shot.at(px(badge_right - 32.5f), px(first.top() + 49.0f)), palette.panel_fill));
}

}  // namespace
}  // namespace velmora::ui
