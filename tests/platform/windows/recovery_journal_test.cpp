/*
 * Exercises the recovery journal around changes to Steam's loginusers.vdf.
 * prepare_recovery_materials writes a JSON journal and, for a switch, the pending new text beside
 * the file; commit_pending_vdf swaps the pending text in and keeps the old file as a backup
 * checked against the recorded digest; restore_vdf puts text back through another swap;
 * clean_recovery_materials removes everything. OperationContext carries the paths, the materials
 * and backup_trusted across these calls, and written_files lists every file created in creation
 * order. find_leftover_recovery_files and check_preconditions refuse to start while any journal
 * lies in the config folder.
 */
#include "platform/windows/recovery_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fixtures/test_registry_key.h"
#include "platform/windows/sha256.h"
#include "scratch_dir.h"

namespace velmora::win {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;

// The original holds one user block and the new text none, so their digests differ.
constexpr char OLD_TEXT[] = "\"users\"\n{\n\t\"1\"\n\t{\n\t}\n}\n";
constexpr char NEW_TEXT[] = "\"users\"\n{\n}\n";

// Views the text's bytes without copying them.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// 2023-11-14 22:13:20.1234567 UTC, so that journal names are known in advance.
void WINAPI fixed_clock(LPFILETIME now) {
    // 116'444'736'000'000'000 counts the 100 ns FILETIME ticks from 1601 to 1970; the added
    // 17'000'000'001'234'567 ticks, times 100, give the 1700000000123456700 nanoseconds that
    // appear in journal names.
    const std::uint64_t ticks = 116'444'736'000'000'000ULL + 17'000'000'001'234'567ULL;
    now->dwLowDateTime = static_cast<DWORD>(ticks);
    now->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}
void WINAPI clock_before_1970(LPFILETIME now) {
    // One tick before 1970, which preparation refuses.
    const std::uint64_t ticks = 116'444'736'000'000'000ULL - 1;
    now->dwLowDateTime = static_cast<DWORD>(ticks);
    now->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}
void WINAPI clock_at_1970(LPFILETIME now) {
    // Exactly 1970, which puts 0 in the name.
    const std::uint64_t ticks = 116'444'736'000'000'000ULL;
    now->dwLowDateTime = static_cast<DWORD>(ticks);
    now->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
}

// Returns the error text, or records a failure and returns an empty string when the step
// succeeded; kind only labels that failure, and the error's alternative is not checked.
std::string expect_error(const Status& status, const char* kind) {
    if (status) {
        ADD_FAILURE() << "succeeded, expected " << kind;
        return {};
    }
    return to_text(status.error());
}

// A Steam folder of the test's own with config\loginusers.vdf holding OLD_TEXT.
class RecoveryJournal : public ::testing::Test {
protected:
    RecoveryJournal() {
        // The config folder must exist before loginusers.vdf is written into it.
        fs::create_directories(steam.path() / L"config");
        context.paths = SteamPaths{
            .steam_dir = steam.path(),
            .steam_exe = steam / L"steam.exe",
            .loginusers_vdf = steam.path() / L"config" / L"loginusers.vdf",
        };
        // Registry steps use the per-test key created by the key member.
        context.steam_key = key.path();
        write_bytes(vdf(), OLD_TEXT);
    }

    [[nodiscard]] const fs::path& vdf() const { return context.paths.loginusers_vdf; }
    [[nodiscard]] fs::path config() const { return vdf().parent_path(); }

    // A switch record: before is empty, after sets an auto-login user of "b" as UTF-16 and
    // RememberPassword to 1, and the digests are of original and NEW_TEXT, so passing another
    // original makes the recorded digest disagree with the file.
    [[nodiscard]] RecoveryRecord switch_record(std::string_view original = OLD_TEXT) const {
        return RecoveryRecord{
            .version = RECOVERY_FORMAT_VERSION,
            .before = {},
            .after = {.auto_login_user = RegistryValue{REG_SZ, {'b', 0, 0, 0}},
                      .remember_password = RegistryValue{REG_DWORD, {1, 0, 0, 0}}},
            .original_vdf_sha256 = compute_sha256_hex(original).value(),
            .expected_vdf_sha256 = compute_sha256_hex(std::string_view(NEW_TEXT)).value(),
        };
    }

