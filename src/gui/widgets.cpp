/*
 * Draws the basic widgets of Ui. Each widget lays out its text first, reserves its size with
 * allocate_exact_size, and paints into that rectangle with colors from the ImGui style. Labels and
 * controls then pass a description to describe for the accessibility tree. Text sizes are in
 * points; metrics_for turns them into pixel sizes using the core's pixels per point.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/text_layout.h"
#include "gui/theme.h"
#include "gui/ui.h"

namespace velmora::gui {

namespace {

// Room added on each side of a button's text.
constexpr Vec2 button_padding{8.0f, 4.0f};
constexpr float checkbox_gap = 6.0f;
constexpr float frame_rounding = 4.0f;

Color style_color(ImGuiCol which) { return detail::from_imgui(ImGui::GetStyleColorVec4(which)); }

// Registers the size with the font set before picking a font for it. The pixel size is size times
// pixels per point: 14 at 1.5 gives 21.
detail::TextMetrics metrics_for(detail::ShellCore& core, float size) {
    core.fonts->note_size(size);
    return {core.fonts->font_for(size), size * core.pixels_per_point(), core.pixels_per_point()};
}

}  // namespace

Color Ui::text_color() const { return style_color(ImGuiCol_Text); }

TextLayout Ui::layout_single_line(std::string_view text, float size, Color color, float max_width) {
    core_->fonts->note_text(text, size);
    return detail::layout_one_row(metrics_for(*core_, size), text, size, color, max_width);
}

TextLayout Ui::layout_wrapped(std::string_view text, float size, Color color, float wrap_width) {
    core_->fonts->note_text(text, size);
    return detail::layout_rows(metrics_for(*core_, size), text, size, color, wrap_width);
}

// Auto resolves to Extend in a horizontal layout and to Wrap otherwise; explicit choices pass
// through unchanged.
TextWrap Ui::effective_wrap(TextWrap wrap) const {
    if (wrap != TextWrap::Auto) return wrap;
    return layout_.horizontal() ? TextWrap::Extend : TextWrap::Wrap;
}

Response Ui::label(std::string_view text, const LabelOptions& options) {
    const float size = options.size.value_or(default_text_size());
    const Color color = options.color.value_or(text_color());
    const float width = available_size().x;
    TextLayout layout;
    switch (effective_wrap(options.wrap)) {
        case TextWrap::Wrap:
            layout = layout_wrapped(text, size, color, width);
            break;
        case TextWrap::Truncate:
            layout = layout_single_line(text, size, color, width);
            break;
        // Extend lays out one row at infinite width, so nothing is cut and the label takes the
        // text's full width.
        default:
            layout = layout_single_line(text, size, color, std::numeric_limits<float>::infinity());
            break;
    }
    const Response response = allocate_exact_size(layout.size, options.sense);
    painter().text(response.rect.min, layout);
    // Screen readers read the whole text, also where the label shows it cut.
    if (options.accessible && !text.empty()) describe(response, {AccessRole::Text, std::string(text), enabled_, std::nullopt});
    return response;
}

// Shared by button and selectable_button. selected has a value only for selectable buttons, which
// then use header colors and describe themselves as radio buttons.
Response Ui::button_like(std::string_view text, const ButtonOptions& options, std::optional<bool> selected) {
    const float size = options.text_size.value_or(default_text_size());
    const Color color = options.text_color.value_or(text_color());
    const TextLayout layout = layout_single_line(text, size, color, std::numeric_limits<float>::infinity());
    // The text plus padding on both sides, but at least min_size: a 40 by 14 text gives 56 by 22.
    const Vec2 wanted{std::max(layout.size.x + 2 * button_padding.x, options.min_size.x),
                      std::max(layout.size.y + 2 * button_padding.y, options.min_size.y)};
    const Response response = allocate_exact_size(wanted, Sense::clicks());
    // Held while ImGui's active id is this response's id.
    const bool held = GImGui->ActiveId == response.id.value();

    Color fill = Color::transparent();
    if (selected) {
        // A selected item always shows the header color; an unselected one is filled only while
        // hovered.
        if (*selected) fill = style_color(ImGuiCol_Header);
        else if (response.hovered) fill = style_color(held ? ImGuiCol_HeaderActive : ImGuiCol_HeaderHovered);
    } else if (options.fill) {
        fill = *options.fill;
    } else {
        // The active color is used only when held and still hovered, so dragging off the button
        // shows the plain color.
        fill = style_color(held && response.hovered ? ImGuiCol_ButtonActive
                                                    : response.hovered ? ImGuiCol_ButtonHovered : ImGuiCol_Button);
    }
    const Painter paint = painter();
    const float rounding = options.rounding.value_or(frame_rounding);
    paint.rect_filled(response.rect, rounding, fill);
    // A custom fill has no hover color, so hovering draws an outline instead.
    if (options.fill && response.hovered)
        paint.rect_stroke(response.rect, rounding, {1.0f, style_color(ImGuiCol_NavHighlight)}, StrokeKind::Inside);
    paint.text(response.rect.center() - layout.size * 0.5f, layout);

    describe(response, {selected ? AccessRole::RadioButton : AccessRole::Button, std::string(text), enabled_, selected});
    return response;
}

Response Ui::button(std::string_view text, const ButtonOptions& options) { return button_like(text, options, std::nullopt); }

Response Ui::selectable_button(bool selected, std::string_view text, const ButtonOptions& options) {
    return button_like(text, options, selected);
}

Response Ui::checkbox(bool& value, std::string_view text) {
    const float size = default_text_size();
    // The box is two points taller than the text size.
    const float box = size + 2.0f;
    const TextLayout layout = layout_single_line(text, size, text_color(), std::numeric_limits<float>::infinity());
    // The gap and text width count only for a non-empty label: size 14 and a 50-wide text give 16
    // + 6 + 50 = 72.
    const Vec2 wanted{box + (text.empty() ? 0.0f : checkbox_gap + layout.size.x), std::max(box, layout.size.y)};
    Response response = allocate_exact_size(wanted, Sense::clicks());
    // The value flips before drawing, so the box already shows the new state in the frame of the
    // click.
    if (response.clicked) {
        value = !value;
        response.changed = true;
    }
    const Rect box_rect = Rect::from_min_size({response.rect.min.x, response.rect.center().y - box * 0.5f}, {box, box});
    const Painter paint = painter();
    if (value) {
        paint.rect_filled(box_rect, 3.0f, style_color(ImGuiCol_SliderGrab));
        const Vec2 c = box_rect.center();
        // The check mark's three points, placed as fractions of the box side around its center.
        const Vec2 mark[] = {{c.x - 0.3f * box, c.y}, {c.x - 0.08f * box, c.y + 0.22f * box}, {c.x + 0.3f * box, c.y - 0.2f * box}};
        paint.polyline(mark, {1.8f, style_color(ImGuiCol_CheckMark)});
    } else {
        paint.rect_filled(box_rect, 3.0f, style_color(response.hovered ? ImGuiCol_FrameBgHovered : ImGuiCol_FrameBg));
        paint.rect_stroke(box_rect, 3.0f, {1.0f, style_color(ImGuiCol_Border)}, StrokeKind::Inside);
    }
    paint.text({box_rect.max.x + checkbox_gap, response.rect.center().y - layout.size.y * 0.5f}, layout);
    // The current value goes in as the selected state.
    describe(response, {AccessRole::CheckBox, std::string(text), enabled_, value});
    return response;
}

Response Ui::image(const TextureHandle& texture, Vec2 size, Sense sense, Color tint) {
    const Response response = allocate_exact_size(size, sense);
    painter().image(texture, response.rect, tint);
    return response;
}

void Ui::separator() {
    constexpr float room = 6.0f;
    const Color color = style_color(ImGuiCol_Separator);
    if (layout_.horizontal()) {
        // In a row, the separator takes a 6-wide slot at full height and draws a 1-wide vertical
        // line at its center.
        const Rect rect = place({room, available_size().y});
        advance_after(rect);
        painter().rect_filled({{rect.center().x - 0.5f, rect.min.y}, {rect.center().x + 0.5f, rect.max.y}}, 0, color);
    } else {
        const Rect avail = available_rect();
        const Rect rect{{avail.min.x, cursor_.y}, {avail.max.x, cursor_.y + room}};
        // The line spans what the area shows but takes no width of its own, so that a popup or a window
        // that sizes itself to its content is as wide as its widest item, not as its largest possible width.
        advance_after({rect.min, {rect.min.x, rect.max.y}});
        // A 1-high line centered in the 6-high slot.
        painter().rect_filled({{rect.min.x, rect.center().y - 0.5f}, {rect.max.x, rect.center().y + 0.5f}}, 0, color);
    }
}

void Ui::spinner(std::optional<float> size) {
    const float side = size.value_or(interact_height());
    const Response response = allocate_exact_size({side, side}, Sense::hover());
    const auto time = static_cast<float>(ImGui::GetTime());
    // One full turn per second.
    const float start = time * 2.0f * std::numbers::pi_v<float>;
    // The arc's length swings between half π and one and a half π, with a period of π seconds.
    const float sweep = std::numbers::pi_v<float> * (1.0f + 0.5f * std::sin(time * 2.0f));
    const Vec2 c = response.rect.center();
    // Inset by 1.5 so that the 2-wide stroke stays within the rectangle.
    const float radius = side * 0.5f - 1.5f;
    Vec2 points[25];
    // 25 points make 24 segments from start to start + sweep.
    for (int i = 0; i < 25; ++i) {
        const float angle = start + sweep * static_cast<float>(i) / 24.0f;
        points[i] = {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
    }
    painter().polyline(points, {2.0f, text_color()});
    // It turns as long as it is shown.
    context_.request_repaint();
}

}  // namespace velmora::gui
