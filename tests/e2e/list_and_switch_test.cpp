#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>

#include "e2e/program_session.h"
#include "e2e/test_accounts.h"

namespace velmora::e2e {
namespace {

// The first three records of test_accounts in document order; the fourth record has
// RememberPassword "0" and is expected to be left out of the list.
const std::vector<std::string> remembered_names = {"alice_w", "李雷", "bob"};

// The command line of a steam.exe that the program started with these arguments.
std::wstring launch_line(const ProgramSteam& steam, std::wstring_view arguments) {
    // The path is quoted and `arguments` is appended verbatim, so a non-empty argument text must
    // bring its own leading space: L" -silent" gives "\"<exe>\" -silent".
    std::wstring line(1, L'"');
    line += steam.canonical_exe();
    line += L'"';
    line += arguments;
    return line;
}

TEST_F(EndToEnd, TheListShowsEveryRememberedAccountInDocumentOrderWithTheAutoLoginAccountSelected) {
    // bob is the AutoLoginUser, so the third card (row 2) should start out selected.
    ProgramSteam steam(login_users_text(test_accounts()), L"bob");
    steam.start_steam();
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.wait_for_name("bob"));
    EXPECT_EQ(program.listed_accounts(), remembered_names);
    // With a selected account the tile can start Steam.
    const auto tile = program.tree().find("启动 Steam");
    ASSERT_TRUE(tile.has_value());
    EXPECT_TRUE(tile->enabled());
    // The selected card alone has the selection's background, left of its avatar.
    const Screenshot shot = capture_window(program.window());
    ASSERT_GT(shot.width, 0);
    std::vector<std::uint32_t> backgrounds;
    // Samples column 6 at each card's vertical centre; that column lies left of the avatar, where
    // only the card background shows.
    for (int row = 0; row < 3; ++row)
        backgrounds.push_back(shot.at(6, static_cast<int>(program.card_centre(row).y)));
    // Rows 0 and 1 are unselected and share a background, and row 2 (bob) must differ from them.
    EXPECT_EQ(backgrounds[0], backgrounds[1]);
    EXPECT_NE(backgrounds[2], backgrounds[0]);
    EXPECT_EQ(steam.command_lines().size(), 1u);
}

TEST_F(EndToEnd, SelectingAnAccountAndActivatingTheTileSwitchesOnline) {
    const auto records = test_accounts();
    ProgramSteam steam(login_users_text(records), L"alice_w");
    steam.start_steam();
    // `before` and `after` bracket the whole switch, so the Timestamp the program writes must fall
    // between them.
    const auto before = std::time(nullptr);
    // The second argument contains a space, so the forwarded command line must quote it.
    ProgramSession program({L"-silent", L"quoted arg"});
    ASSERT_TRUE(program.ready());
    // Row 2 is bob, SteamID64 …033, which is the record checked below.
    ASSERT_TRUE(program.activate("bob"));  // Space on a focused card selects it
    ASSERT_TRUE(program.activate("启动 Steam"));
    EXPECT_EQ(program.wait_for_exit(), 0u);
    const auto after = std::time(nullptr);

    ASSERT_TRUE(steam.wait_for_command_lines(2));
    EXPECT_EQ(steam.command_lines().at(1), launch_line(steam, L" -silent \"quoted arg\""));
    EXPECT_FALSE(steam.steam_started_here_runs());
    const std::string text = steam.login_users();
    const std::string stamp = timestamp_of(text, "76561198000000033");
    ASSERT_FALSE(stamp.empty());
    EXPECT_GE(std::stoll(stamp), before);
    EXPECT_LE(std::stoll(stamp), after);
    // switched(records, 2, false, stamp) gives alice_w and 李雷 auto-login 0 and offline 0, and bob
    // auto-login 1, most recent 1 with the new stamp; every other byte of the file must match
    // Steam's layout.
    EXPECT_EQ(text, login_users_text(switched(records, 2, false, stamp)));
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"bob")));
    // remember_password_one is the little-endian REG_DWORD 1.
    EXPECT_EQ(ProgramSteam::steam_value(L"RememberPassword"),
              std::make_pair(DWORD{REG_DWORD}, remember_password_one()));
    // The rewrite must not leave temporary or backup files next to loginusers.vdf.
    EXPECT_TRUE(steam.other_config_files().empty());
}