    void prepare_switch(std::string_view original = OLD_TEXT) {
        // fixed_clock makes the journal names predictable.
        ASSERT_TRUE(prepare_recovery_materials(context, switch_record(original), NEW_TEXT, fixed_clock));
    }

    [[nodiscard]] std::vector<fs::path> written() const {
        // Empty when nothing has been prepared.
        return context.materials ? context.materials->written_files : std::vector<fs::path>{};
    }

    // Every name in the config folder, sorted.
    [[nodiscard]] std::set<std::wstring> config_names() const {
        std::set<std::wstring> names;
        for (const auto& entry : fs::directory_iterator(config())) names.insert(entry.path().filename().native());
        return names;
    }

    // Members are initialised in declaration order, so steam and key exist before the constructor
    // body uses them.
    ScratchDir steam{L"-Steam 游戏"};
    test::TestRegistryKey key{test::current_test_name()};
    OperationContext context;
};

TEST_F(RecoveryJournal, PrepareNamesTheFilesAndWritesThemExclusively) {
    // The value read before preparing is the number this preparation takes; the counter moves on
    // afterwards.
    const std::uint64_t number = RECOVERY_SEQUENCE.load();
    prepare_switch();

    // The base name is .velmora-, the pid, the nanoseconds since 1970 and the number, joined by
    // dashes; each file adds its own suffix.
    const std::wstring base = L".velmora-" + std::to_wstring(::GetCurrentProcessId()) + L"-1700000000123456700-" +
                              std::to_wstring(number);
    ASSERT_TRUE(context.materials);
    const RecoveryMaterials& materials = *context.materials;
    EXPECT_EQ(materials.recovery_json, config() / (base + L".recovery.json"));
    EXPECT_EQ(materials.pending_vdf, config() / (base + L".pending.vdf"));
    EXPECT_EQ(materials.original_vdf, config() / (base + L".original.vdf"));
    // original.vdf is named, but nothing is written to it until commit.
    EXPECT_EQ(written(), (std::vector{materials.recovery_json, materials.pending_vdf}));
    // The digest that the backup will be checked against comes from the record.
    EXPECT_EQ(materials.expected_original_sha256, switch_record().original_vdf_sha256);

    EXPECT_EQ(read_bytes(materials.pending_vdf), NEW_TEXT);
    // The journal holds exactly what render_recovery_document makes of the same inputs.
    EXPECT_EQ(read_bytes(materials.recovery_json),
              render_recovery_document(materials, context.paths, switch_record()).value());
    EXPECT_EQ(read_bytes(vdf()), OLD_TEXT) << "preparing changes nothing of Steam's";
    const std::set<std::wstring> names{L"loginusers.vdf", base + L".recovery.json", base + L".pending.vdf"};
    EXPECT_EQ(config_names(), names) << "the temporary names are gone";
}

TEST_F(RecoveryJournal, EveryPreparationTakesANumberEvenOneThatFails) {
    const std::uint64_t first = RECOVERY_SEQUENCE.load();
    // The refused attempt still takes first, so the next preparation gets first + 1.
    const Status refused = prepare_recovery_materials(context, switch_record(), NEW_TEXT, clock_before_1970);
    EXPECT_EQ(expect_error(refused, "Invalid"), "系统时间无效");
    EXPECT_FALSE(context.materials) << "nothing is stored before the time is known";

    ASSERT_TRUE(prepare_recovery_materials(context, switch_record(), NEW_TEXT, clock_at_1970));
    const std::wstring name = context.materials->recovery_json.filename().native();
    EXPECT_EQ(name, L".velmora-" + std::to_wstring(::GetCurrentProcessId()) + L"-0-" + std::to_wstring(first + 1) +
                        L".recovery.json")
        << "1970 itself is time zero";
}

TEST_F(RecoveryJournal, LaunchJournalHasNoPendingTextAndNoDigest) {
    // A launch changes only registry values: no digests and no pending text.
    RecoveryRecord record = switch_record();
    record.original_vdf_sha256.reset();
    record.expected_vdf_sha256.reset();
    // The default clock is used here, so only the presence of files is checked, not their names.
    ASSERT_TRUE(prepare_recovery_materials(context, record, std::nullopt));
    EXPECT_EQ(written(), std::vector{context.materials->recovery_json});
    EXPECT_FALSE(context.materials->expected_original_sha256);
    EXPECT_FALSE(fs::exists(context.materials->pending_vdf));
    const std::string json = read_bytes(context.materials->recovery_json);
    // Missing digests are written as JSON nulls, expected_vdf_sha256 before original_vdf_sha256.
    EXPECT_NE(json.find("\"expected_vdf_sha256\": null,\n    \"original_vdf_sha256\": null,"), std::string::npos);
}

TEST_F(RecoveryJournal, PathThatIsNotUnicodeStopsBeforeAnythingIsWritten) {
    // 0xD800 is a lone UTF-16 high surrogate, so the path cannot become UTF-8 for the journal.
    context.paths.steam_exe = steam.path() / std::wstring{L's', static_cast<wchar_t>(0xD800), L'.', L'e', L'x', L'e'};
    const Status status = prepare_recovery_materials(context, switch_record(), NEW_TEXT);
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().is<AppError::Recovery>()) << to_debug_text(status.error());
    EXPECT_FALSE(context.materials);
    // Only loginusers.vdf remains: the failure comes before any file, temporary or final, is
    // created.
    EXPECT_EQ(config_names(), std::set<std::wstring>{L"loginusers.vdf"});
}

