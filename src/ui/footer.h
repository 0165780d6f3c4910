/*
 * Holds the footer's public types: the note shown above the bar and the left control's kind with
 * its enabled state. It also declares the drawing entry points that footer.cpp defines.
 */
#pragma once

#include <optional>
#include <string_view>

#include "app/app.h"
#include "gui/ui.h"
#include "ui/palette.h"

namespace velmora::ui {

// The line above the bar while a reload is required.
struct FooterNote {
    // A view, so the text it points to must outlive the frame that draws it.
    std::string_view text;
    gui::Color color;
};

// The bar's left control.
struct LeftControl {
    enum class Kind { Cancel, MarkAll, UnmarkAll, ModeSegment };
    Kind kind = Kind::ModeSegment;
    bool enabled = false;

    // Compares kind and enabled, so two decisions from footer_left_control can be checked for
    // equality.
    friend bool operator==(const LeftControl&, const LeftControl&) = default;
};

[[nodiscard]] LeftControl footer_left_control(const App& app, bool interactive);

void draw_footer(gui::Ui& ui, const std::optional<FooterNote>& note, App& app, bool interactive, const Palette& palette);
void draw_bottom_bar(gui::Ui& ui, App& app, bool interactive, const Palette& palette);
void draw_offline_toggle(gui::Ui& ui, bool enabled, bool& offline_launch, const Palette& palette);

}  // namespace velmora::ui
