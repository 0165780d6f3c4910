#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/accessibility.h"
#include "gui/context.h"
#include "gui/geometry.h"
#include "gui/id.h"
#include "gui/layout.h"
#include "gui/painter.h"
#include "gui/response.h"
#include "gui/texture.h"

struct ImGuiWindow;

namespace velmora::gui {

enum class TextWrap {
    // Wrapped in top-down areas, one row in left-right ones.
    Auto,
    Wrap,
    // One row, cut with "…" at the available width.
    Truncate,
    // One row, as wide as it needs.
    Extend,
};

struct LabelOptions {
    std::optional<float> size;
    std::optional<Color> color;
    TextWrap wrap = TextWrap::Auto;
    Sense sense = Sense::hover();
    // Recorded as a text node that screen readers read; off for texts that only repeat a widget's label.
    bool accessible = true;
};

struct ButtonOptions {
    Vec2 min_size;
    std::optional<Color> fill;
    std::optional<Color> text_color;
    std::optional<float> rounding;
    std::optional<float> text_size;
};

struct PanelOptions {
    // Exact height of a top or bottom panel, frame included; unused by the central panel.
    float height = 0.0f;
    FrameStyle frame;
    bool separator_line = true;
};

struct ScrollAreaOptions {
    std::optional<float> max_height;
    // The area is only as tall as its content, up to the maximum.
    bool auto_shrink = true;
};

struct PopupOptions {
    float min_width = 0.0f;
    // The name screen readers give the popup's container node.
    std::string access_label;
};

// One drawing area: a rectangle with a layout cursor, a painter, an enabled flag and an id.
// Every size and position is in points relative to the window's client area.
class Ui {
public:
    [[nodiscard]] Context& ctx() { return context_; }
    [[nodiscard]] Id id() const { return id_; }
    // An id derived from this area's id and a key, stable from frame to frame.
    [[nodiscard]] Id make_id(std::string_view key) const { return id_.with(key); }
    [[nodiscard]] Id make_id(std::string_view key, std::uint64_t index) const { return id_.with(key).with(index); }

    // ---- geometry and layout
    [[nodiscard]] Rect max_rect() const { return max_rect_; }
    [[nodiscard]] Rect available_rect() const;
    [[nodiscard]] Vec2 available_size() const { return available_rect().size(); }
    // What the items placed so far cover.
    [[nodiscard]] Rect min_rect() const { return min_rect_; }
    [[nodiscard]] Rect clip_rect() const { return clip_rect_; }
    [[nodiscard]] const Layout& layout() const { return layout_; }
    [[nodiscard]] Vec2 item_spacing() const { return spacing_; }
    void set_item_spacing(Vec2 spacing) { spacing_ = spacing; }
    void set_min_width(float width);
    void set_max_width(float width);
    void set_width(float width) {
        set_max_width(width);
        set_min_width(width);
    }
    [[nodiscard]] bool is_enabled() const { return enabled_; }
    [[nodiscard]] float pixels_per_point() const;
    [[nodiscard]] float default_text_size() const;
    // One row of a button or label at the default size.
    [[nodiscard]] float interact_height() const;

    // ---- allocation and interaction
    Response allocate_exact_size(Vec2 size, Sense sense);
    // The same under an id of the caller's, for a widget that must keep its identity when the widgets
    // before it change (a list row keyed by what it shows).
    Response allocate_exact_size(Vec2 size, Sense sense, Id id);
    Response allocate_rect(Rect rect, Sense sense);
    // Interaction over a rectangle without taking layout space; later widgets lie above earlier ones.
    Response interact(Rect rect, Id id, Sense sense);
    void add_space(float amount);

    // ---- nested areas
    // An area nested in a `main_center` layout that fills its parent fills only the centred group's band,
    // so that a row nested in a centred layout is centred too.
    void with_layout(Layout layout, const std::function<void(Ui&)>& content);
    // A row as tall as its tallest item, items centred vertically in it; left to right or right to left.
    // Unlike `with_layout`, it also works in areas without a bottom (scroll areas, popups, modals).
    void horizontal(const std::function<void(Ui&)>& content, Direction direction = Direction::LeftToRight);
    // A row centred along both axes in the remaining rectangle, items centred vertically in it (a loading
    // indicator, an empty state).
    void centered_row(const std::function<void(Ui&)>& content);
    // A top-down column, items centred horizontally.
    void vertical_centered(const std::function<void(Ui&)>& content);
    void scope(const std::function<void(Ui&)>& content);
    // Drawn at reduced opacity when disabled; its widgets then take no hover, click or focus.
    void enabled_scope(bool enabled, const std::function<void(Ui&)>& content);
    void frame(const FrameStyle& style, const std::function<void(Ui&)>& content);
    void scroll_area(Id id, const ScrollAreaOptions& options, const std::function<void(Ui&)>& content);

