#pragma once

#include <string>

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

inline constexpr gui::Vec2 LAUNCH_TILE_SIZE{184.0f, 44.0f};

// What the main action tile shows and whether it takes clicks.
struct TileValues {
    std::string primary;
    // Empty: the primary text is centred vertically.
    std::string secondary;
    bool enabled = false;
    // Edit mode's look: red fills and the trash can.
    bool danger = false;

    friend bool operator==(const TileValues&, const TileValues&) = default;
};

[[nodiscard]] TileValues launch_tile_values(const App& app, bool interactive);

struct TileColors {
    gui::Color fill;
    gui::Color primary;
    gui::Color secondary;
};

[[nodiscard]] TileColors launch_tile_colors(const Palette& palette, bool enabled, bool danger, bool hovered);

// Works out the tile's values, draws it with the application icon in normal mode, and acts on its click.
void draw_launch_button(gui::Ui& ui, App& app, bool interactive, const Palette& palette);
[[nodiscard]] gui::Response draw_launch_tile(gui::Ui& ui, const TileValues& values, const Palette& palette);

}  // namespace velmora::ui
