// The sample view in a window:
// `gui_sample [--theme light|dark] [--zoom F] [--dialog] [--screenshot file.png] [--close-after-first-frame]`.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sample_view.h"

int main(int argc, char** argv) {
    using namespace velmora::gui;
    sample::SampleOptions options;
    std::string screenshot_path;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option that needs a value but comes last, with no value after it, falls through and
        // is ignored, as are unknown arguments.
        const bool has_value = i + 1 < argc;
        // Any theme value other than "dark" gives the light theme.
        if (arg == "--theme" && has_value) options.theme = std::string_view(argv[++i]) == "dark" ? Theme::Dark : Theme::Light;
        else if (arg == "--zoom" && has_value) options.zoom = std::strtof(argv[++i], nullptr);
        else if (arg == "--screenshot" && has_value) screenshot_path = argv[++i];
        else if (arg == "--close-after-first-frame") options.close_after_first_frame = true;
        else if (arg == "--dialog") options.dialog = true;
    }
    // written starts true, so a run without --screenshot succeeds. With the option, only the
    // callback can set it, so a window that closes before the capture is reported as an error.
    bool written = true;
    if (!screenshot_path.empty()) {
        written = false;
        options.screenshot = [&](const RgbaView& image) {
            // The image is written with four channels and a row stride of width times 4 bytes.
            // stbi_write_png returns zero on failure.
            written = stbi_write_png(screenshot_path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height),
                                     4, image.pixels.data(), static_cast<int>(image.width * 4)) != 0;
        };
    }
    const auto icon = sample::sample_icon_pixels();
    const auto status = run_shell(sample::sample_window_options(icon),
                                  [&](Context& ctx) { return sample::make_sample(ctx, options); });
    if (!status) {
        std::fprintf(stderr, "Error: %s\n", velmora::to_debug_text(status.error()).c_str());
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "Error: the screenshot was not written\n");
        return 1;
    }
    return 0;
}