TEST_F(EndToEnd, ADoubleClickOnAnOfflineAccountSwitchesOfflineWhileTheFooterShowsOnline) {
    const auto records = test_accounts();
    ProgramSteam steam(login_users_text(records), L"alice_w");  // online: the footer shows "在线"
    steam.start_steam();
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.wait_for_name("李雷"));
    // Row 1 is 李雷, whose record wants offline mode, so the double-click should switch offline.
    post_double_click(program.window(), program.card_centre(1));
    EXPECT_EQ(program.wait_for_exit(), 0u);

    ASSERT_TRUE(steam.wait_for_command_lines(2));
    const std::string text = steam.login_users();
    const std::string stamp = timestamp_of(text, "76561198000000022");
    // The offline flag passed to switched sets both WantsOfflineMode and SkipOfflineModeWarning to
    // 1 on the target.
    EXPECT_EQ(text, login_users_text(switched(records, 1, true, stamp)));
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"李雷")));
}

TEST_F(EndToEnd, TheAddAccountCardStartsSteamAskingForAnAccount) {
    const std::string text = login_users_text(test_accounts());
    ProgramSteam steam(text, L"alice_w");
    steam.start_steam();
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.activate("添加其他账户"));
    EXPECT_EQ(program.wait_for_exit(), 0u);

    ASSERT_TRUE(steam.wait_for_command_lines(2));
    // Steam is started with no arguments at all.
    EXPECT_EQ(steam.command_lines().at(1), launch_line(steam, L""));
    // Adding an account leaves the login records untouched.
    EXPECT_EQ(steam.login_users(), text);
    // AutoLoginUser becomes an empty REG_SZ, two NUL bytes, so Steam asks for an account.
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"")));
    EXPECT_EQ(ProgramSteam::steam_value(L"RememberPassword"),
              std::make_pair(DWORD{REG_DWORD}, remember_password_one()));
}

TEST_F(EndToEnd, ACloseRequestWhileSteamIsBeingStoppedCancelsTheSwitch) {
    constexpr int STAND_INS = 80;
    const std::string text = login_users_text(test_accounts());
    ProgramSteam steam(text, L"alice_w");
    // Many running copies of this installation's steam.exe keep the switch stopping Steam for a while: each
    // is checked and ended in turn (under Wine an ended process is gone at once, so the stage lasts only as
    // long as the copies take to check). The window takes one input message a frame: Space goes down and
    // starts the switch in one frame, and the close request queued behind it arrives in the next, before
    // Space goes up. Waiting to see the first copy end would leave only the stage's last moments.
    steam.start_steam(STAND_INS);
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.focus("启动 Steam"));
    post_key_down(program.window(), VK_SPACE);
    ::PostMessageW(program.window(), WM_CLOSE, 0, 0);
    post_key_up(program.window(), VK_SPACE);

    // The stage text and the cancellation message are shown together as one name in the tree.
    EXPECT_TRUE(program.wait_for_text("正在结束 Steam失败：操作已取消"));
    EXPECT_TRUE(program.running());
    // A cancelled switch must leave the file and AutoLoginUser as they were.
    EXPECT_EQ(steam.login_users(), text);
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"alice_w")));
    // The constructor cleared Steam's key and never set RememberPassword, so REG_NONE means the
    // switch did not reach the registry step.
    EXPECT_EQ(ProgramSteam::steam_value(L"RememberPassword").first, DWORD{REG_NONE});
    EXPECT_TRUE(steam.other_config_files().empty());
}

struct ShellLink {
    std::wstring target;
    std::wstring arguments;
    std::wstring working_dir;
};

