// The window in one chosen state, drawn by the App's own logic and view steps with a demo set of accounts,
// and saved as a PNG once it has settled. scripts/screenshot.sh runs it for every state of the gallery.
//   view_gallery --state NAME [--theme light|dark] [--scale PERCENT] --screenshot FILE.png
// States: normal, edit, loading, stage2, delete, settings, toast, message.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/embedded_image.h"
#include "app/window_setup.h"
#include "gui/shell.h"
#include "image/png_encode.h"
#include "ui/draw_frame.h"

namespace velmora::gallery {

namespace {

struct Options {
    std::string state = "normal";
    gui::Theme theme = gui::Theme::Light;
    std::uint32_t scale = 100;
    std::string screenshot;
};

struct DemoAccount {
    const char* steam_id64;
    const char* account_name;
    const char* persona_name;
    bool wants_offline;
    bool most_recent;
    // Days before now, or an earlier year's date as Unix seconds when negative days are not enough.
    std::int64_t days_ago;
    std::int64_t fixed_time;
    bool has_avatar;
    std::uint32_t colour;
};

// The same people as the demo Steam of scripts/run.sh.
constexpr DemoAccount DEMO_ACCOUNTS[] = {
    {"76561198012345671", "zhangsan_main", "张三", false, true, 1, 0, true, 0x4285F4},
    {"76561198023456782", "lisi2024", "李四", true, false, 12, 0, true, 0xDB4437},
    {"76561198034567893", "wangwu.test", "王五的小号", false, false, 0, 1703967300, true, 0xF4A000},
    {"76561198045678904", "alice_w", "Alice Walker", false, false, 0, 1654287300, true, 0x0F9D58},
    {"76561198056789015", "bob_builder", "", false, false, 40, 0, false, 0},
    {"76561198067890126", "chen_trader", "Trader 陈", false, false, 0, 1613333700, true, 0xAB47BC},
};

// A head and shoulders in a lighter shade on a coloured ground, 184 × 184 like Steam's avatars.
std::vector<std::uint8_t> draw_avatar(std::uint32_t colour) {
    constexpr int side = 184;
    const int r = static_cast<int>(colour >> 16 & 0xFF), g = static_cast<int>(colour >> 8 & 0xFF),
              b = static_cast<int>(colour & 0xFF);
    std::vector<std::uint8_t> pixels(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double head = std::hypot(x - 92.0, y - 74.0);
            const double shoulders = std::hypot((x - 92.0) / 64.0, (y - 176.0) / 52.0);
            const bool figure = head < 34.0 || shoulders < 1.0;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(figure ? (r + 255 * 2) / 3 : r);
            p[1] = static_cast<std::uint8_t>(figure ? (g + 255 * 2) / 3 : g);
            p[2] = static_cast<std::uint8_t>(figure ? (b + 255 * 2) / 3 : b);
            p[3] = 255;
        }
    }
    return pixels;
}

gui::TextureHandle embedded_texture(gui::Context& ctx, std::string_view name) {
    const auto image = decode_embedded_image(name);
    if (!image) return {};
    return ctx.load_texture(name, {image->width, image->height, image->pixels});
}

void add_demo_accounts(App& app, gui::Context& ctx) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const DemoAccount& demo : DEMO_ACCOUNTS) {
        const std::int64_t when = demo.fixed_time != 0 ? demo.fixed_time : now - demo.days_ago * 86400;
        app.accounts.push_back({.steam_id64 = demo.steam_id64, .account_name = demo.account_name,
                                .persona_name = demo.persona_name, .timestamp = std::to_string(when),
                                .remember_password = true, .wants_offline_mode = demo.wants_offline,
                                .most_recent = demo.most_recent});
        if (!demo.has_avatar) continue;
        const std::vector<std::uint8_t> pixels = draw_avatar(demo.colour);
        app.avatar_textures.emplace(demo.steam_id64, ctx.load_texture(demo.steam_id64, {184, 184, pixels}));
    }
}

void mark(App& app, std::initializer_list<std::size_t> rows) {
    for (const std::size_t row : rows) app.marked_ids.insert(app.accounts[row].steam_id64);
}

// The App as the state needs it; nothing runs behind a busy state, so nothing ever ends it.
std::unique_ptr<App> build_app(gui::Context& ctx, const Options& options) {
    auto app = std::make_unique<App>();
    app->theme = options.theme == gui::Theme::Dark ? win::Theme::Dark : win::Theme::Light;
    app->scale_percent = options.scale;
    app->cancel_flag = std::make_shared<CancelFlag>(false);
    app->default_avatar = embedded_texture(ctx, "default-avatar");
    app->icon_texture = embedded_texture(ctx, "steam-icon");
    app->cli_consumed = true;
    ctx.set_theme(options.theme);
    ctx.set_zoom_keys_enabled(false);
    ctx.set_zoom_factor(static_cast<float>(options.scale) / 100.0f);
    add_demo_accounts(*app, ctx);
    app->selected = 1;
    app->offline_launch = app->accounts[1].wants_offline_mode;

    const std::string_view state = options.state;
    if (state == "edit" || state == "delete") {
        app->edit_mode = true;
        mark(*app, {0, 3});
        if (state == "delete") app->delete_dialog = DeleteDialog::Open;
    } else if (state == "loading") {
        app->accounts.clear();
        app->avatar_textures.clear();
        app->selected.reset();
        app->busy.value = BusyState::Loading{};
    } else if (state == "stage2") {
        app->busy.value = ProgressStage::SavingConfig;
    } else if (state == "toast") {
        app->toast = {Toast::Phase::New, 0.0, "已在程序目录创建快捷方式 lisi2024.lnk", false};
        app->edit_mode = true;
    } else if (state == "message") {
        app->needs_reload = true;
        app->status_message = "未找到 Steam 安装路径，请先安装并登录 Steam";
    }
    return app;
}

