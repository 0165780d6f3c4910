/*
 * Tests write_whole_file against a real scratch folder. A write creates the file or fully replaces
 * it, and the folder ends up holding only that one name. A write that fails returns an Io error,
 * and the folder keeps exactly what it held before.
 */
#include "platform/windows/whole_file_write.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace velmora::win {
namespace {

using testing::ScratchDir;

// Lists the bare names directly inside the folder, so a test can compare the whole listing with
// one expected name and see any leftover temporary file.
std::vector<std::wstring> names_in(const std::filesystem::path& folder) {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// Views the text's bytes in place without copying them; the literals passed here outlive the call.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(WholeFileWrite, CreatesOrReplacesAndLeavesNoTemporaryFile) {
    const ScratchDir folder;
    const auto path = folder / L"icon.ico";
    ASSERT_TRUE(write_whole_file(path, bytes_of("first, and longer")));
    EXPECT_EQ(testing::read_bytes(path), "first, and longer");
    // The second content is shorter than the first, so any tail left over from the first write
    // would show in the comparison below.
    ASSERT_TRUE(write_whole_file(path, bytes_of("second")));
    EXPECT_EQ(testing::read_bytes(path), "second");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::wstring>{L"icon.ico"});
}

TEST(WholeFileWrite, FailureLeavesWhatWasThere) {
    const ScratchDir folder;
    const auto blocked = folder / L"icon.ico";
    // A directory under the target name makes the write fail for real.
    std::filesystem::create_directory(blocked);
    const auto written = write_whole_file(blocked, bytes_of("new"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().is<AppError::Io>()) << to_debug_text(written.error());
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(names_in(folder.path()), std::vector<std::wstring>{L"icon.ico"});

    // A missing parent folder also fails, and nothing new may appear in the scratch folder.
    EXPECT_FALSE(write_whole_file(folder / L"missing" / L"icon.ico", bytes_of("new")));
    EXPECT_EQ(names_in(folder.path()), std::vector<std::wstring>{L"icon.ico"});
}

}  // namespace
}  // namespace velmora::win
