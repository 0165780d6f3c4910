#include "platform/windows/vdf_file.h"

#include <algorithm>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {

Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    {
        UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return fail(last_io_error());

        // One byte past the cap tells an oversized file apart without reading the rest of it.
        constexpr std::size_t limit = MAX_VDF_FILE_BYTES + 1;
        LARGE_INTEGER size{};
        const std::size_t expected =
            ::GetFileSizeEx(file.get(), &size) ? static_cast<std::size_t>(std::clamp<LONGLONG>(size.QuadPart, 0, limit))
                                               : 0;
        // Room for one byte more than the size reported, so that the end of file shows without growing.
        bytes.resize(std::min(limit, std::max<std::size_t>(expected + 1, 4096)));
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                if (filled == limit) break;
                bytes.resize(std::min(limit, bytes.size() * 2));
            }
            DWORD read = 0;
            if (!::ReadFile(file.get(), bytes.data() + filled, static_cast<DWORD>(bytes.size() - filled), &read,
                            nullptr))
                return fail(last_io_error());
            if (read == 0) break;
            filled += read;
        }
        bytes.resize(filled);
    }
    if (bytes.size() > MAX_VDF_FILE_BYTES) return fail(invalid_error("VDF 文件超过 4 MiB 上限"));
    return bytes;
}

Status replace_file(const std::filesystem::path& replaced, const std::filesystem::path& replacement,
                    const std::optional<std::filesystem::path>& backup, ReplaceFileFn replace) {
    const LPCWSTR backup_name = backup ? backup->c_str() : nullptr;
    if (!replace(replaced.c_str(), replacement.c_str(), backup_name, 0, nullptr, nullptr))
        return fail(wrap_last_error("替换登录配置失败，请保留原件与恢复材料"));
    return {};
}

}  // namespace velmora::win
