#include "platform/windows/vdf_file.h"

#include "platform/windows/canonical_path.h"
#include "platform/windows/capped_file_read.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

bool same_name_ignoring_case(const std::filesystem::path& a, const std::filesystem::path& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The file reached through this name lies elsewhere: a link that the system followed when it opened it.
Result<bool> opened_elsewhere(HANDLE file, const std::filesystem::path& path) {
    VELMORA_TRY_ASSIGN(const std::filesystem::path opened, final_path_of(file));
    VELMORA_TRY_ASSIGN(const std::filesystem::path folder, canonicalize_path(path.parent_path()));
    return !same_path(opened.parent_path(), folder) || !same_name_ignoring_case(opened.filename(), path.filename());
}

}  // namespace

Result<std::vector<std::uint8_t>> read_vdf_file(const std::filesystem::path& path) {
    // One byte past the cap tells an oversized file apart without reading the rest of it.
    VELMORA_TRY_ASSIGN(auto bytes, read_file_capped(path, MAX_VDF_FILE_BYTES + 1));
    if (bytes.size() > MAX_VDF_FILE_BYTES) return fail(invalid_error("VDF 文件超过 4 MiB 上限"));
    return bytes;
}

Status require_plain_file(HANDLE file, const std::filesystem::path& path) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) return fail(last_io_error());
    const std::string shown = to_utf8_lossy(path.native());
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return fail(invalid_error("登录配置是符号链接或重解析点，请换成普通文件后重试：" + shown));
    if (info.nNumberOfLinks > 1)
        return fail(invalid_error("登录配置有多个硬链接，请换成只有一个名称的普通文件后重试：" + shown));
    // Wine opens a Unix symbolic link as the file it points to and shows no reparse point; only the
    // name of the opened file tells.
    VELMORA_TRY_ASSIGN(const bool elsewhere, opened_elsewhere(file, path));
    if (elsewhere) return fail(invalid_error("登录配置是符号链接或重解析点，请换成普通文件后重试：" + shown));
    return {};
}

Status replace_file(const std::filesystem::path& replaced, const std::filesystem::path& replacement,
                    const std::optional<std::filesystem::path>& backup, ReplaceFileFn replace) {
    const LPCWSTR backup_name = backup ? backup->c_str() : nullptr;
    if (!replace(replaced.c_str(), replacement.c_str(), backup_name, 0, nullptr, nullptr))
        return fail(wrap_last_error("替换登录配置失败，请保留原件与恢复材料"));
    return {};
}

}  // namespace velmora::win
