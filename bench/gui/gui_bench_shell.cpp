// The GUI shell with the sample view: reports once its first frame is on the screen, then closes.
#include <cstdio>

#include "../../tests/gui/sample/sample_view.h"
#include "first_frame_report.h"

namespace {

using namespace velmora::gui;

// Wraps the sample application: on the first advance after at least one presented frame it reports
// once and asks the shell to close, and every call is still forwarded to the inner application.
class Measured final : public Application {
public:
    explicit Measured(std::unique_ptr<Application> inner) : inner_(std::move(inner)) {}

    void advance_frame(Context& ctx) override {
        if (!reported_ && ctx.presented_frame_count() >= 1) {
            report_first_frame("shell");
            // Keeps frames that arrive before the window actually closes from printing again.
            reported_ = true;
            ctx.send_close();
        }
        inner_->advance_frame(ctx);
    }
    void draw_frame(Ui& root) override { inner_->draw_frame(root); }
    void shut_down() override { inner_->shut_down(); }

private:
    std::unique_ptr<Application> inner_;
    bool reported_ = false;
};

}  // namespace

int main() {
    const auto icon = sample::sample_icon_pixels();
    const auto status = run_shell(sample::sample_window_options(icon), [](Context& ctx) {
        return std::make_unique<Measured>(sample::make_sample(ctx, {}));
    });
    if (!status) {
        std::fprintf(stderr, "Error: %s\n", velmora::to_debug_text(status.error()).c_str());
        return 1;
    }
    return 0;
}
