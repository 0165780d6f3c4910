/*
 * Runs the sample window once per theme, captures it through SampleOptions.screenshot and checks
 * the captured pixels at positions given in the window's 420-point layout. Shot holds the image
 * and maps points to pixels by the ratio of its width to 420, so the checks hold at any display
 * scale. ink counts samples that differ from a background colour, which shows that text was drawn
 * there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gui_test_support.h"
#include "sample/sample_view.h"

namespace velmora::gui {
namespace {

struct Shot {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    // Scale is pixels per point, so an 840-pixel-wide shot gives 2 and point (200, 5) reads pixel
    // (400, 10). Points must lie inside the 420×640 window.
    [[nodiscard]] const std::uint8_t* at(float x_points, float y_points) const {
        const float scale = static_cast<float>(width) / 420.0f;
        const auto x = static_cast<std::uint32_t>(x_points * scale);
        const auto y = static_cast<std::uint32_t>(y_points * scale);
        return &pixels[(std::size_t{y} * width + x) * 4];
    }
    // Pixels in a rectangle of points that differ clearly from the given background.
    [[nodiscard]] int ink(Rect r, const std::uint8_t* background) const {
        int count = 0;
        // Samples every half point, so a 24×13-point rect gives 48×26 = 1248 samples. A sample
        // counts when its summed RGB difference exceeds 90.
        for (float y = r.min.y; y < r.max.y; y += 0.5f)
            for (float x = r.min.x; x < r.max.x; x += 0.5f) {
                const std::uint8_t* p = at(x, y);
                if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 90) ++count;
            }
        return count;
    }
};

Shot take(Theme theme) {
    Shot shot;
    sample::SampleOptions options;
    options.theme = theme;
    // The callback writes into shot, which is still alive because the window closes only after the
    // capture has been delivered.
    options.screenshot = [&](const RgbaView& image) {
        shot.width = image.width;
        shot.height = image.height;
        shot.pixels.assign(image.pixels.begin(), image.pixels.end());
    };
    const auto icon = sample::sample_icon_pixels();
    testing::park_cursor();
    const auto status = run_shell(sample::sample_window_options(icon), [&](Context& ctx) { return sample::make_sample(ctx, options); });
    // A failed run is recorded here, and the caller's ASSERT_FALSE on the empty pixels then stops
    // the test.
    EXPECT_TRUE(status) << to_debug_text(status.error());
    return shot;
}

TEST(SampleView, LightAndDarkScreenshotsShowTheirColoursAndChineseText) {
    const Shot light = take(Theme::Light);
    const Shot dark = take(Theme::Dark);
    ASSERT_FALSE(light.pixels.empty());
    ASSERT_FALSE(dark.pixels.empty());
    EXPECT_NEAR(static_cast<float>(light.height) / static_cast<float>(light.width), 640.0f / 420.0f, 0.01f);

    // The header's fill in each theme.
    const std::uint8_t* light_header = light.at(200, 5);
    const std::uint8_t* dark_header = dark.at(200, 5);
    // The header is filled with the panel colour, so these values must match the panel field that
    // colors_for gives each theme.
    EXPECT_EQ(light_header[0], 0xF4);
    EXPECT_EQ(light_header[1], 0xF6);
    EXPECT_EQ(light_header[2], 0xF8);
    EXPECT_EQ(dark_header[0], 0x1B);
    EXPECT_EQ(dark_header[1], 0x20);
    EXPECT_EQ(dark_header[2], 0x28);

    // The second card's persona line "李四" and the add card's "添加其他账户" leave ink in both.
    const Rect persona{{68, 52 + 60 + 31}, {92, 52 + 60 + 44}};
    const Rect add_text{{68, 52 + 240 + 17}, {140, 52 + 240 + 33}};
    for (const Shot* shot : {&light, &dark}) {
        // Backgrounds are read from the same rows at x 300, to the right of the text, so each
        // theme is compared with its own fill.
        const std::uint8_t* background = shot->at(300, 52 + 60 + 38);
        EXPECT_GT(shot->ink(persona, background), 20);
        EXPECT_GT(shot->ink(add_text, shot->at(300, 52 + 240 + 25)), 40);
    }
}

}  // namespace
}  // namespace velmora::gui
