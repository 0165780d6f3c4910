// Start-up: the command line, the window's options, and the App inside the shell's window.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "app/app.h"
#include "app/command_line.h"
#include "app/embedded_image.h"
#include "app/window_setup.h"
#include "gui/shell.h"
#include "ui/draw_frame.h"

namespace velmora {

namespace {

// The shell's application object: the App's logic step, the views, and the exit step.
class VelmoraApplication final : public gui::Application {
public:
    explicit VelmoraApplication(std::unique_ptr<App> app) : app_(std::move(app)) {}

    void advance_frame(gui::Context& ctx) override { velmora::advance_frame(*app_, ctx); }
    void draw_frame(gui::Ui& root) override { ui::draw_frame(root, *app_); }
    void shut_down() override { velmora::shut_down(*app_); }

private:
    std::unique_ptr<App> app_;
};

std::unique_ptr<gui::Application> create_app(gui::Context& ctx, Result<CliArgs> command_line) {
    return std::make_unique<VelmoraApplication>(init_app(ctx, std::move(command_line)));
}

int report_failure(const AppError& error) {
    std::fputs(("Error: " + to_debug_text(error) + "\n").c_str(), stderr);
    std::fflush(stderr);
    return 1;
}

int run() {
    const std::vector<std::wstring> arguments = process_arguments();
    // A refused command line still opens the window, which shows the refusal.
    auto command_line = std::make_shared<Result<CliArgs>>(parse_command_line(arguments));
    // The icon is part of the program; failing to decode it is a defect of the build.
    auto icon = decode_embedded_image("steam-icon");
    if (!icon) return report_failure(invalid_error("内嵌图标有效：" + to_text(icon.error())));
    const gui::WindowOptions options = build_window_options(*icon);
    const Status status = gui::run_shell(options, [command_line](gui::Context& ctx) {
        return create_app(ctx, std::move(*command_line));
    });
    if (!status) return report_failure(status.error());
    return 0;
}

}  // namespace
}  // namespace velmora

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return velmora::run(); }
