/*
 * End-to-end tests that drive the real program through ProgramSession. Each test runs against a
 * ProgramSteam setup holding the test_accounts records and an auto-login value. The tests activate
 * controls by their visible names and wait for texts. They then check the records file, the
 * registry values, the started processes and the config folder from outside. One test deletes two
 * marked accounts; the other two show that a leftover recovery journal or a damaged records file
 * stops the load and changes nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/program_session.h"
#include "e2e/test_accounts.h"

namespace velmora::e2e {
namespace {

TEST_F(EndToEnd, EditModeDeletesTwoMarkedAccountsAfterTheAcknowledgementAndReloadsTheRest) {
    const auto records = test_accounts();
    ProgramSteam steam(login_users_text(records), L"alice_w");
    steam.start_steam();
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.activate("编辑登录记录"));
    ASSERT_TRUE(program.activate("alice_w"));  // Space on a focused card marks it in edit mode
    ASSERT_TRUE(program.activate("bob"));
    ASSERT_TRUE(program.activate("删除登录记录"));
    // The confirmation names the count of marked accounts, so this wait proves both marks took.
    ASSERT_TRUE(program.wait_for_name("删除 2 条登录记录？"));
    ASSERT_TRUE(program.activate("我已了解，确认删除"));
    ASSERT_TRUE(program.activate("删除"));

    ASSERT_TRUE(program.wait_for([&](const std::vector<std::string>&) {
        return program.listed_accounts() == std::vector<std::string>{"李雷"};
    }));
    EXPECT_TRUE(program.running());
    // The rewritten file holds records 1 and 3, in their original order.
    EXPECT_EQ(steam.login_users(), login_users_text({records[1], records[3]}));
    // The registry keeps its values, and Steam stays stopped.
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"alice_w")));
    EXPECT_EQ(ProgramSteam::steam_value(L"RememberPassword").first, DWORD{REG_NONE});
    EXPECT_FALSE(steam.steam_started_here_runs());
    // Only the one command line from start_steam is recorded, so the delete started nothing new.
    EXPECT_EQ(steam.command_lines().size(), 1u);
    EXPECT_TRUE(steam.other_config_files().empty());
}

TEST_F(EndToEnd, ALeftoverJournalIsRefusedByNameUntilItIsMovedAwayAndTheListReloaded) {
    const std::string text = login_users_text(test_accounts());
    ProgramSteam steam(text, L"alice_w");
    // The journal is placed in the config folder before the program starts, so the first load
    // finds it.
    const auto journal = steam.config_dir() / L".velmora-4242-1700000000123456700-0.recovery.json";
    write_file(journal, "{}");
    steam.start_steam();
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.wait_for_name("知道了"));
    EXPECT_TRUE(program.wait_for_text("发现待核对的恢复记录：", 2s));
    EXPECT_TRUE(program.wait_for_text(".velmora-4242-1700000000123456700-0.recovery.json", 2s));
    EXPECT_TRUE(program.listed_accounts().empty());
    EXPECT_EQ(steam.login_users(), text);
    EXPECT_EQ(read_file(journal), "{}");
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"alice_w")));
    // The process started by start_steam is still running; the refused load stopped nothing.
    EXPECT_TRUE(steam.steam_started_here_runs());

    // Moving the journal to the parent folder is enough for the reload to proceed, while the file
    // itself stays intact.
    std::filesystem::rename(journal, steam.config_dir().parent_path() / journal.filename());
    ASSERT_TRUE(program.activate("知道了"));
    ASSERT_TRUE(program.activate("重新读取账户"));
    EXPECT_TRUE(program.wait_for([&](const std::vector<std::string>&) {
        return program.listed_accounts() == std::vector<std::string>{"alice_w", "李雷", "bob"};
    }));
}

TEST_F(EndToEnd, ADamagedLoginRecordsFileShowsTheParsersErrorWithItsOffsetAndChangesNothing) {
    auto records = test_accounts();
    records[1].wants_offline_mode = "2";
    const std::string text = login_users_text(records);
    // The offset is the byte position of the first quoted 2 after that account's id, and the
    // expected message has to contain it.
    const auto offset = text.find("\"2\"", text.find("76561198000000022"));
    ProgramSteam steam(text, L"alice_w");
    steam.start_steam();
    ProgramSession program;
    ASSERT_TRUE(program.ready());
    ASSERT_TRUE(program.wait_for_name("知道了"));
    EXPECT_TRUE(program.wait_for_text(
        "VDF 格式错误（字节位置 " + std::to_string(offset) + "）：账户开关必须为字符串 0 或 1", 2s));
    EXPECT_TRUE(program.listed_accounts().empty());
    EXPECT_EQ(steam.login_users(), text);
    EXPECT_EQ(ProgramSteam::steam_value(L"AutoLoginUser"), std::make_pair(DWORD{REG_SZ}, reg_sz(L"alice_w")));
    EXPECT_EQ(steam.command_lines().size(), 1u);
    // As with the journal, the failed load leaves the started process running.
    EXPECT_TRUE(steam.steam_started_here_runs());
}

}  // namespace
}  // namespace velmora::e2e
