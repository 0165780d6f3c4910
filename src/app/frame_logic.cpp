// The logic step: worker results reach the state here, once per frame, before the views draw.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "app/status_texts.h"

namespace velmora {

namespace {

// ---- the load and outcome steps ----------------------------------------------------------------------

void end_load(App& app) {
    join_worker(app);
    app.busy = {};
    app.edit_mode = false;
    app.marked_ids.clear();
    app.delete_dialog = DeleteDialog::Closed;
}

void replace_avatar_textures(App& app, AppHost& host, const std::vector<AvatarEntry>& avatars) {
    app.avatar_textures.clear();
    for (const AvatarEntry& avatar : avatars) {
        const gui::RgbaView view{avatar.image.width, avatar.image.height, avatar.image.pixels};
        gui::TextureHandle texture = host.load_texture(avatar.steam_id64, view);
        if (texture.valid()) app.avatar_textures.insert_or_assign(avatar.steam_id64, std::move(texture));
    }
}

// The first load that ends uses up the `-user=` name: it switches at once when the name chose an account.
void switch_to_command_line_user(App& app, AppHost& host) {
    const bool wanted = !app.cli_consumed && app.cli_args.user.has_value();
    app.cli_consumed = true;
    if (!wanted || app.status_message || !app.selected) return;
    start_operation(app, host,
                    {Operation::Switch{app.accounts[*app.selected].steam_id64, app.offline_launch}});
}

void apply_load_result(App& app, AppHost& host, LoadResult result) {
    app.steam_paths = std::move(result.paths);
    app.accounts = std::move(result.accounts);
    app.selected = result.selected;
    if (app.selected && *app.selected >= app.accounts.size()) app.selected.reset();
    app.offline_launch = app.selected && app.accounts[*app.selected].wants_offline_mode;
    replace_avatar_textures(app, host, result.avatars);
    app.needs_reload = false;
    app.status_message = std::move(result.notice);
    switch_to_command_line_user(app, host);
}

void apply_outcome(App& app, AppHost& host, const OperationOutcome& outcome, bool was_delete) {
    if (const auto* failed = outcome.as<OperationOutcome::Failed>()) {
        app.needs_reload = failed->failure.rollback.is<RollbackStatus::Incomplete>();
        app.status_message = describe_failure(failed->failure);
        return;
    }
    const auto& completed = std::get<OperationOutcome::Completed>(outcome.value);
    if (completed.cleanup_warning) {
        app.needs_reload = true;
        app.status_message = was_delete ? delete_cleanup_text(*completed.cleanup_warning)
                                        : launch_cleanup_text(*completed.cleanup_warning);
        return;
    }
    if (was_delete) {
        app.edit_mode = false;
        app.marked_ids.clear();
        app.delete_dialog = DeleteDialog::Closed;
        start_load(app, host);
        return;
    }
    // The close reaches the guard only in the next frame; until then a click or a key in this frame's
    // view step must not start a task that the close would cancel.
    app.closing = true;
    host.send_close();
}

void apply_message(App& app, AppHost& host, TaskMessage message) {
    std::visit(
        [&](auto&& payload) {
            using Kind = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Kind, TaskMessage::Progress>) {
                app.busy.value = payload.stage;
            } else if constexpr (std::is_same_v<Kind, TaskMessage::AccountsLoaded>) {
                end_load(app);
                apply_load_result(app, host, std::move(payload.result));
            } else if constexpr (std::is_same_v<Kind, TaskMessage::LoadFailed>) {
                end_load(app);
                app.status_message = std::move(payload.message);
                app.needs_reload = true;
                app.cli_consumed = true;
            } else if constexpr (std::is_same_v<Kind, TaskMessage::OperationFinished>) {
                join_worker(app);
                app.busy = {};
                const bool was_delete = std::exchange(app.delete_running, false);
                apply_outcome(app, host, payload.outcome, was_delete);
            } else {
                join_worker(app);
                app.busy = {};
                app.delete_running = false;
                app.needs_reload = true;
                app.status_message = std::string(WORKER_DIED_TEXT);
            }
        },
        std::move(message.value));
}

// Applies every waiting message in arrival order. A final message releases the channel, unless it started
// the next task, whose channel is then read the same way. A sender that went without a final message
// counts as a worker that died.
void drain_channel(App& app, AppHost& host) {
    while (app.task_receiver) {
        if (auto message = app.task_receiver->try_receive()) {
            apply_message(app, host, std::move(*message));
        } else if (app.task_receiver->closed()) {
            apply_message(app, host, TaskMessage{TaskMessage::WorkerDied{}});
        } else {
            return;
        }
    }
}

// ---- the system theme, the window's size, closing ---------------------------------------------------

void follow_system_theme(App& app, AppHost& host) {
    const gui::SystemTheme reported = host.system_theme();
    if (reported == gui::SystemTheme::None) {
        app.last_system_theme = gui::SystemTheme::None;
        return;
    }
    if (reported == app.last_system_theme) return;
    if (app.theme == win::Theme::System)
        host.set_theme(reported == gui::SystemTheme::Dark ? gui::Theme::Dark : gui::Theme::Light);
    app.last_system_theme = reported;
}

constexpr float ROW_HEIGHT = 60.0f;
constexpr float HEADER_AND_FOOTER = 128.0f;
constexpr float HEADER_AND_FOOTER_WITH_NOTE = 148.0f;
constexpr float TITLE_SEPARATOR_AND_MARGIN = 52.0f + 2.0f + 8.0f;
constexpr float MAX_HEIGHT = 640.0f;
constexpr float FULL_WIDTH = 420.0f;
constexpr float MIN_SIDE = 200.0f;
constexpr float TASK_BAR_PIXELS = 48.0f;

// The window is sized only while it shows what the UI laid out: a window whose size lags behind
// would be measured against a stale size.
bool window_settled(const App& app, const AppHost& host) {
    const auto inner = host.inner_rect();
    if (!inner || app.busy.loading()) return false;
    const gui::Rect screen = host.screen_rect();
    const float dw = inner->width() - screen.width();
    const float dh = inner->height() - screen.height();
    return std::sqrt(dw * dw + dh * dh) < 1.0f;
}

SizeRequest wanted_size(const App& app, const AppHost& host) {
    const float zoom = host.zoom_factor();
    const float rows = static_cast<float>(std::max<std::size_t>(app.accounts.size(), 3));
    float height = rows * ROW_HEIGHT + (app.needs_reload ? HEADER_AND_FOOTER_WITH_NOTE : HEADER_AND_FOOTER) +
                   TITLE_SEPARATOR_AND_MARGIN;
    height = std::min(height, MAX_HEIGHT);
    float width = FULL_WIDTH;
    if (const auto monitor = host.monitor_size()) {
        width = std::max(std::min(monitor->x, FULL_WIDTH), MIN_SIDE);
        const float limit = monitor->y - TASK_BAR_PIXELS / zoom;
        if (!std::isnan(limit)) height = std::min(height, limit);
        height = std::max(height, MIN_SIDE);
    }
    return {zoom, width, height};
}

void size_window_to_list(App& app, AppHost& host) {
    if (!window_settled(app, host)) return;
    const SizeRequest request = wanted_size(app, host);
    if (app.last_size_request != request) {
        app.last_size_request = request;
        const gui::Vec2 size{request.width, request.height};
        host.set_inner_size(size);
        if (const auto outer = host.outer_rect(); outer && app.center_pending)
            host.set_outer_position(outer->center() - size * 0.5f);
    }
    if (request.zoom == static_cast<float>(app.scale_percent) / 100.0f) app.center_pending = false;
}

void guard_close(App& app, AppHost& host) {
    if (!host.close_requested()) return;
    if (app.busy.idle()) {
        // The window closes after this frame; a task started now would run with nobody to see its end.
        app.closing = true;
        return;
    }
    if (const auto stage = app.busy.stage();
        stage && (*stage == ProgressStage::Checking || *stage == ProgressStage::StoppingSteam))
        if (app.cancel_flag) app.cancel_flag->store(true);
    host.cancel_close();
}

}  // namespace

void advance_frame(App& app, gui::Context& ctx) {
    ContextHost host(ctx);
    advance_frame(app, host);
}

void advance_frame(App& app, AppHost& host) {
    drain_channel(app, host);
    follow_system_theme(app, host);
    size_window_to_list(app, host);
    guard_close(app, host);
}

void shut_down(App& app) { join_worker(app); }

}  // namespace velmora
