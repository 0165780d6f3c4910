/*
 * Times and draws the transient toast above the footer, with a progress bar that shrinks as its
 * time runs out. advance_toast starts the clock on the first frame a toast is drawn and clears the
 * toast when time is up; a click on the toast clears it at once. Clearing sets the phase to None,
 * which the root view checks before calling draw_toast.
 */
#include "ui/toast_view.h"

#include <algorithm>

#include "ui/frame_sizes.h"

namespace velmora::ui {

namespace {

constexpr float SIDE_ROOM = 32.0f;
constexpr float GAP_ABOVE_FOOTER = 8.0f;
constexpr gui::Margin TOAST_MARGIN{12.0f, 12.0f, 10.0f, 13.0f};

void dismiss(Toast& toast) {
    toast.text.clear();
    toast.phase = Toast::Phase::None;
}

}  // namespace

std::optional<float> advance_toast(Toast& toast, double now) {
    if (toast.phase != Toast::Phase::Showing) {
        toast.phase = Toast::Phase::Showing;
        toast.started_at = now;
    }
    // The clamp keeps a clock reading before the start at full time left. Halfway through
    // TOAST_SECONDS the time left is 0.5; at the end it is 0, which dismisses the toast.
    const double passed = std::clamp((now - toast.started_at) / TOAST_SECONDS, 0.0, 1.0);
    const auto left = static_cast<float>(1.0 - passed);
    if (left <= 0.0f) {
        dismiss(toast);
        return std::nullopt;
    }
    return left;
}

float toast_lift(bool needs_reload) { return (needs_reload ? FOOTER_NOTE_HEIGHT : FOOTER_HEIGHT) + GAP_ABOVE_FOOTER; }

void draw_toast(gui::Ui& root, App& app, const Palette& palette) {
    gui::Context& ctx = root.ctx();
    const std::optional<float> left = advance_toast(app.toast, ctx.input_time());
    if (!left) return;
    const gui::Rect window = ctx.screen_rect();
    const float width = window.width() - SIDE_ROOM;
    const gui::AreaOptions options{
        .layer = gui::Layer::Foreground,
        .offset = {0.0f, -toast_lift(app.needs_reload)},
        .frame = gui::FrameStyle{palette.footer_fill, {1.0f, palette.outline}, 4.0f, TOAST_MARGIN},
        .content_width = width - TOAST_MARGIN.left - TOAST_MARGIN.right,
    };
    const gui::Rect taken = ctx.area(gui::Id::from("toast"), options, [&](gui::Ui& ui) {
        draw_toast_label(ui, width, app.toast.text, app.toast.is_error, palette);
    });
    const gui::Color bar = app.toast.is_error ? palette.danger : palette.accent;
    // The bar is 3 high and 1 in from the left, right and bottom edges. Its length is the time
    // left times the inner width, so a 302-wide toast with 0.5 left has a 150-long bar.
    const gui::Rect progress{{taken.left() + 1.0f, taken.bottom() - 4.0f},
                             {taken.left() + 1.0f + *left * (taken.width() - 2.0f), taken.bottom() - 1.0f}};
    ctx.layer_painter(gui::Layer::Tooltip, window).rect_filled(progress, 1.0f, bar);

    const gui::PointerState pointer = ctx.pointer();
    if (pointer.primary_clicked && pointer.position && taken.contains(*pointer.position)) {
        dismiss(app.toast);
        return;
    }
    // The bar moves, and the toast ends, without further input.
    ctx.request_repaint();
}

void draw_toast_label(gui::Ui& ui, float width, std::string_view text, bool is_error, const Palette& palette) {
    ui.set_min_width(width - TOAST_MARGIN.left - TOAST_MARGIN.right);
    ui.label(text, {.color = is_error ? palette.danger : palette.text_primary, .wrap = gui::TextWrap::Wrap});
}

}  // namespace velmora::ui
