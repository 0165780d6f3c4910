#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "gui_test_support.h"

// Counting frames needs the display to itself: other test windows that open over this one, or close and
// uncover it, rightly make it draw.

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;

// Waits until no frame has been drawn for `quiet`, then gives the count.
int settled_count(const std::atomic<int>& frames, std::chrono::milliseconds quiet) {
    int last = frames.load();
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - since < quiet) {
        std::this_thread::sleep_for(20ms);
        if (const int now = frames.load(); now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        }
    }
    return last;
}

TEST(FrameLoop, IdleWindowDrawsNothingAndARepaintFromAnotherThreadDrawsOnce) {
    std::atomic<int> frames{0};
    std::atomic<HWND> window{nullptr};
    RepaintHandle repaint;
    std::atomic<bool> have_handle{false};
    int idle_frames = -1;
    int repaint_frames = -1;
    int input_frames = -1;

    std::thread worker([&] {
        while (!have_handle) std::this_thread::sleep_for(10ms);
        const int start = settled_count(frames, 300ms);
        // A second with nothing happening: the loop sleeps in its message wait.
        std::this_thread::sleep_for(1s);
        idle_frames = frames - start;
        repaint.request_repaint();
        const int after_repaint = settled_count(frames, 300ms);
        repaint_frames = after_repaint - start - idle_frames;
        // An input event draws a few frames, so that hover and popups settle, and then stops.
        ::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
        input_frames = settled_count(frames, 300ms) - after_repaint;
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    });
    const auto status = testing::run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            // Counting starts once the window is on the screen: the first layout runs before the device exists.
            if (!have_handle && ctx.presented_frame_count() > 0) {
                repaint = ctx.repaint_handle();
                window = testing::window_of(ctx);
                have_handle = true;
            }
            ++frames;
        },
        .draw = [](Ui& ui) { ui.label("空闲时不绘制"); },
    });
    worker.join();
    ASSERT_TRUE(status) << to_debug_text(status.error());
    EXPECT_EQ(idle_frames, 0);
    EXPECT_EQ(repaint_frames, 1);
    EXPECT_GE(input_frames, 1);
    EXPECT_LE(input_frames, 4);
    // After the window has gone a request does nothing.
    repaint.request_repaint();
}

TEST(FrameLoop, ApplicationStepsRunInOrderAndExitRunsOnceAfterTheWindowHasClosed) {
    std::vector<char> calls;
    bool window_gone_at_exit = false;
    HWND window = nullptr;
    int frames = 0;
    const auto status = testing::run_script(testing::test_window_options(), {
        .advance = [&](Context& ctx) {
            window = testing::window_of(ctx);
            calls.push_back('a');
            if (++frames == 3) ctx.send_close();
            else ctx.request_repaint();
        },
        .draw = [&](Ui&) { calls.push_back('d'); },
        .exit = [&] {
            calls.push_back('x');
            window_gone_at_exit = !::IsWindow(window);
        },
    });
    ASSERT_TRUE(status) << to_debug_text(status.error());
    ASSERT_GE(calls.size(), 7u);
    for (std::size_t i = 0; i + 1 < calls.size(); i += 2) {
        EXPECT_EQ(calls[i], 'a');
        EXPECT_EQ(calls[i + 1], 'd');
    }
    EXPECT_EQ(calls.back(), 'x');
    EXPECT_EQ(std::count(calls.begin(), calls.end(), 'x'), 1);
    EXPECT_TRUE(window_gone_at_exit);
}

// Screen readers connect to every new window at once, before it is shown and while it starts.
class ScreenReaders {
public:
    ScreenReaders(int clients, int connections_each) {
        wchar_t own[MAX_PATH];
        ::GetModuleFileNameW(nullptr, own, MAX_PATH);
        const auto program = std::filesystem::path(own).parent_path() / L"gui_uia_client.exe";
        for (int i = 0; i < clients; ++i) {
            std::wstring command = L"\"" + program.wstring() + L"\" " + std::to_wstring(::GetCurrentProcessId()) + L" " +
                                   std::to_wstring(connections_each);
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process{};
            if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
                ADD_FAILURE() << "the client did not start: " << ::GetLastError();
                continue;
            }
            ::CloseHandle(process.hThread);
            processes_.push_back(process.hProcess);
        }
    }
    // Their work is done once the window has gone.
    ~ScreenReaders() {
        for (HANDLE process : processes_) {
            ::TerminateProcess(process, 0);
            ::WaitForSingleObject(process, 5'000);
            ::CloseHandle(process);
        }
    }
    ScreenReaders(const ScreenReaders&) = delete;
    ScreenReaders& operator=(const ScreenReaders&) = delete;

private:
    std::vector<HANDLE> processes_;
};

TEST(FrameLoop, TheFirstFrameComesWhileScreenReadersConnectAtStart) {
    // Back-to-back connections can make Wine's UI Automation block for good inside the window's answer
    // to WM_GETOBJECT (in some of these starts, and then for the rest of the process): the window must
    // draw all the same. Its first frame comes in about 2 s; the watchdog would close it after 30 s.
    for (int start = 0; start < 4; ++start) {
        ScreenReaders readers(3, 15);
        const auto began = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration first_frame{};
        const auto status = testing::run_script(testing::test_window_options(), {
            .advance = [&](Context& ctx) {
                if (ctx.presented_frame_count() == 0 || first_frame != decltype(first_frame){}) return;
                first_frame = std::chrono::steady_clock::now() - began;
                ctx.send_close();
            },
            .draw = [](Ui& ui) {
                ui.label("正在读取账户…");
                ui.button("关闭");
            },
        });
        ASSERT_TRUE(status) << to_debug_text(status.error());
        ASSERT_GT(first_frame.count(), 0) << "start " << start;
        EXPECT_LT(first_frame, 10s) << "start " << start;
    }
}

}  // namespace
}  // namespace velmora::gui