ShellLink read_shell_link(const std::filesystem::path& path) {
    ShellLink result;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
                // 32,768 wide characters is the longest Windows path. Each getter fills the same
                // buffer, and c_str() cuts the copy at the first NUL; a field whose step fails
                // stays empty.
                std::wstring buffer(32'768, L'\0');
                if (SUCCEEDED(link->GetPath(buffer.data(), static_cast<int>(buffer.size()), nullptr, 0)))
                    result.target = buffer.c_str();
                if (SUCCEEDED(link->GetArguments(buffer.data(), static_cast<int>(buffer.size()))))
                    result.arguments = buffer.c_str();
                if (SUCCEEDED(link->GetWorkingDirectory(buffer.data(), static_cast<int>(buffer.size()))))
                    result.working_dir = buffer.c_str();
            }
            file->Release();
        }
        link->Release();
    }
    ::CoUninitialize();
    return result;
}

std::vector<std::filesystem::path> shortcuts_beside_the_program() {
    std::vector<std::filesystem::path> links;
    // Only files directly in the program's folder are listed, and the extension is compared
    // exactly with ".lnk".
    for (const auto& entry : std::filesystem::directory_iterator(own_directory()))
        if (entry.path().extension() == L".lnk") links.push_back(entry.path());
    return links;
}

TEST_F(EndToEnd, AShortcutMadeInEditModeSwitchesToItsAccountWhenOpened) {
    // Leftover shortcuts from an earlier run are removed, so the count of one below proves this
    // run made exactly one.
    for (const auto& link : shortcuts_beside_the_program()) std::filesystem::remove(link);
    const auto records = test_accounts();
    ProgramSteam steam(login_users_text(records), L"alice_w");
    steam.start_steam();
    {
        ProgramSession program;
        ASSERT_TRUE(program.ready());
        ASSERT_TRUE(program.activate("编辑登录记录"));
        ASSERT_TRUE(program.activate("在程序目录创建快捷方式（-user=bob）"));
        // Polls for the shortcut for up to 100 × 100 ms = 10 s before closing the window.
        for (int i = 0; i < 100 && shortcuts_beside_the_program().empty(); ++i) ::Sleep(100);
        ::PostMessageW(program.window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.wait_for_exit(), 0u);
    }
    const auto links = shortcuts_beside_the_program();
    ASSERT_EQ(links.size(), 1u);
    const ShellLink link = read_shell_link(links[0]);
    EXPECT_EQ(std::filesystem::path(link.target).filename(), L"velmora.exe");
    // The argument is stored in quotes, as one argument.
    EXPECT_EQ(link.arguments, L"\"-user=bob\"");

    // Opened as Windows opens a shortcut: its target with its arguments, in its working folder.
    std::wstring command_line = L"\"" + link.target + L"\" " + link.arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // A null working directory makes the child inherit this process's folder, which covers a
    // shortcut that records none.
    ASSERT_TRUE(::CreateProcessW(link.target.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 link.working_dir.empty() ? nullptr : link.working_dir.c_str(), &startup, &info));
    ::CloseHandle(info.hThread);
    // The program must switch and end by itself within 30 s, with no window interaction.
    EXPECT_EQ(::WaitForSingleObject(info.hProcess, 30'000), WAIT_OBJECT_0);
    DWORD status = 1;
    ::GetExitCodeProcess(info.hProcess, &status);
    ::CloseHandle(info.hProcess);
    EXPECT_EQ(status, 0u);
    ASSERT_TRUE(steam.wait_for_command_lines(2));
    const std::string text = steam.login_users();
    EXPECT_EQ(text, login_users_text(switched(records, 2, false, timestamp_of(text, "76561198000000033"))));
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"bob")));
    std::filesystem::remove(links[0]);
    std::error_code ignored;
    // The error_code overload keeps a missing icon folder from throwing.
    std::filesystem::remove_all(own_directory() / L"shortcut_icons", ignored);
}

}  // namespace
}  // namespace velmora::e2e
