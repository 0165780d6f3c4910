/*
 * Draws one account row per frame and reports what the user did to it without changing any app
 * state. draw_account_card allocates a fixed-height card whose id comes from the SteamID64, and it
 * derives the layout from card_geometry. It then paints the background, the mark box in edit mode,
 * the avatar, the texts and, in edit mode only, the shortcut button. card_texts supplies every
 * string and applies the app's masking flags. The accessibility role and its checked state follow
 * edit mode: a checkbox for the delete mark, or a list option for the selection.
 */
#include "ui/account_card.h"

#include "ui/card_geometry.h"
#include "ui/card_texts.h"
#include "ui/icons.h"
#include "ui/widgets.h"

namespace velmora::ui {

namespace {

using gui::Color;
using gui::Painter;
using gui::Rect;
using gui::Response;
using gui::Sense;
using gui::Stroke;

constexpr float SMALL_ROUNDING = 3.0f;
constexpr float BUTTON_ROUNDING = 4.0f;
constexpr float ICON_STROKE = 1.3f;

// A highlight takes precedence over hover, so a selected or marked card keeps its own fill under
// the pointer, and an idle card gets no fill.
void paint_background(const Painter& painter, const Response& card, bool highlighted, const Palette& palette) {
    if (highlighted) painter.rect_filled(card.rect, 0.0f, palette.selected_fill);
    else if (card.hovered) painter.rect_filled(card.rect, 0.0f, palette.hover_fill);
}

// An unmarked box is only an outline; a marked one is filled with the accent, and a white check is
// drawn along points derived from the box.
void paint_mark_box(gui::Ui& ui, const Rect& box, bool marked, const Palette& palette) {
    if (!marked) {
        ui.painter().rect_stroke(box, SMALL_ROUNDING, {1.3f, palette.text_faint}, gui::StrokeKind::Inside);
        return;
    }
    ui.painter().rect_filled(box, SMALL_ROUNDING, palette.accent);
    stroke_polyline(ui, mark_check_points(box), {1.8f, Color::white()});
}

void paint_avatar(const gui::Ui& ui, const App& app, const Account& account, const Rect& avatar) {
    const auto found = app.avatar_textures.find(account.steam_id64);
    // Accounts without a loaded texture fall back to the shared default avatar.
    const gui::TextureHandle& texture = found != app.avatar_textures.end() ? found->second : app.default_avatar;
    // The rect is snapped to the pixel grid at the current scale so the image edges land on whole
    // pixels.
    ui.painter().image(texture, snap_to_pixel_grid(avatar, ui.pixels_per_point()), Color::white(), SMALL_ROUNDING);
}

void paint_texts(gui::Ui& ui, const CardGeometry& g, const CardTexts& texts, bool recent, const Palette& palette) {
    const Painter painter = ui.painter();
    painter.text(g.account_label, layout_single_line(ui, texts.account_label, 14.0f, palette.text_primary, g.name_width));
    painter.text(g.persona_label, layout_single_line(ui, texts.persona_label, 12.0f, palette.text_muted, g.name_width));
    // The date is laid out to at most 76 points and right-aligned by placing its start its own
    // width to the left of right_limit.
    const gui::TextLayout date = layout_single_line(ui, texts.date, 11.0f, palette.text_faint, 76.0f);
    painter.text({g.right_limit - date.size.x, g.date_top}, date);
    // Only the recent row gets the badge: a faint fill (the accent scaled by 0.18) with "最近" on
    // top.
    if (!recent) return;
    painter.rect_filled(g.badge, SMALL_ROUNDING, scaled(palette.accent, 0.18f));
    const gui::TextLayout badge = layout_single_line(ui, "最近", 10.5f, palette.accent, 32.0f);
    // Subtracting half the text size centres the text, so a 20×12 layout at centre (100,50) starts
    // at (90,44).
    painter.text(g.badge.center() - badge.size * 0.5f, badge);
}

void paint_shortcut_icon(gui::Ui& ui, gui::Vec2 center, Color color) {
    const ShortcutIcon icon = shortcut_icon_points(center);
    const Stroke stroke{ICON_STROKE, color};
    stroke_polyline(ui, icon.square, stroke);
    stroke_polyline(ui, icon.shaft, stroke);
    stroke_polyline(ui, icon.head, stroke);
}

// Keyed by the account, so that it keeps its identity when the list changes around it.
bool draw_shortcut_button(gui::Ui& ui, const Palette& palette, const Account& account, const Rect& rect,
                          const std::string& label) {
    const bool enabled = ui.is_enabled();
    const Response button = ui.interact(rect, ui.make_id("shortcut").with(account.steam_id64), Sense::clicks());
    // A disabled button still shows a faint icon and an accessibility entry, but it gets no hover
    // fill and no tooltip, and it never reports a click.
    if (enabled && button.hovered) ui.painter().rect_filled(rect, BUTTON_ROUNDING, palette.hover_fill);
    paint_shortcut_icon(ui, rect.center(), enabled ? palette.text_muted : palette.text_faint);
    ui.describe(button, {gui::AccessRole::Button, label, enabled, std::nullopt});
    if (!enabled) return false;
    ui.on_hover_text(button, label);
    return button.clicked;
}

}  // namespace

CardResponse draw_account_card(const App& app, gui::Ui& ui, const Palette& palette, const Account& account,
                               bool selected, bool marked, bool recent, const LocalCalendar& calendar) {
    // The card spans the full available width at CARD_HEIGHT, and its id is keyed by the
    // SteamID64, so its interaction follows the account even if the account's row index changes.
    const Response card = ui.allocate_exact_size({ui.available_size().x, CARD_HEIGHT}, Sense::clicks(),
                                                  ui.make_id("card").with(account.steam_id64));
    const CardGeometry g = card_geometry(card.rect, app.edit_mode);
    // In edit mode the mark alone decides the background; the selection has none of its own there.
    paint_background(ui.painter(), card, app.edit_mode ? marked : selected, palette);
    if (app.edit_mode) paint_mark_box(ui, g.mark_box, marked, palette);
    paint_avatar(ui, app, account, g.avatar);
    const CardTexts texts = card_texts(account, app.mask_account, app.mask_persona, calendar);
    paint_texts(ui, g, texts, recent, palette);
    // Short-circuit evaluation means the button is neither drawn nor interacted with outside edit
    // mode, so shortcut_clicked is false there.
    const bool shortcut_clicked =
        app.edit_mode && draw_shortcut_button(ui, palette, account, g.shortcut_button, texts.shortcut_label);

    // The accessible checked state is the delete mark in edit mode and the selection otherwise;
    // the label is the same text used for the hover tooltip.
    const gui::AccessRole role = app.edit_mode ? gui::AccessRole::CheckBox : gui::AccessRole::ListBoxOption;
    ui.describe(card, {role, texts.card_label, ui.is_enabled(), app.edit_mode ? marked : selected});
    ui.on_hover_text(card, texts.card_label);
    return {card, shortcut_clicked};
}

}  // namespace velmora::ui
