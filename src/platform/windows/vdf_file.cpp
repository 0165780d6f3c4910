#include "platform/windows/vdf_file.h"

#include "platform/windows/capped_file_read.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {

Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) {
    // One byte past the cap tells an oversized file apart without reading the rest of it.
    VELMORA_TRY_ASSIGN(auto bytes, read_file_capped(path, MAX_VDF_FILE_BYTES + 1));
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