TEST_F(RecoveryJournal, ATakenNameFailsTheWriteRegistersNothingAndIsLeftAlone) {
    prepare_switch();
    const fs::path path = config() / L".velmora-taken.restore.vdf";
    // write_recovery_file writes under path plus .partial first, so either name being taken must
    // stop it.
    const fs::path partial = path.native() + L".partial";
    struct Case {
        const char* why;
        fs::path taken;
    };
    for (const Case& c : {Case{"the final name", path}, Case{"the temporary name it is written under", partial}}) {
        SCOPED_TRACE(c.why);
        write_bytes(c.taken, "someone else's");
        const auto before = written();

        const Status status = write_recovery_file(context, path, bytes_of("mine"));
        ASSERT_FALSE(status);
        EXPECT_TRUE(status.error().is<AppError::Io>()) << to_debug_text(status.error());
        // The failed write registers nothing and leaves the existing file untouched.
        EXPECT_EQ(written(), before);
        EXPECT_EQ(read_bytes(c.taken), "someone else's");
        EXPECT_EQ(config_names().size(), 4u) << "loginusers.vdf, the journal, pending.vdf and the taken name";
        // Removed so that the next case starts with neither name taken.
        fs::remove(c.taken);
    }
}

TEST_F(RecoveryJournal, WriteWithoutMaterialsCreatesNoFile) {
    const fs::path path = config() / L".velmora-orphan.recovery.json";
    // Without prepared materials the file cannot be registered, so it is never created.
    EXPECT_EQ(expect_error(write_recovery_file(context, path, bytes_of("{}")), "Invalid"), "未准备操作材料");
    EXPECT_FALSE(fs::exists(path)) << "an unregistered journal file would block every later load";
}

TEST_F(RecoveryJournal, CommitSwapsThePendingTextInAndKeepsTheCheckedBackup) {
    prepare_switch();
    const RecoveryMaterials materials = *context.materials;
    ASSERT_TRUE(commit_pending_vdf(context));

    EXPECT_EQ(read_bytes(vdf()), NEW_TEXT);
    // The old file itself becomes the backup under the original.vdf name.
    EXPECT_EQ(read_bytes(materials.original_vdf), OLD_TEXT);
    EXPECT_FALSE(fs::exists(materials.pending_vdf));
    // Trust stays because the backup's digest matched the record.
    EXPECT_TRUE(context.backup_trusted);
    // The backup is registered after the journal and the pending text, though pending.vdf itself
    // has been moved away.
    EXPECT_EQ(written(), (std::vector{materials.recovery_json, materials.pending_vdf, materials.original_vdf}));
}

