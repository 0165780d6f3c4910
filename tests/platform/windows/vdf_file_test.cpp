/*
 * Tests read_vdf_file, which reads a whole file into bytes under a 4 MiB cap, and replace_file,
 * which swaps a replacement file over a target and can keep the old contents as a backup. Each
 * test writes into its own ScratchDir, then checks the exact bytes read back, or the AppError kind
 * and message and that the files on disk are as expected.
 */
#include "platform/windows/vdf_file.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace velmora::win {
namespace {

using testing::ScratchDir;

// Byte i is i*7 plus a shift that grows by one every 251 bytes, so the pattern does not repeat
// every 256 bytes as i*7 alone would; e.g. byte 251 is 1758, stored as 222.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

TEST(ReadVdfFile, SizesAroundTheCap) {
    struct Case {
        std::size_t size;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {0, true, "an empty file gives no bytes and no error"},
        {5000, true, "more than the first read's room"},
        {MAX_VDF_FILE_BYTES, true, "exactly 4 MiB is allowed"},
        {MAX_VDF_FILE_BYTES + 1, false, "one byte over"},
        {MAX_VDF_FILE_BYTES + 300'000, false, "far over"},
    };
    const ScratchDir dir;
    for (const Case& c : cases) {
        // Each size gets its own file name, so no case reads a file left by another.
        const auto file = dir / (L"loginusers-" + std::to_wstring(c.size) + L".vdf");
        const std::string content = patterned(c.size);
        testing::write_bytes(file, content);
        const auto bytes = read_vdf_file(file);
        if (c.accepted) {
            ASSERT_TRUE(bytes) << c.why << ": " << to_text(bytes.error());
            EXPECT_TRUE(std::string(bytes->begin(), bytes->end()) == content) << c.why;
        } else {
            ASSERT_FALSE(bytes) << c.why;
            const auto* invalid = bytes.error().as<AppError::Invalid>();
            ASSERT_NE(invalid, nullptr) << c.why;
            EXPECT_EQ(invalid->message, "VDF 文件超过 4 MiB 上限") << c.why;
        }
    }
}

TEST(ReadVdfFile, MissingFileAndFolderAreIoErrors) {
    const ScratchDir dir;
    // Both a missing file and a missing config folder give Io errors whose description carries the
    // OS error code.
    for (const auto& path : {dir / L"loginusers.vdf", dir / L"config\\loginusers.vdf"}) {
        const auto bytes = read_vdf_file(path);
        ASSERT_FALSE(bytes);
        const auto* io = bytes.error().as<AppError::Io>();
        ASSERT_NE(io, nullptr) << to_debug_text(bytes.error());
        EXPECT_NE(io->description.find("(os error"), std::string::npos) << io->description;
    }
}

TEST(ReadVdfFile, ReadsAFileThatAnotherHandleHasOpenForWriting) {
    const ScratchDir dir;
    const auto file = dir / L"loginusers.vdf";
    testing::write_bytes(file, "\"users\"\n{\n}\n");
    // This handle shares read and write, so read_vdf_file can only open the file if it also allows
    // another writer; the 12 expected bytes are the whole written text.
    const UniqueFile writer(::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    const auto bytes = read_vdf_file(file);
    ASSERT_TRUE(bytes) << to_text(bytes.error());
    EXPECT_EQ(bytes->size(), 12u);
}

TEST(ReplaceFileWithBackup, SwapsTheReplacementInAndKeepsTheOldFileAsBackup) {
    const ScratchDir dir;
    const auto target = dir / L"loginusers.vdf";
    const auto replacement = dir / L"new.vdf";
    const auto backup = dir / L"old.vdf";
    testing::write_bytes(target, "old text");
    testing::write_bytes(replacement, "new text");

    // After the swap the target holds the new text, the backup the old, and the replacement file
    // no longer exists.
    ASSERT_TRUE(replace_file(target, replacement, backup));
    EXPECT_EQ(testing::read_bytes(target), "new text");
    EXPECT_EQ(testing::read_bytes(backup), "old text");
    EXPECT_FALSE(std::filesystem::exists(replacement));

    testing::write_bytes(replacement, "third text");
    // With nullopt for the backup the target is still replaced, just without keeping the old text.
    ASSERT_TRUE(replace_file(target, replacement, std::nullopt)) << "without a backup";
    EXPECT_EQ(testing::read_bytes(target), "third text");
}

TEST(ReplaceFileWithBackup, FailureKeepsBothFilesAndNamesTheStep) {
    const ScratchDir dir;
    const auto target = dir / L"loginusers.vdf";
    testing::write_bytes(target, "old text");

    // The replacement does not exist, so the call fails with a Platform error that starts with the
    // replace-failure prefix, and the target keeps its old text.
    const auto status = replace_file(target, dir / L"missing.vdf", dir / L"old.vdf");
    ASSERT_FALSE(status);
    const auto* platform = status.error().as<AppError::Platform>();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->message.rfind("替换登录配置失败，请保留原件与恢复材料：", 0), 0u) << platform->message;
    EXPECT_EQ(testing::read_bytes(target), "old text");
}

}  // namespace
}  // namespace velmora::win
