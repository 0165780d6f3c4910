#include "gui/shell.h"

#include <imgui_impl_win32.h>

#include <future>

#include "gui/frame.h"
#include "gui/frame_loop.h"
#include "gui/imgui_bridge.h"
#include "gui/shell_core.h"
#include "gui/system_theme.h"
#include "gui/theme.h"
#include "gui/uia_host.h"

namespace velmora::gui {

namespace detail {

ShellCore::ShellCore() = default;
ShellCore::~ShellCore() = default;

namespace {

// Everything but the renderer; the device is being made on another thread meanwhile.
Status start(ShellCore& core, const WindowOptions& options) {
    // Without a manifest (tests, tools) the process is not DPI aware yet; with one this call fails harmlessly.
    ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    core.device = std::async(std::launch::async, [] { return D3D11Device::create(); });

    core.imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    core.system_theme = read_system_theme();
    core.dark = core.system_theme == SystemTheme::Dark;

    VELMORA_TRY_ASSIGN(core.window, NativeWindow::create(options, core.zoom, dispatch_to_core, &core));
    core.dpi_scale = core.window->dpi_scale();
    {
        std::lock_guard lock(core.repaint->mutex);
        core.repaint->window = core.window->handle();
    }
    if (!ImGui_ImplWin32_Init(core.window->handle())) return fail(platform_error("初始化窗口后端失败"));
    core.win32_backend_started = true;

    core.fonts = FontSet::discover(system_font_folder());
    core.fonts->note_size(body_text_size);
    core.fonts->rebuild(*io.Fonts, core.pixels_per_point());
    io.FontDefault = core.fonts->font_for(body_text_size);
    core.uia = std::make_unique<UiaHost>(core.window->handle());
    return {};
}

// The first frame is laid out while the device is still being made: it finds the characters and sizes
// that the atlas needs before anything is drawn. Then the renderer starts.
Status first_layout_and_renderer(ShellCore& core, Application& app) {
    VELMORA_TRY(run_frame(core, app, FrameMode::LayoutOnly));
    VELMORA_TRY(update_style_and_fonts(core));
    VELMORA_TRY_ASSIGN(auto device, core.device.get());
    return attach_renderer(core, std::move(device));
}

void detach_repaint_target(ShellCore& core) {
    std::lock_guard lock(core.repaint->mutex);
    core.repaint->window = nullptr;
}

void stop(ShellCore& core) {
    detach_repaint_target(core);
    if (core.uia) core.uia->disconnect();
    // Handles that outlive the shell (an App kept after its window closed) hold only their pixels then:
    // a view released after its device and the backend are gone can take the process down.
    core.textures_drawn.clear();
    for (const auto& weak : core.textures) {
        if (auto slot = weak.lock()) slot->view.reset();
    }
    core.textures.clear();
    core.renderer.reset();
    if (core.win32_backend_started) ImGui_ImplWin32_Shutdown();
    core.win32_backend_started = false;
    core.window.reset();
    core.uia.reset();
    if (core.imgui != nullptr) ImGui::DestroyContext(core.imgui);
    core.imgui = nullptr;
}
}  // namespace
}  // namespace detail

Status run_shell(const WindowOptions& options, const ApplicationFactory& factory) {
    detail::ShellCore core;
    Status status = detail::start(core, options);
    std::unique_ptr<Application> app;
    if (status) {
        Context ctx(core);
        app = factory(ctx);
        status = detail::first_layout_and_renderer(core, *app);
        if (status && !core.closed) status = detail::run_frame_loop(core, *app);
        // The window closes before the exit step, which may wait for workers.
        detail::detach_repaint_target(core);
        if (core.uia) core.uia->disconnect();
        core.window->destroy();
        app->shut_down();
        app.reset();
    }
    detail::stop(core);
    return status;
}

}  // namespace velmora::gui
