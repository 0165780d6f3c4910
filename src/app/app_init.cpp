// Building the App when the window opens.
#include "app/app.h"
#include "app/embedded_image.h"
#include "app/theme_choice.h"

namespace velmora {

namespace {

constexpr std::string_view EMBEDDED_IMAGE_DEFECT = "内嵌图片必须有效";

// The embedded images always decode; should a broken build ever ship one that does not, the window
// still opens, without that picture, and says why.
gui::TextureHandle embedded_texture(App& app, AppHost& host, std::string_view name) {
    auto image = decode_embedded_image(name);
    if (!image) {
        app.status_message = std::string(EMBEDDED_IMAGE_DEFECT);
        return {};
    }
    return host.load_texture(name, gui::RgbaView{image->width, image->height, image->pixels});
}

}  // namespace

std::unique_ptr<App> init_app(gui::Context& ctx, Result<CliArgs> command_line) {
    ContextHost host(ctx);
    return init_app(host, std::move(command_line));
}

std::unique_ptr<App> init_app(AppHost& host, Result<CliArgs> command_line, std::string_view settings_key) {
    auto app = std::make_unique<App>();
    app->settings_key = std::string(settings_key);
    app->theme = win::read_theme_setting(app->settings_key);
    app->scale_percent = win::read_scale_setting(app->settings_key);
    const win::MaskSettings masks = win::read_mask_settings(app->settings_key);
    app->mask_account = masks.mask_account;
    app->mask_persona = masks.mask_persona;

    // The program follows the system theme itself (see the logic step), so the preference is always explicit.
    host.set_theme(effective_theme(app->theme, host.system_theme()));
    host.set_zoom_keys_enabled(false);
    host.set_zoom_factor(static_cast<float>(app->scale_percent) / 100.0f);

    app->default_avatar = embedded_texture(*app, host, "default-avatar");
    app->icon_texture = embedded_texture(*app, host, "steam-icon");
    app->cancel_flag = std::make_shared<CancelFlag>(false);
    app->last_system_theme = host.system_theme();

    if (command_line) {
        app->cli_args = std::move(*command_line);
        start_load(*app, host);
    } else {
        app->status_message = to_text(command_line.error());
        app->cli_consumed = true;
    }
    return app;
}

}  // namespace velmora