TEST_F(RecoveryJournal, CommitRefusesWhenTheBackupNameIsTaken) {
    prepare_switch();
    // Commit refuses before touching loginusers.vdf rather than overwrite the taken name.
    write_bytes(context.materials->original_vdf, "in the way");
    EXPECT_EQ(expect_error(commit_pending_vdf(context), "Invalid"), "备份路径已被占用，停止写入");
    EXPECT_EQ(read_bytes(vdf()), OLD_TEXT);
    // Nothing was swapped, so trust is unchanged.
    EXPECT_TRUE(context.backup_trusted);
}

TEST_F(RecoveryJournal, BackupThatDiffersFromTheRecordIsDistrustedAndNeverRestored) {
    // The file changed after its digest was taken: the backup holds other bytes than recorded.
    prepare_switch("the text that was recorded");
    // The record holds the digest of other text, so after the swap the backup disagrees with it.
    const RecoveryMaterials materials = *context.materials;

    // The swap has already happened when the mismatch shows, as the NEW_TEXT found below proves;
    // the backup stays on disk but is not registered.
    EXPECT_EQ(expect_error(commit_pending_vdf(context), "Platform"), "备份与原始快照不一致，停止操作并保留材料");
    EXPECT_FALSE(context.backup_trusted);
    EXPECT_EQ(written(), (std::vector{materials.recovery_json, materials.pending_vdf})) << "the backup stays unregistered";
    EXPECT_EQ(read_bytes(materials.original_vdf), OLD_TEXT);

    // With trust lost, restore refuses before writing its source file, so no .restore.vdf appears.
    EXPECT_EQ(expect_error(restore_vdf(context, bytes_of(OLD_TEXT)), "Platform"),
              "原始备份状态不确定，禁止自动覆盖，请核对恢复材料");
    EXPECT_EQ(read_bytes(vdf()), NEW_TEXT) << "the file is left alone";
    EXPECT_FALSE(fs::exists(fs::path(materials.pending_vdf).replace_extension(L".restore.vdf")));
}

TEST_F(RecoveryJournal, FailedSwapWithoutBackupReportsTheSwapAndKeepsTrust) {
    prepare_switch();
    // Without the pending file the swap cannot happen.
    fs::remove(context.materials->pending_vdf);
    const std::string text = expect_error(commit_pending_vdf(context), "Platform");
    EXPECT_EQ(text.rfind("替换登录配置失败，请保留原件与恢复材料：", 0), 0u) << text;
    EXPECT_TRUE(context.backup_trusted);
    // loginusers.vdf keeps OLD_TEXT and only the two prepared files stay registered.
    EXPECT_EQ(read_bytes(vdf()), OLD_TEXT);
    EXPECT_EQ(written().size(), 2u);
}

