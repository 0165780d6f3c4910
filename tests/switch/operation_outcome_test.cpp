/*
 * Checks three pieces of user-facing output: the text describe_failure builds from an
 * OperationFailure, the stage-name table, and the registry values build_target_snapshot produces
 * for an account name. The describe_failure test is table-driven. Each case pairs a failure with
 * its exact expected string, and the case's why text is streamed into the assertion so that a
 * mismatch names the case. The expected strings show the layout: the stage name is glued to the
 * failure message, then an optional line describes the rollback, then an optional line gives the
 * recovery path.
 */
#include "switch/operation_outcome.h"
#include "switch/target_snapshot.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Takes the arguments in the order the cases read best and reorders them into the aggregate order
// of OperationFailure. recovery_path defaults to empty, so only the cases that point at a journal
// pass one.
OperationFailure failure(ProgressStage stage, std::string message, RollbackStatus rollback, bool steam_stopped,
                         std::optional<std::filesystem::path> recovery_path = std::nullopt) {
    return OperationFailure{std::move(message), std::move(recovery_path), std::move(rollback), steam_stopped, stage};
}

TEST(DescribeFailure, ComposesStageMessageRollbackAndPath) {
    struct Case {
        const char* why;
        OperationFailure failure;
        std::string expected;
    };
    const std::wstring journal = L"C:\\Steam\\config\\.velmora-7-1-0.recovery.json";
    // Holds a lone high surrogate, which has no exact UTF-8 form. The last case expects the path
    // to appear with a replacement character instead of the whole description failing.
    const std::wstring broken = std::wstring(L"C:\\S\xD800team\\x.recovery.json");
    // With a NotAttempted rollback, the first case (steam_stopped false) expects no second line,
    // while the second case (steam_stopped true) expects the not-committed line. Incomplete texts
    // are joined in their given order with a full-width semicolon.
    const Case cases[] = {
        {"a cancel at the start shows nothing after the error",
         failure(ProgressStage::Checking, "操作已取消", {RollbackStatus::NotAttempted{}}, false),
         "正在检查账户与配置失败：操作已取消"},
        {"a failure after the stop says that nothing was committed",
         failure(ProgressStage::StoppingSteam, "登录配置已被其他程序修改，请重新加载", {RollbackStatus::NotAttempted{}},
                 true),
         "正在结束 Steam失败：登录配置已被其他程序修改，请重新加载\n配置未提交；Steam 可能已停止。"},
        {"a commit error that was fully rolled back",
         failure(ProgressStage::SavingConfig, "替换失败", {RollbackStatus::Restored{}}, true),
         "正在保存登录配置失败：替换失败\n原始登录配置已恢复。"},
        {"an incomplete rollback joins its texts and names the journal",
         failure(ProgressStage::StartingSteam, "启动失败",
                 {RollbackStatus::Incomplete{{"RememberPassword 被外部修改，未覆盖", "恢复 VDF 失败：x"}}}, true,
                 std::filesystem::path(journal)),
         "正在启动 Steam失败：启动失败\n恢复未完成：RememberPassword 被外部修改，未覆盖；恢复 VDF 失败：x"
         "\n恢复材料：C:\\Steam\\config\\.velmora-7-1-0.recovery.json"},
        {"a failed clean-up after a failure before the commit",
         failure(ProgressStage::StoppingSteam, "e", {RollbackStatus::Incomplete{{"清理恢复材料失败：y"}}}, true,
                 std::filesystem::path(journal)),
         "正在结束 Steam失败：e\n恢复未完成：清理恢复材料失败：y\n恢复材料：C:\\Steam\\config\\.velmora-7-1-0.recovery.json"},
        {"an unpaired surrogate in the path shows as U+FFFD",
         failure(ProgressStage::SavingConfig, "e", {RollbackStatus::Incomplete{{"t"}}}, true,
                 std::filesystem::path(broken)),
         "正在保存登录配置失败：e\n恢复未完成：t\n恢复材料：C:\\S\xEF\xBF\xBDteam\\x.recovery.json"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe_failure(c.failure), c.expected) << c.why;
}

// stage_name and the array are checked against each other at index 4, so the order of
// ProgressStage and the order of STAGE_NAMES must stay aligned.
TEST(StageNames, AreIndexedByTheStageNumber) {
    EXPECT_EQ(STAGE_NAMES[0], "正在检查账户与配置");
    EXPECT_EQ(STAGE_NAMES[1], "正在结束 Steam");
    EXPECT_EQ(STAGE_NAMES[2], "正在保存登录配置");
    EXPECT_EQ(STAGE_NAMES[3], "正在启动 Steam");
    EXPECT_EQ(STAGE_NAMES[4], "正在恢复原始配置");
    EXPECT_EQ(stage_name(ProgressStage::Restoring), STAGE_NAMES[4]);
}

// The name becomes little-endian UTF-16 code units followed by a two-byte zero terminator, and
// RememberPassword is the DWORD 1 stored as four little-endian bytes.
TEST(BuildTargetSnapshot, WritesTheNameAsTerminatedUtf16AndOneAsDword) {
    const win::RegistrySnapshot named = build_target_snapshot("Zoë😀");
    ASSERT_TRUE(named.auto_login_user);
    EXPECT_EQ(named.auto_login_user->kind, REG_SZ);
    EXPECT_EQ(named.auto_login_user->data,
              (std::vector<std::uint8_t>{'Z', 0, 'o', 0, 0xEB, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
    ASSERT_TRUE(named.remember_password);
    EXPECT_EQ(named.remember_password->kind, REG_DWORD);
    EXPECT_EQ(named.remember_password->data, (std::vector<std::uint8_t>{1, 0, 0, 0}));

    // An empty name still yields a present REG_SZ value that holds only the terminator, not an
    // absent value.
    const win::RegistrySnapshot empty = build_target_snapshot("");
    ASSERT_TRUE(empty.auto_login_user);
    EXPECT_EQ(empty.auto_login_user->kind, REG_SZ);
    EXPECT_EQ(empty.auto_login_user->data, (std::vector<std::uint8_t>{0, 0}));
}

}  // namespace
}  // namespace velmora
