/*
 * Reads a file into memory, never more than limit bytes, and returns the first limit bytes when
 * the file is longer. The reported size only sizes the first buffer; the loop reads until ReadFile
 * returns no bytes, doubling the buffer up to the limit, so a file that changes size while it is
 * read still ends correctly.
 */
#include "platform/windows/capped_file_read.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {

Result<std::vector<std::uint8_t>> read_file_capped(const std::filesystem::path& path, std::size_t limit) {
    const UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return fail(last_io_error());

    LARGE_INTEGER size{};
    const std::size_t expected =
        ::GetFileSizeEx(file.get(), &size)
            ? static_cast<std::size_t>(std::clamp<LONGLONG>(size.QuadPart, 0, static_cast<LONGLONG>(limit)))
            : 0;
    // Room for one byte more than the size reported, so that the end of file shows without growing.
    std::vector<std::uint8_t> bytes(std::min(limit, std::max<std::size_t>(expected + 1, 4096)));
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // At the cap the rest of the file stays unread and no error is given; a limit of 0
            // returns an empty vector at once.
            if (filled == limit) break;
            bytes.resize(std::min(limit, bytes.size() * 2));
        }
        // ReadFile counts in 32 bits.
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 0x4000'0000));
        DWORD read = 0;
        if (!::ReadFile(file.get(), bytes.data() + filled, wanted, &read, nullptr)) return fail(last_io_error());
        if (read == 0) break;
        filled += read;
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace velmora::win
