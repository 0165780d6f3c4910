/*
 * Fills in the options of the program's single window from a fixed title and size and the caller's
 * icon pixels.
 */
#include "app/window_setup.h"

namespace velmora {

gui::WindowOptions build_window_options(const RgbaImage& icon) {
    gui::WindowOptions options;
    options.title = std::string(WINDOW_TITLE);
    options.inner_size = {420.0f, 640.0f};
    options.icon = gui::RgbaView{icon.width, icon.height, icon.pixels};
    options.resizable = false;
    options.decorated = false;
    options.centered = true;
    return options;
}

}  // namespace velmora
