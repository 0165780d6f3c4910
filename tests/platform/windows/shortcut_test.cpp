/*
 * Exercises create_shortcut and run_shortcut_thread, which write a Windows shell link from a
 * ShortcutRequest; each test works in its own ScratchDir and reads the saved link back through the
 * read_link fixture to compare it field by field. The tests cover a plain save, replacing an
 * existing link, saving into a folder that does not exist, COM already initialised on the calling
 * thread in either apartment mode, and how a body that throws or returns an error reports back
 * through create_shortcut's second argument.
 */
#include "platform/windows/shortcut.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "fixtures/shell_link.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "scratch_dir.h"

namespace velmora::win {
namespace {

using testing::ScratchDir;

using test::read_link;

// Creates the target and icon files inside folder before building the request, and gives the link
// name and description non-ASCII text so the wide-text conversion is exercised.
ShortcutRequest request_in(const ScratchDir& folder) {
    const auto target = folder.path() / L"velmora.exe";
    std::ofstream(target) << "stand-in";
    const auto icon = folder.path() / L"avatar.ico";
    std::ofstream(icon) << "stand-in";
    return ShortcutRequest{
        .link_path = folder.path() / L"Alice 账户.lnk",
        .target = target,
        .arguments = "-user=alice",
        .working_dir = folder.path(),
        .description = "以 Alice 账户 启动 Steam",
        .icon_path = icon,
    };
}

TEST(Shortcut, LinkIsWrittenOnItsOwnThreadAndReadsBack) {
    const ScratchDir folder;
    const auto request = request_in(folder);
    const auto created = create_shortcut(request);
    ASSERT_TRUE(created) << to_text(created.error());

    const auto link = read_link(request.link_path);
    EXPECT_EQ(link.target, request.target.native());
    EXPECT_EQ(link.arguments, L"-user=alice");
    EXPECT_EQ(link.working_dir, folder.path().native());
    // The request keeps the description as UTF-8 while the link returns wide text, so it is
    // compared after to_wide.
    EXPECT_EQ(link.description, to_wide(request.description));
    EXPECT_EQ(link.icon, request.icon_path->native());
    // The request sets no icon index, so the saved link reports 0.
    EXPECT_EQ(link.icon_index, 0);
}

TEST(Shortcut, ExistingLinkIsReplacedAndNoIconLeavesNone) {
    const ScratchDir folder;
    auto request = request_in(folder);
    ASSERT_TRUE(create_shortcut(request));
    request.arguments = "-user=bob";
    // Clearing the optional icon_path on the second save must also clear the icon written by the
    // first, leaving an empty icon path.
    request.icon_path.reset();
    ASSERT_TRUE(create_shortcut(request));
    const auto link = read_link(request.link_path);
    EXPECT_EQ(link.arguments, L"-user=bob");
    EXPECT_EQ(link.icon, L"");
}

TEST(Shortcut, SaveIntoAFolderThatCannotBeWrittenFails) {
    const ScratchDir folder;
    auto request = request_in(folder);
    // The parent folder is never created, so the save fails; the error must start with the
    // save-failure prefix, carry a negative OS code, and leave no link file behind.
    request.link_path = folder.path() / L"missing folder" / L"Alice.lnk";
    const auto created = create_shortcut(request);
    ASSERT_FALSE(created);
    const std::string text = to_text(created.error());
    EXPECT_EQ(text.rfind("保存快捷方式失败：", 0), 0u) << text;
    EXPECT_NE(text.find(" (os error -"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(request.link_path));
}

TEST(Shortcut, ComAlreadyInitialisedIsBalancedAndAWrongApartmentFails) {
    const ScratchDir folder;
    const auto request = request_in(folder);
    std::thread([&] {
        // The thread is already apartment-threaded, so run_shortcut_thread's own initialisation
        // gets S_FALSE and must undo it itself; the check below adds a second count, which the two
        // CoUninitialize calls release along with the test's first.
        ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        EXPECT_TRUE(run_shortcut_thread(request));
        // Still initialised once: our S_FALSE initialisation was balanced, not the caller's.
        EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
        ::CoUninitialize();
        ::CoUninitialize();
    }).join();
    std::thread([&] {
        // Here the thread is already multithreaded, and run_shortcut_thread must refuse with the
        // COM initialisation prefix and the code the system returned.
        ASSERT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        const auto refused = run_shortcut_thread(request);
        ASSERT_FALSE(refused);
        EXPECT_EQ(to_text(refused.error()).rfind("初始化 COM 失败：", 0), 0u);
        EXPECT_TRUE(to_text(refused.error()).ends_with(" (os error -2147417850)")) << to_text(refused.error());
        ::CoUninitialize();
    }).join();
}

// Bodies passed to create_shortcut in place of the real worker: one throws, the other returns a
// platform error.
Status unwinding_body(ShortcutRequest) { throw std::runtime_error("unexpected"); }
Status refusing_body(ShortcutRequest) { return fail(platform_error("设置快捷方式目标失败：x")); }

TEST(Shortcut, ThreadResultsAreHandedBack) {
    // A default request is enough because neither body reads it; a throw becomes a fixed
    // thread-exit error, while a returned error comes back with its text unchanged.
    const ShortcutRequest request;
    const auto unwound = create_shortcut(request, unwinding_body);
    ASSERT_FALSE(unwound);
    EXPECT_EQ(to_text(unwound.error()), "创建快捷方式的线程异常退出");
    const auto refused = create_shortcut(request, refusing_body);
    ASSERT_FALSE(refused);
    EXPECT_EQ(to_text(refused.error()), "设置快捷方式目标失败：x");
}

}  // namespace
}  // namespace velmora::win