    // Panels take their part of this area's remaining rectangle.
    void top_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content);
    void bottom_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content);
    void central_panel(Id id, const PanelOptions& options, const std::function<void(Ui&)>& content);

    // ---- widgets
    Response label(std::string_view text, const LabelOptions& options = {});
    Response button(std::string_view text, const ButtonOptions& options = {});
    Response selectable_button(bool selected, std::string_view text, const ButtonOptions& options = {});
    Response checkbox(bool& value, std::string_view text);
    Response image(const TextureHandle& texture, Vec2 size, Sense sense = Sense::hover(),
                   Color tint = Color::white());
    void separator();
    void spinner(std::optional<float> size = {});

    // ---- text
    // One row at `size` points, cut inside words if need be and ended with "…" when it does not fit
    // `max_width` (at least 1).
    [[nodiscard]] TextLayout layout_single_line(std::string_view text, float size, Color color, float max_width);
    [[nodiscard]] TextLayout layout_wrapped(std::string_view text, float size, Color color, float wrap_width);
    [[nodiscard]] Color text_color() const;

    // ---- painting
    [[nodiscard]] Painter painter() const;

    // ---- popups and tooltips
    void on_hover_text(const Response& response, std::string_view text);
    // A popup below the anchor; a click on the anchor toggles it, a click outside closes it.
    void popup_below(const Response& anchor, const PopupOptions& options, const std::function<void(Ui&)>& content);
    // Closes the nearest popup, or asks the nearest modal to close.
    void close_container();

    // ---- accessibility
    // Records the widget's node: any widget, drawn by a painter or not, can be described, e.g. an icon
    // button as {AccessRole::Button, "设置"}, a painted badge as {AccessRole::Text, "4"}. Only described,
    // enabled widgets that sense clicks take the keyboard focus; a UI Automation activation clicks a widget
    // only while it is enabled.
    void describe(const Response& response, AccessDescription description);

    // The shell builds the root area; views receive areas, never build them.
    Ui(detail::ShellCore& core, ImGuiWindow* window, Id id, Rect max_rect, Layout layout);

private:
    enum class Container { None, Popup, Modal };

    [[nodiscard]] Ui child(Rect max_rect, Layout layout);
    void reset_cursor();
    // Paints a panel's frame and optional separator line, then lays out its content inside the margins.
    void fill_panel(Id id, const Rect& panel, const PanelOptions& options, std::optional<Rect> separator,
                    const std::function<void(Ui&)>& content);
    [[nodiscard]] Id next_auto_id();
    [[nodiscard]] Rect place(Vec2 size);
    void advance_after(Rect rect);
    void extend_window_content(Rect rect) const;
    void run_child(Ui& child, const std::function<void(Ui&)>& content);
    void run_measured(Id id, Layout layout, Rect max_rect, const std::function<void(Ui&)>& content);
    // The size a group took last frame; keeping a new one lays the frame out again.
    [[nodiscard]] std::optional<Vec2> measured_size(Id id) const;
    void keep_measured_size(Id id, std::optional<Vec2> last, Vec2 used);
    [[nodiscard]] TextWrap effective_wrap(TextWrap wrap) const;
    Response button_like(std::string_view text, const ButtonOptions& options, std::optional<bool> selected);
    // A frame around content that is exactly `content_width` wide when one is given.
    void framed(const FrameStyle& style, std::optional<float> content_width, const std::function<void(Ui&)>& content);
    // Content exactly that wide: what goes past it is cut off.
    void exactly_wide(float width, const std::function<void(Ui&)>& content);
    // Inherits what a nested area keeps from this one: clipping, spacing, enabled flag, container.
    void pass_on_to(Ui& nested) const;

    detail::ShellCore* core_;
    Context context_;
    ImGuiWindow* window_;
    Id id_;
    Layout layout_;
    Rect max_rect_;
    Rect clip_rect_;
    Vec2 cursor_;
    Rect min_rect_;
    bool placed_any_ = false;
    Vec2 spacing_;
    bool enabled_ = true;
    float min_width_ = 0.0f;
    std::uint64_t auto_id_ = 0;
    Container container_ = Container::None;
    Id container_id_;
    // The container node that the nodes described in this area lie under.
    std::optional<Id> access_parent_;

    friend class Context;
};

}  // namespace velmora::gui
