/*
 * Test helpers for the Windows tests: a temporary folder per test that is removed on destruction,
 * the location of files placed beside the test program, and whole-file byte reads and writes.
 * ScratchDir builds a folder name from the running test, the process id, a counter and an optional
 * label, removes any leftover of that name, creates it, then resolves it to its final normalized
 * path.
 */
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"

namespace velmora::win::testing {

// A fresh folder of its own per test under the system's temporary folder, named by the test and the
// process, in the canonical \\?\ form that Steam discovery gives. Removed again at the end.
class ScratchDir {
public:
    explicit ScratchDir(std::wstring_view label = L"") {
        // Shared by all instances, so two folders made in the same test and process still get
        // different names.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // "x" stands in for the name when no test is running.
        const std::string test = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "x";
        wchar_t temp[MAX_PATH + 1];
        // The returned length excludes the terminating NUL, and the text ends with a backslash.
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        std::filesystem::path plain(std::wstring(temp, length));
        plain /= L"velmora-" + to_wide(test) + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                 std::to_wstring(counter++) + std::wstring(label);
        // Clears anything left by an earlier run with the same name before creating it afresh.
        std::filesystem::remove_all(plain);
        std::filesystem::create_directories(plain);
        path_ = canonical(plain);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(path_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(std::wstring_view name) const { return path_ / name; }

private:
    static std::filesystem::path canonical(const std::filesystem::path& dir) {
        // FILE_FLAG_BACKUP_SEMANTICS is required to open a handle to a folder.
        UniqueFile handle(::CreateFileW(dir.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        wchar_t buffer[2048];
        const DWORD length = ::GetFinalPathNameByHandleW(handle.get(), buffer, 2048, FILE_NAME_NORMALIZED);
        // Falls back to the path as given when the handle, the lookup or the 2048-character buffer
        // fails.
        if (!handle || length == 0 || length >= 2048) return dir;
        return std::filesystem::path(std::wstring(buffer, length));
    }

    std::filesystem::path path_;
};

// A file that the build put beside the test program.
inline std::filesystem::path beside_test_program(std::wstring_view name) {
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(std::wstring(self, length)).parent_path() / name;
}

inline void write_bytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file yields an empty string, which callers check.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace velmora::win::testing
