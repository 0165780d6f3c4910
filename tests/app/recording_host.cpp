#include "recording_host.h"

#include <chrono>
#include <thread>

namespace velmora::test {

RecordingHost::RecordingHost() {
    // HWND_MESSAGE makes the window message-only, so it is never shown. It is created on the
    // constructing thread, which is the thread that later calls PeekMessageW for it.
    window_ = ::CreateWindowExW(0, L"STATIC", L"repaints", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // The window is set under the shared mutex because handles from repaint_handle hold the same
    // repaint state.
    const std::lock_guard lock(core_.repaint->mutex);
    core_.repaint->window = window_;
}

RecordingHost::~RecordingHost() {
    {
        const std::lock_guard lock(core_.repaint->mutex);
        // Clearing this first means a handle that outlives the host no longer names a destroyed
        // window.
        core_.repaint->window = nullptr;
    }
    if (window_ != nullptr) ::DestroyWindow(window_);
}

int RecordingHost::take_repaints() {
    int count = 0;
    MSG msg;
    // The filter takes only repaint messages for this window and removes each one, so it counts
    // once. For example, two posts since the last call give 2, and an immediate second call gives
    // 0.
    while (::PeekMessageW(&msg, window_, gui::detail::repaint_message, gui::detail::repaint_message, PM_REMOVE)) {
        ++count;
        core_.repaint->pending = false;
    }
    return count;
}

gui::TextureHandle RecordingHost::load_texture(std::string_view name, const gui::RgbaView& image) {
    // Records the name, then makes a real slot through a Context over the same core.
    textures_made.emplace_back(name);
    return gui::Context(core_).load_texture(name, image);
}

gui::RepaintHandle RecordingHost::repaint_handle() const { return gui::RepaintHandle(core_.repaint); }

Result<std::thread> RecordingHost::start_thread(std::function<void()> body) {
    switch (threads) {
        case Threads::Run: return AppHost::start_thread(std::move(body));
        // The body waits in held for the test. A thread that does nothing is returned, so the
        // caller sees a successful start.
        case Threads::Hold: held.push_back(std::move(body)); return std::thread([] {});
        case Threads::Refuse: break;
    }
    return fail(platform_error("后台任务无法启动，请稍后重试。"));
}

std::unique_ptr<App> bare_app() {
    auto app = std::make_unique<App>();
    app->cancel_flag = std::make_shared<CancelFlag>(false);
    return app;
}

TaskSender pretend_task(App& app, BusyState busy) {
    // The App keeps the receiver, and the returned sender lets the test play the task's part.
    auto [sender, receiver] = make_task_channel();
    app.task_receiver = std::move(receiver);
    app.busy = busy;
    return std::move(sender);
}

Account account(std::string_view name, std::string_view steam_id64, bool offline) {
    Account a;
    a.steam_id64 = std::string(steam_id64);
    a.account_name = std::string(name);
    a.persona_name = std::string(name);
    a.remember_password = true;
    a.wants_offline_mode = offline;
    return a;
}

LoadResult load_result(std::vector<Account> accounts, std::optional<std::size_t> selected) {
    LoadResult result;
    result.paths = {L"C:\\nowhere\\Steam", L"C:\\nowhere\\Steam\\steam.exe",
                    L"C:\\nowhere\\Steam\\config\\loginusers.vdf"};
    result.accounts = std::move(accounts);
    result.selected = selected;
    return result;
}

bool run_frames_until(App& app, AppHost& host, const std::function<bool()>& done) {
    // At least one frame always runs, because done is checked only after a frame. The 5 ms sleep
    // gives real threads time between checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        advance_frame(app, host);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace velmora::test
