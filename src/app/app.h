#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/app_host.h"
#include "app/task_message.h"
#include "domain/account.h"
#include "domain/result.h"
#include "gui/context.h"
#include "gui/texture.h"
#include "platform/windows/cancel_flag.h"
#include "platform/windows/settings.h"
#include "platform/windows/steam_paths.h"
#include "switch/operation.h"
#include "switch/progress_stage.h"

namespace velmora {

// The accepted command line.
struct CliArgs {
    // Passed on to steam.exe unchanged, in the system's own UTF-16 form.
    std::vector<std::wstring> extra_args;
    // The name of the last `-user=` argument; none for a bare "-user=".
    std::optional<std::string> user;
};

// What runs: an operation at a stage, a load, or nothing.
struct BusyState {
    struct Loading {};
    struct Idle {};

    std::variant<Idle, Loading, ProgressStage> value = Idle{};

    [[nodiscard]] bool idle() const { return std::holds_alternative<Idle>(value); }
    [[nodiscard]] bool loading() const { return std::holds_alternative<Loading>(value); }
    [[nodiscard]] std::optional<ProgressStage> stage() const {
        if (const auto* s = std::get_if<ProgressStage>(&value)) return *s;
        return std::nullopt;
    }
};

// The short notice at the bottom of the window after a shortcut was made.
struct Toast {
    enum class Phase { None, New, Showing };
    Phase phase = Phase::None;
    // Input time in seconds at which showing began; meaningful only while showing.
    double started_at = 0.0;
    std::string text;
    bool is_error = false;
};

struct SizeRequest {
    float zoom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const SizeRequest&, const SizeRequest&) = default;
};

enum class DeleteDialog { Closed, Open, Acknowledged };

// The whole state of the running program; read and written on the UI thread only.
struct App {
    std::optional<std::size_t> selected;
    gui::TextureHandle default_avatar;
    gui::TextureHandle icon_texture;
    Toast toast;
    std::optional<TaskReceiver> task_receiver;
    std::vector<Account> accounts;
    CliArgs cli_args;
    std::optional<std::string> status_message;
    std::optional<win::SteamPaths> steam_paths;
    std::optional<SizeRequest> last_size_request;
    std::map<std::string, gui::TextureHandle, std::less<>> avatar_textures;
    std::set<std::string, std::less<>> marked_ids;
    std::shared_ptr<CancelFlag> cancel_flag;
    std::optional<std::thread> worker;
    std::uint32_t scale_percent = 100;
    bool mask_account = false;
    bool mask_persona = false;
    bool offline_launch = false;
    bool needs_reload = false;
    bool center_pending = true;
    bool edit_mode = false;
    bool delete_running = false;
    bool cli_consumed = false;
    win::Theme theme = win::Theme::System;
    DeleteDialog delete_dialog = DeleteDialog::Closed;
    gui::SystemTheme last_system_theme = gui::SystemTheme::None;
    BusyState busy;

    // Where the settings are read and saved; tests use keys of their own.
    std::string settings_key{win::SETTINGS_KEY_PATH};
    // The window is closing (a close let through, or asked for after a switch or a launch that
    // succeeded): nothing may start any more.
    bool closing = false;

    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    // Waits for a worker that still runs, as the exit step does.
    ~App();
};

// Each operation that reaches the window takes the shell's context; the same operation on an `AppHost`
// is what it runs, and what tests drive.

// ---- construction, tasks
[[nodiscard]] std::unique_ptr<App> init_app(gui::Context& ctx, Result<CliArgs> command_line);
[[nodiscard]] std::unique_ptr<App> init_app(AppHost& host, Result<CliArgs> command_line,
                                            std::string_view settings_key = win::SETTINGS_KEY_PATH);
void start_load(App& app, gui::Context& ctx);
void start_load(App& app, AppHost& host);
void start_operation(App& app, gui::Context& ctx, Operation operation);
void start_operation(App& app, AppHost& host, Operation operation);
void join_worker(App& app);

// ---- the logic and exit steps
void advance_frame(App& app, gui::Context& ctx);
void advance_frame(App& app, AppHost& host);
void shut_down(App& app);

// ---- settings actions and the delete confirmation
void change_masking(App& app, bool mask_account, bool mask_persona);
void change_scale(App& app, gui::Context& ctx, std::uint32_t percent);
void change_scale(App& app, AppHost& host, std::uint32_t percent);
void change_theme(App& app, gui::Context& ctx, win::Theme theme);
void change_theme(App& app, AppHost& host, win::Theme theme);
void confirm_delete(App& app, gui::Context& ctx);
void confirm_delete(App& app, AppHost& host);
[[nodiscard]] std::vector<std::reference_wrapper<const Account>> collect_marked_accounts(const App& app);

// ---- shortcuts (on the UI thread)
void make_account_shortcut(App& app, std::size_t index);

}  // namespace velmora