class Gallery final : public gui::Application {
public:
    Gallery(gui::Context& ctx, Options options, bool& written)
        : options_(std::move(options)), app_(build_app(ctx, options_)), written_(written) {}

    void advance_frame(gui::Context& ctx) override {
        if (saved_) {
            // The logic step would refuse to close while a state shows a task running.
            if (!ctx.close_requested()) ctx.send_close();
            return;
        }
        velmora::advance_frame(*app_, ctx);
        ++frames_;
        if (options_.state == "settings" && frames_ == 6) open_settings(ctx);
        // The window has taken its size and the glyphs are in; the toast has shown for a moment.
        if (frames_ >= 20 && !requested_ && toast_shown_a_while(ctx)) {
            requested_ = true;
            take_screenshot(ctx);
        }
        ctx.request_repaint();
    }
    void draw_frame(gui::Ui& root) override { ui::draw_frame(root, *app_); }
    void shut_down() override { velmora::shut_down(*app_); }

private:
    // A click on the gear, then the pointer rests on the title so that no tooltip covers the menu.
    void open_settings(gui::Context& ctx) {
        const gui::AccessNode* gear = ctx.accessibility().find("设置");
        if (gear == nullptr) return;
        const HWND hwnd = reinterpret_cast<HWND>(ctx.native_window());
        const float ppp = ctx.pixels_per_point();
        const auto at = [ppp](gui::Vec2 p) {
            return MAKELPARAM(static_cast<int>(std::lround(p.x * ppp)), static_cast<int>(std::lround(p.y * ppp)));
        };
        const gui::Vec2 centre = gear->rect.center();
        ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at(centre));
        ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(centre));
        ::PostMessageW(hwnd, WM_LBUTTONUP, 0, at(centre));
        ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, at({60.0f, 26.0f}));
    }

    // Its bar a quarter gone; shown again should slow start-up frames have used up its three seconds.
    bool toast_shown_a_while(const gui::Context& ctx) {
        if (options_.state != "toast") return true;
        if (app_->toast.phase == Toast::Phase::None) app_->toast.phase = Toast::Phase::New;
        return app_->toast.phase == Toast::Phase::Showing && ctx.input_time() - app_->toast.started_at >= 0.75;
    }

    void take_screenshot(gui::Context& ctx) {
        ctx.request_screenshot([this](const gui::RgbaView& image) {
            const RgbaImage copy{image.width, image.height, {image.pixels.begin(), image.pixels.end()}};
            const auto png = encode_png(copy);
            std::ofstream file(std::filesystem::path(options_.screenshot), std::ios::binary);
            if (png && file) file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
            written_ = png && file.good();
            saved_ = true;
        });
    }

    Options options_;
    std::unique_ptr<App> app_;
    int frames_ = 0;
    bool requested_ = false;
    bool saved_ = false;
    // Outlives the application object, which the shell releases when the window has closed.
    bool& written_;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string_view value = argv[i + 1];
        if (name == "--state") options.state = value;
        else if (name == "--theme") options.theme = value == "dark" ? gui::Theme::Dark : gui::Theme::Light;
        else if (name == "--scale") options.scale = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (name == "--screenshot") options.screenshot = value;
    }
    return options;
}

}  // namespace

int run(int argc, char** argv) {
    const Options options = parse(argc, argv);
    if (options.screenshot.empty()) {
        std::fputs("usage: view_gallery --state NAME [--theme light|dark] [--scale PERCENT] --screenshot FILE.png\n", stderr);
        return 2;
    }
    const auto icon = decode_embedded_image("steam-icon");
    if (!icon) return 1;
    // The pointer rests in a screen corner, so that no card is hovered and no tooltip shows.
    ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    bool written = false;
    const Status status = gui::run_shell(build_window_options(*icon), [&](gui::Context& ctx) {
        return std::make_unique<Gallery>(ctx, options, written);
    });
    if (!status) {
        std::fprintf(stderr, "Error: %s\n", to_debug_text(status.error()).c_str());
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "Error: the screenshot was not written\n");
        return 1;
    }
    return 0;
}

}  // namespace velmora::gallery

int main(int argc, char** argv) { return velmora::gallery::run(argc, argv); }