// ReplaceFileW that moves the old file to the backup name and then cannot move the replacement in.
BOOL WINAPI replace_moves_backup_then_fails(LPCWSTR replaced, LPCWSTR, LPCWSTR backup, DWORD, LPVOID, LPVOID) {
    // Set after the move so the message carries 1176, which the test expects.
    if (!::MoveFileW(replaced, backup)) return FALSE;
    ::SetLastError(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
    return FALSE;
}
// ReplaceFileW that reports success but leaves no backup behind.
BOOL WINAPI replace_without_backup(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR, DWORD, LPVOID, LPVOID) {
    // With no backup name the real swap succeeds and nothing is left under original.vdf.
    return ::ReplaceFileW(replaced, replacement, nullptr, 0, nullptr, nullptr);
}

TEST_F(RecoveryJournal, HalfDoneSwapKeepsItsCheckedBackupAndReportsTheSwap) {
    prepare_switch();
    const RecoveryMaterials materials = *context.materials;
    // commit_pending_vdf takes the replace function as an argument; here it is the failing one.
    const std::string text = expect_error(commit_pending_vdf(context, replace_moves_backup_then_fails), "Platform");
    EXPECT_EQ(text.rfind("替换登录配置失败，请保留原件与恢复材料：", 0), 0u) << text;
    EXPECT_NE(text.find("(os error 1176)"), std::string::npos) << text;
    // The backup exists and matches, so it is registered and trusted although the swap failed.
    EXPECT_TRUE(context.backup_trusted);
    EXPECT_EQ(written(), (std::vector{materials.recovery_json, materials.pending_vdf, materials.original_vdf}));
    EXPECT_EQ(read_bytes(materials.original_vdf), OLD_TEXT);
}

TEST_F(RecoveryJournal, SwapThatLeavesNoBackupIsDistrusted) {
    prepare_switch();
    // Reported success with no backup to check still ends in an error and lost trust.
    EXPECT_EQ(expect_error(commit_pending_vdf(context, replace_without_backup), "Platform"),
              "替换后未找到可校验的原始备份");
    EXPECT_FALSE(context.backup_trusted);
}

TEST_F(RecoveryJournal, StepsWithoutMaterialsRefuse) {
    // Each step checks for materials first; clean_recovery_materials treats nothing to clean as
    // done.
    EXPECT_EQ(expect_error(commit_pending_vdf(context), "Invalid"), "未准备配置临时文件");
    EXPECT_EQ(expect_error(restore_vdf(context, bytes_of(OLD_TEXT)), "Invalid"), "缺少恢复材料");
    EXPECT_TRUE(clean_recovery_materials(context)) << "nothing to clean is no error";
    EXPECT_EQ(read_bytes(vdf()), OLD_TEXT);
}

TEST_F(RecoveryJournal, RestorePutsTheOldTextBackAndCleanUpRemovesEverythingNewestFirst) {
    prepare_switch();
    const RecoveryMaterials materials = *context.materials;
    ASSERT_TRUE(commit_pending_vdf(context));

    // Restore writes the text to a restore source and swaps it in, keeping the replaced NEW_TEXT
    // under a rollback name.
    ASSERT_TRUE(restore_vdf(context, bytes_of(OLD_TEXT)));
    EXPECT_EQ(read_bytes(vdf()), OLD_TEXT);
    // replace_extension swaps only the last extension: base.pending.vdf becomes
    // base.pending.restore.vdf, and that becomes base.pending.restore.rollback-current.vdf.
    const fs::path source = fs::path(materials.pending_vdf).replace_extension(L".restore.vdf");
    const fs::path replaced = fs::path(source).replace_extension(L".rollback-current.vdf");
    const std::wstring json_name = materials.recovery_json.filename().native();
    const std::wstring base = json_name.substr(0, json_name.size() - std::wstring_view(L".recovery.json").size());
    EXPECT_EQ(source, config() / (base + L".pending.restore.vdf"));
    EXPECT_EQ(replaced, config() / (base + L".pending.restore.rollback-current.vdf"));
    EXPECT_EQ(read_bytes(replaced), NEW_TEXT);
    // Each new file is appended in creation order, the order clean-up works through newest first.
    EXPECT_EQ(written(), (std::vector{materials.recovery_json, materials.pending_vdf, materials.original_vdf, source,
                                      replaced}));

    // pending.vdf and the restore source were moved away by the swaps; they count as removed.
    ASSERT_TRUE(clean_recovery_materials(context));
    // A full clean-up drops the materials from the context.
    EXPECT_FALSE(context.materials);
    EXPECT_EQ(config_names(), std::set<std::wstring>{L"loginusers.vdf"});
}

TEST_F(RecoveryJournal, RestoreRefusesWhenItsBackupNameIsTaken) {
    prepare_switch();
    ASSERT_TRUE(commit_pending_vdf(context));
    // The same two replace_extension steps that restore uses to name its backup.
    const fs::path taken = fs::path(context.materials->pending_vdf)
                               .replace_extension(L".restore.vdf")
                               .replace_extension(L".rollback-current.vdf");
    write_bytes(taken, "in the way");
    // Refused before the swap, so loginusers.vdf keeps NEW_TEXT.
    EXPECT_EQ(expect_error(restore_vdf(context, bytes_of(OLD_TEXT)), "Invalid"), "恢复备份路径已被占用");
    EXPECT_EQ(read_bytes(vdf()), NEW_TEXT);
}

TEST_F(RecoveryJournal, HalfDoneRestoreRegistersWhatItMovedAndReportsTheSwap) {
    prepare_switch();
    ASSERT_TRUE(commit_pending_vdf(context));
    // The failing replace moves the current NEW_TEXT to the rollback name and then fails.
    const std::string text =
        expect_error(restore_vdf(context, bytes_of(OLD_TEXT), replace_moves_backup_then_fails), "Platform");
    EXPECT_EQ(text.rfind("替换登录配置失败，请保留原件与恢复材料：", 0), 0u) << text;
    const fs::path source = fs::path(context.materials->pending_vdf).replace_extension(L".restore.vdf");
    const fs::path moved = fs::path(source).replace_extension(L".rollback-current.vdf");
    EXPECT_EQ(read_bytes(moved), NEW_TEXT);
    ASSERT_GE(written().size(), 2u);
    // The last two registered files are the restore source and the moved current file, in that
    // order.
    EXPECT_EQ((std::vector{written()[written().size() - 2], written().back()}), (std::vector{source, moved}));
}

TEST_F(RecoveryJournal, FileThatCannotBeDeletedStopsTheCleanUpAndKeepsTheJournal) {
    prepare_switch();
    const RecoveryMaterials materials = *context.materials;
    {
        // Open without FILE_SHARE_DELETE: nobody can delete it while this handle lives.
        const UniqueFile holder(::CreateFileW(materials.pending_vdf.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        // Newest first, pending.vdf is tried before the journal; error 32 is the sharing
        // violation.
        const std::string text = expect_error(clean_recovery_materials(context), "Platform");
        const std::string prefix = "清理 " + to_utf8_lossy(materials.pending_vdf.native()) + " 失败：";
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
        EXPECT_NE(text.find("(os error 32)"), std::string::npos) << text;
        // Nothing is unregistered, and the journal survives because clean-up stopped before
        // reaching it.
        EXPECT_EQ(written(), (std::vector{materials.recovery_json, materials.pending_vdf}));
        EXPECT_TRUE(fs::exists(materials.recovery_json));
    }
    // Once the handle is closed the same call completes.
    ASSERT_TRUE(clean_recovery_materials(context));
    EXPECT_FALSE(context.materials);
    EXPECT_EQ(config_names(), std::set<std::wstring>{L"loginusers.vdf"});
}

TEST_F(RecoveryJournal, LeftoverScanFindsJournalsByNameOnly) {
    struct Entry {
        const wchar_t* name;
        bool leftover;
        const char* why;
    };
    // Matching uses the name alone: the exact .velmora- prefix in that letter case, .recovery.json
    // as the last extension, anything between.
    const Entry entries[] = {
        {L".velmora-12-345-0.recovery.json", true, "a journal of this program"},
        {L".velmora-any text at all 中文.recovery.json", true, "whatever lies between"},
        {L".velmora-.recovery.json", true, "nothing between"},
        {L".velmora-12-345-0.pending.vdf", false, "a pending text alone"},
        {L"x.velmora-12-345-0.recovery.json", false, "a character before the prefix"},
        {L".velmora-12-345-0.recovery.json.old", false, "something after the extension"},
        {L".velmora-12-345-0.recovery.json.partial", false, "a journal cut off while it was written"},
        {L".Velmora-12-345-0.recovery.json", false, "the prefix in other letters"},
    };
    std::set<fs::path> expected;
    for (const Entry& entry : entries) {
        write_bytes(config() / entry.name, "{}");
        if (entry.leftover) expected.insert(config() / entry.name);
    }
    // A folder with a journal's name counts as well.
    fs::create_directory(config() / L".velmora-folder.recovery.json");
    expected.insert(config() / L".velmora-folder.recovery.json");

    const auto found = find_leftover_recovery_files(context.paths);
    ASSERT_TRUE(found) << to_text(found.error());
    EXPECT_EQ(std::set<fs::path>(found->begin(), found->end()), expected) << "any type of entry counts";
    // Equal sizes as well as equal sets mean no path is reported twice.
    EXPECT_EQ(found->size(), expected.size());
}

TEST_F(RecoveryJournal, LeftoverScanOfAnEmptyMissingOrRootlessFolder) {
    // The fixture's folder holds only loginusers.vdf.
    const auto none = find_leftover_recovery_files(context.paths);
    ASSERT_TRUE(none) << to_text(none.error());
    EXPECT_TRUE(none->empty());

    SteamPaths missing = context.paths;
    // Its parent folder does not exist, so listing fails with an Io error rather than returning an
    // empty list.
    missing.loginusers_vdf = steam.path() / L"gone" / L"loginusers.vdf";
    const auto listing = find_leftover_recovery_files(missing);
    ASSERT_FALSE(listing);
    EXPECT_TRUE(listing.error().is<AppError::Io>()) << to_debug_text(listing.error());

    SteamPaths rootless = context.paths;
    // A bare file name has no folder to scan and is refused by its message text.
    rootless.loginusers_vdf = L"loginusers.vdf";
    const auto refused = find_leftover_recovery_files(rootless);
    ASSERT_FALSE(refused);
    EXPECT_EQ(to_text(refused.error()), "Steam 配置路径无效");
}

TEST_F(RecoveryJournal, PreconditionsRefuseALeftoverJournal) {
    // With RememberPassword present in the test key, the check passes even for a change of the
    // file.
    key.set_dword("RememberPassword", 1);
    ASSERT_TRUE(check_preconditions(context, true));

    // Any file named like a journal blocks the next operation, and the message names its path.
    const fs::path leftover = config() / L".velmora-1-2-3.recovery.json";
    write_bytes(leftover, "{}");
    EXPECT_EQ(expect_error(check_preconditions(context, false), "Invalid"),
              "发现未核对的恢复材料，请先按恢复说明处理：" + to_utf8_lossy(leftover.native()));
}

TEST_F(RecoveryJournal, PreconditionsNeedTheKeyAndAWritableFileOnlyWhenTheFileChanges) {
    // Before any value is set the check fails opening the registry, with OS error 2.
    const std::string missing_key = expect_error(check_preconditions(context, false), "Platform");
    EXPECT_EQ(missing_key.rfind("打开当前用户注册表失败：", 0), 0u) << missing_key;
    EXPECT_NE(missing_key.find("(os error 2)"), std::string::npos) << missing_key;

    key.set_dword("RememberPassword", 1);
    fs::remove(vdf());
    // The second argument tells whether loginusers.vdf will change; false needs no file.
    EXPECT_TRUE(check_preconditions(context, false)) << "a launch needs no loginusers.vdf";
    const Status missing_file = check_preconditions(context, true);
    ASSERT_FALSE(missing_file);
    EXPECT_TRUE(missing_file.error().is<AppError::Io>()) << to_debug_text(missing_file.error());

    write_bytes(vdf(), OLD_TEXT);
    // Opened without write or delete sharing, so an open for writing in the check fails with error
    // 32.
    const UniqueFile locked(
        ::CreateFileW(vdf().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(locked);
    const Status busy = check_preconditions(context, true);
    ASSERT_FALSE(busy);
    EXPECT_NE(to_text(busy.error()).find("(os error 32)"), std::string::npos) << to_text(busy.error());
}

}  // namespace
}  // namespace velmora::win
