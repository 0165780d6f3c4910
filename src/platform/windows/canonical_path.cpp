/*
 * Turns a path into the name the system reports for the opened file, and builds and compares such
 * names as text. canonicalize_path opens the target and passes the handle to final_path_of, which
 * grows its buffer until the name fits. join_canonical appends components without cutting into the
 * root, and same_path compares component lists.
 */
#include "platform/windows/canonical_path.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::vector<std::wstring_view> components(std::wstring_view text) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    // Runs one index past the end so the last component is flushed; empty pieces from doubled,
    // leading or trailing separators are skipped, so "a//b/" gives "a" and "b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_separator(text[i])) {
            if (i > start) parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool is_drive(std::wstring_view part) {
    return part.size() == 2 && part[1] == L':' &&
           ((part[0] >= L'A' && part[0] <= L'Z') || (part[0] >= L'a' && part[0] <= L'z'));
}

wchar_t upper_ascii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// The length of the root that ".." never removes: "\\?\C:", "\\?\UNC\server\share", "C:" or "\\server\share".
std::size_t root_length(std::wstring_view text) {
    // Example "\\?\UNC\srv\sh\x": skip is 3, and the searches from index 4 find backslashes at 7,
    // 11 and 14, so the root is "\\?\UNC\srv\sh"; for "\\?\C:\x" one search finds 6, giving
    // "\\?\C:".
    std::size_t skip = 0;
    if (text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\")) {
        skip = text.substr(4).starts_with(L"UNC\\") ? 3 : 1;
        std::size_t end = 4;
        for (std::size_t part = 0; part < skip && end <= text.size(); ++part) {
            end = text.find(L'\\', end + 1);
            if (end == std::wstring_view::npos) return text.size();
        }
        return end;
    }
    return text.size() >= 2 && text[1] == L':' ? 2 : 0;
}

}  // namespace

Result<std::filesystem::path> canonicalize_path(const std::filesystem::path& path) {
    // No access rights are needed to ask for the name; backup semantics let a directory open too.
    const UniqueFile file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return fail(last_io_error());
    return final_path_of(file.get());
}

Result<std::filesystem::path> final_path_of(HANDLE file) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return fail(last_io_error());
        // Too small a buffer gives the size needed including the NUL; a fit gives the length without it.
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(std::move(name));
        }
        name.resize(length);
    }
}

std::filesystem::path join_canonical(const std::filesystem::path& base, std::wstring_view relative) {
    std::wstring joined = base.native();
    while (joined.size() > root_length(joined) && is_separator(joined.back())) joined.pop_back();
    const std::size_t root = root_length(joined);
    for (const auto part : components(relative)) {
        if (part == L".") continue;
        if (part == L"..") {
            const std::size_t last = joined.find_last_of(L"\\/");
            // ".." stops at the root: "\\?\C:\x" becomes "\\?\C:", and a further ".." finds only a
            // separator before the root and leaves the path unchanged.
            if (last != std::wstring::npos && last >= root) joined.resize(last);
            continue;
        }
        joined += L'\\';
        joined += part;
    }
    return joined;
}

bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto left = components(a.native());
    const auto right = components(b.native());
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] == right[i]) continue;
        if (!is_drive(left[i]) || !is_drive(right[i]) || upper_ascii(left[i][0]) != upper_ascii(right[i][0])) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora::win
