/*
 * Checks that a recovery record for a launch renders into exactly the JSON document stored beside
 * the test program, and that registry values and digests serialize without losing their type or
 * any byte. Both tests start from the same launch record. The first test compares the whole
 * rendered document with the stored file byte for byte, so any change to field order, spacing,
 * escaping or path text fails it.
 */
#include "platform/windows/recovery_record.h"

#include <gtest/gtest.h>

#include "platform/windows/recovery_journal.h"
#include "scratch_dir.h"

namespace velmora::win {
namespace {

// A launch: no VDF change, AutoLoginUser absent before and set to the empty name after,
// RememberPassword present before but without any bytes.
RecoveryRecord launch_record() {
    return RecoveryRecord{
        .version = RECOVERY_FORMAT_VERSION,
        .before = {.auto_login_user = std::nullopt, .remember_password = RegistryValue{REG_DWORD, {}}},
        .after = {.auto_login_user = RegistryValue{REG_SZ, {0, 0}},
                  .remember_password = RegistryValue{REG_DWORD, {1, 0, 0, 0}}},
        .original_vdf_sha256 = std::nullopt,
        .expected_vdf_sha256 = std::nullopt,
    };
}

TEST(RecoveryRecord, LaunchDocumentMatchesTheExpectedFileByteForByte) {
    const std::filesystem::path steam = L"\\\\?\\C:\\Program Files (x86)\\Steam 游戏";
    const SteamPaths paths{
        .steam_dir = steam,
        .steam_exe = steam / L"steam.exe",
        .loginusers_vdf = steam / L"config" / L"loginusers.vdf",
    };
    const std::wstring base = L".velmora-4242-1700000000123456700-0";
    const RecoveryMaterials materials{
        .recovery_json = steam / L"config" / (base + L".recovery.json"),
        .pending_vdf = steam / L"config" / (base + L".pending.vdf"),
        .original_vdf = steam / L"config" / (base + L".original.vdf"),
        .written_files = {},
        .expected_original_sha256 = std::nullopt,
    };
    const std::string expected = testing::read_bytes(testing::beside_test_program(L"launch_recovery.json"));
    // read_bytes returns an empty string for a missing file, so this stops the test with a clear
    // message instead of a long mismatch.
    ASSERT_FALSE(expected.empty()) << "launch_recovery.json is missing beside the test program";

    const auto document = render_recovery_document(materials, paths, launch_record());
    // The error text is printed before the result is dereferenced on the next line.
    ASSERT_TRUE(document) << to_text(document.error());
    EXPECT_EQ(*document, expected);
}

TEST(RecoveryRecord, ValuesKeepTheirTypeAndEveryByte) {
    struct Case {
        RegistryValue value;
        const char* json;
        const char* why;
    };
    const Case cases[] = {
        {{REG_SZ, {'a', 0, 0, 0}}, R"({"data":[97,0,0,0],"kind":1})", "a REG_SZ with its terminating NUL"},
        {{REG_BINARY, {255, 0, 128}}, R"({"data":[255,0,128],"kind":3})", "another type as read, bytes 0 to 255"},
        {{REG_MULTI_SZ, {}}, R"({"data":[],"kind":7})", "no bytes is an empty array, not null"},
    };
    // The kind numbers are the Win32 type constants (REG_SZ 1, REG_BINARY 3, REG_MULTI_SZ 7), and
    // bytes appear as plain numbers 0 to 255.
    for (const Case& c : cases) EXPECT_EQ(serialize_registry_value(c.value).dump(), c.json) << c.why;

    RecoveryRecord record = launch_record();
    // 64 characters is the length of a SHA-256 digest in hex; both fields must come through
    // unchanged when present.
    record.original_vdf_sha256 = std::string(64, 'a');
    record.expected_vdf_sha256 = std::string(64, 'b');
    const auto json = serialize_recovery_record(record);
    EXPECT_EQ(json["original_vdf_sha256"], std::string(64, 'a'));
    EXPECT_EQ(json["expected_vdf_sha256"], std::string(64, 'b'));
}

}  // namespace
}  // namespace velmora::win
