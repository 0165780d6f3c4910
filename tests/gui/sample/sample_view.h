#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/shell.h"

namespace velmora::gui::sample {

// A small window in the program's own style: a title bar, a list of accounts with Chinese names,
// a footer with a two-way switch and a main button, a settings popup and a confirmation modal.
struct SampleOptions {
    Theme theme = Theme::Light;
    float zoom = 1.0f;
    // Called with the pixels of the first frame drawn after the layout has settled; then the window closes.
    std::function<void(const RgbaView&)> screenshot;
    // Closes the window after its first presented frame (for timing the start).
    bool close_after_first_frame = false;
    // Opens with the confirmation modal shown.
    bool dialog = false;
};

[[nodiscard]] WindowOptions sample_window_options(const std::vector<std::uint8_t>& icon_pixels);
[[nodiscard]] std::vector<std::uint8_t> sample_icon_pixels();
[[nodiscard]] std::unique_ptr<Application> make_sample(Context& ctx, SampleOptions options);

}  // namespace velmora::gui::sample
