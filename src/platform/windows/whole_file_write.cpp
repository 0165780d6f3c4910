/*
 * Replaces a file's contents in one step. The bytes go to a sibling named after the path plus the
 * process id and ".tmp", are flushed, and the sibling is then renamed over the target with
 * write-through. Any failure deletes the sibling.
 */
#include "platform/windows/whole_file_write.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

Status write_and_flush(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    const UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (!file) return fail(last_io_error());
    std::size_t written = 0;
    while (written < bytes.size()) {
        // WriteFile takes a DWORD count, so larger spans go in chunks of at most 1 GiB
        // (0x4000'0000 bytes), each advanced by what the call reports written.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 0x4000'0000));
        DWORD done = 0;
        if (!::WriteFile(file.get(), bytes.data() + written, chunk, &done, nullptr)) return fail(last_io_error());
        written += done;
    }
    // The rename must never reach the disk before the bytes it names.
    if (!::FlushFileBuffers(file.get())) return fail(last_io_error());
    return {};
}

}  // namespace

Status write_whole_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    auto temporary = path;
    temporary += L"." + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    auto written = write_and_flush(temporary, bytes);
    if (written && !::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        written = fail(last_io_error());
    if (!written) ::DeleteFileW(temporary.c_str());
    return written;
}

}  // namespace velmora::win
