// A loginusers.vdf that is not a plain file of one name, made for real from the Linux side of Wine: the
// transaction refuses it before it touches Steam, and the file behind the link keeps its bytes and rights.
#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/unix_shell.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "transaction_walk.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// The DACL as SDDL: the rights that Windows programs see.
std::string dacl_of(const fs::path& path) {
    DWORD size = 0;
    ::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<std::uint8_t> descriptor(size);
    if (size == 0 || !::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size)) {
        return "unreadable";
    }
    win::UniqueLocal text;
    if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor.data(), SDDL_REVISION_1,
                                                                DACL_SECURITY_INFORMATION,
                                                                reinterpret_cast<LPWSTR*>(text.put()), nullptr)) {
        return "unconvertible";
    }
    return win::to_utf8_lossy(static_cast<const wchar_t*>(text.get()));
}

struct LinkCase {
    const char* name;
    // Where the file that loginusers.vdf reaches lies: beside the Steam folder, or in its config folder.
    bool outside;
    // The Linux command that makes loginusers.vdf reach it.
    const char* link_command;
    std::string_view refusal;
};

TEST(LinkedLoginFile, IsRefusedBeforeSteamIsTouchedAndWhatItReachesKeepsItsBytesAndRights) {
    const LinkCase cases[] = {
        {"symbolic link out of the Steam folder", true, "ln -s",
         "登录配置是符号链接或重解析点，请换成普通文件后重试："},
        {"symbolic link to another file of config", false, "ln -s",
         "登录配置是符号链接或重解析点，请换成普通文件后重试："},
        {"second hard link from outside", true, "ln",
         "登录配置有多个硬链接，请换成只有一个名称的普通文件后重试："},
    };
    if (!unix_path_of(fs::current_path())) GTEST_SKIP() << "links are made from the Linux side of Wine";
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionFixture fixture(std::string("LinkedLoginFile.") + c.name);
        const fs::path target = c.outside ? fs::path(fixture.steam().dir().native() + L" outside.vdf")
                                          : fixture.config_dir() / L"loginusers.real.vdf";
        std::error_code ignored;
        fs::remove(target, ignored);
        { std::ofstream(target, std::ios::binary) << SAMPLE_VDF; }
        const auto target_unix = unix_path_of(target);
        const auto link_unix = unix_path_of(fixture.vdf_path());
        ASSERT_TRUE(target_unix && link_unix);
        const auto mode = run_unix_shell("chmod 640 '" + *target_unix + "' && " + c.link_command + " -f '" +
                                         *target_unix + "' '" + *link_unix + "' && stat -c %a '" + *target_unix + "'");
        ASSERT_TRUE(mode) << "the link was made";
        const std::string rights = dacl_of(target);
        const win::UniqueHandleNull running = fixture.steam().start(fixture.steam().exe());

        const OperationOutcome outcome = fixture.run({Operation::Switch{std::string(BOB), false}});
        const OperationFailure* failure = failure_of(outcome);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, std::string(c.refusal) + win::to_utf8_lossy(fixture.vdf_path().native()));
        EXPECT_EQ(failure->stage, ProgressStage::Checking);
        EXPECT_FALSE(failure->steam_stopped);
        EXPECT_TRUE(is_running(running.get())) << "Steam is not touched";
        EXPECT_TRUE(fixture.journal_files().empty()) << "nothing is written";
        EXPECT_TRUE(win::snapshots_equal(fixture.registry(), original_registry()));

        std::ifstream kept(target, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), SAMPLE_VDF);
        EXPECT_EQ(dacl_of(target), rights);
        EXPECT_EQ(run_unix_shell("stat -c %a '" + *target_unix + "'"), mode) << "nor its mode on the Linux side";
        // The link goes first: a link left pointing nowhere is a file that Wine can neither see nor remove.
        EXPECT_TRUE(run_unix_shell("rm -f '" + *link_unix + "' '" + *target_unix + "'"));
    }
}

}  // namespace
}  // namespace velmora::test
