#pragma once

#include <functional>
#include <memory>

#include "domain/result.h"
#include "gui/context.h"
#include "gui/ui.h"
#include "gui/window_options.h"

namespace velmora::gui {

// The program inside the window. The shell calls the logic step and then the view step once per frame,
// and the exit step once after the window has closed.
class Application {
public:
    virtual ~Application() = default;
    virtual void advance_frame(Context& ctx) = 0;
    virtual void draw_frame(Ui& root) = 0;
    virtual void shut_down() = 0;
};

// Builds the application once the window exists.
using ApplicationFactory = std::function<std::unique_ptr<Application>(Context&)>;

// Opens the window, runs its frame loop until it has closed, then runs the exit step.
// Fails when no window or no renderer can be created.
[[nodiscard]] Status run_shell(const WindowOptions& options, const ApplicationFactory& factory);

}  // namespace velmora::gui
