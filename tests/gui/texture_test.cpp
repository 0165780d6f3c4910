#include <gtest/gtest.h>

#include <cstdint>

#include "gui/shell_core.h"
#include "gui_test_support.h"

namespace velmora::gui {
namespace {

// A program may keep its textures past its window (an App that outlives the shell): once the renderer
// is gone they hold only their image, and releasing them then touches no graphics device.
TEST(Texture, AHandleThatOutlivesTheWindowDropsItsViewAndIsReleasedSafely) {
    constexpr std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    TextureHandle kept;
    bool made_on_device = false;
    int frames = 0;
    const auto status = testing::run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            if (!kept.valid()) kept = ctx.load_texture("kept", {2, 2, pixels});
            // The device may come after the first frame; the texture is made on it then.
            if (kept.valid() && kept.slot()->view) made_on_device = true;
            if (++frames == 5) ctx.send_close();
            else ctx.request_repaint();
        },
        .draw = [&](Ui& ui) { ui.image(kept, {16, 16}); },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    ASSERT_TRUE(kept.valid());
    EXPECT_TRUE(made_on_device);
    EXPECT_FALSE(kept.slot()->view);
    EXPECT_EQ(kept.size(), (Vec2{2, 2}));
    EXPECT_EQ(kept.name(), "kept");
    kept = {};
}

}  // namespace
}  // namespace velmora::gui
