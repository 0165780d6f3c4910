#include "platform/windows/registry.h"

#include <algorithm>

#include "platform/windows/text_conversion.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

constexpr REGSAM KEY_READ_ONLY = KEY_QUERY_VALUE;
constexpr REGSAM KEY_READ_WRITE = KEY_QUERY_VALUE | KEY_SET_VALUE;

bool optional_values_equal(const std::optional<RegistryValue>& a, const std::optional<RegistryValue>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->kind == b->kind && a->data == b->data);
}

}  // namespace

Result<UniqueKey> open_user_key(std::string_view subkey, bool writable) {
    // The handle is taken over only on success: a failed call promises nothing about the output.
    HKEY key = nullptr;
    const LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, to_wide(subkey).c_str(), 0,
                                           writable ? KEY_READ_WRITE : KEY_READ_ONLY, &key);
    VELMORA_TRY(wrap_win32_status(static_cast<std::uint32_t>(status), "打开当前用户注册表失败"));
    return UniqueKey(key);
}

Result<UniqueKey> create_user_key(std::string_view subkey) {
    HKEY key = nullptr;
    const LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, to_wide(subkey).c_str(), 0, nullptr,
                                             REG_OPTION_NON_VOLATILE, KEY_READ_WRITE, nullptr, &key, nullptr);
    VELMORA_TRY(wrap_win32_status(static_cast<std::uint32_t>(status), "创建当前用户注册表项失败"));
    return UniqueKey(key);
}

Result<std::optional<RegistryValue>> read_registry_value(HKEY key, std::string_view name, RegQueryValueFn query) {
    const std::wstring wide_name = to_wide(name);
    for (int attempt = 0; attempt < REGISTRY_READ_ATTEMPTS; ++attempt) {
        DWORD kind = 0;
        DWORD size = 0;
        LSTATUS status = query(key, wide_name.c_str(), nullptr, &kind, nullptr, &size);
        if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        VELMORA_TRY(wrap_win32_status(static_cast<std::uint32_t>(status), "查询注册表值长度失败"));
        if (size > MAX_REGISTRY_VALUE_BYTES) return fail(platform_error("注册表值超过 64 KiB 上限"));

        std::vector<std::uint8_t> buffer(size);
        // A null data pointer turns the read into another size query, which would report a value that grew
        // from empty as a success with nothing read; a valid pointer with size 0 reports ERROR_MORE_DATA.
        std::uint8_t no_data = 0;
        DWORD returned = size;
        status = query(key, wide_name.c_str(), nullptr, &kind, buffer.empty() ? &no_data : buffer.data(), &returned);
        if (status == ERROR_MORE_DATA) continue;
        if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
        VELMORA_TRY(wrap_win32_status(static_cast<std::uint32_t>(status), "读取注册表值失败"));

        // A value that shrank between the two calls is read at its new size.
        buffer.resize(std::min<std::size_t>(returned, buffer.size()));
        return RegistryValue{kind, std::move(buffer)};
    }
    return fail(platform_error("注册表持续被外部修改，请重试"));
}

Status write_registry_value(HKEY key, std::string_view name, const std::optional<RegistryValue>& value) {
    const std::wstring wide_name = to_wide(name);
    if (!value) {
        const LSTATUS status = ::RegDeleteValueW(key, wide_name.c_str());
        if (status == ERROR_FILE_NOT_FOUND) return {};
        return wrap_win32_status(static_cast<std::uint32_t>(status), "更新注册表值失败");
    }
    if (value->data.size() > MAX_REGISTRY_VALUE_BYTES) return fail(platform_error("注册表值过大"));
    // For a string type RegSetValueExW looks at the units just before and just after the data, and when the
    // data ends in a non-NUL unit followed by a NUL in memory it stores one unit more. Framing the bytes with a
    // NUL before and a non-NUL after keeps it inside our buffer and stores the bytes exactly as given.
    std::vector<BYTE> framed(value->data.size() + 4, 0);
    std::copy(value->data.begin(), value->data.end(), framed.begin() + 2);
    framed[framed.size() - 2] = 0xFF;
    framed[framed.size() - 1] = 0xFF;
    const LSTATUS status = ::RegSetValueExW(key, wide_name.c_str(), 0, value->kind, framed.data() + 2,
                                            static_cast<DWORD>(value->data.size()));
    return wrap_win32_status(static_cast<std::uint32_t>(status), "更新注册表值失败");
}

Result<std::string> decode_registry_string(const RegistryValue& value) {
    if (value.kind != REG_SZ || value.data.size() % 2 != 0) {
        return fail(platform_error("注册表字符串类型或长度无效"));
    }
    std::wstring units(value.data.size() / 2, L'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<wchar_t>(value.data[2 * i] | (value.data[2 * i + 1] << 8));
    }
    // Exactly one terminating NUL belongs to the stored form; a second one is content.
    if (!units.empty() && units.back() == L'\0') units.pop_back();
    if (units.find(L'\0') != std::wstring::npos) return fail(platform_error("注册表字符串包含嵌入 NUL"));
    auto text = to_utf8_strict(units);
    if (!text) return fail(platform_error("注册表字符串不是有效 Unicode"));
    return std::move(*text);
}

tl::expected<std::uint32_t, std::vector<std::uint8_t>> decode_registry_dword(std::vector<std::uint8_t> bytes) {
    if (bytes.size() != 4) return tl::unexpected(std::move(bytes));
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

RegistrySnapshot copy_snapshot(const RegistrySnapshot& snapshot) { return snapshot; }

bool snapshots_equal(const RegistrySnapshot& a, const RegistrySnapshot& b) {
    return optional_values_equal(a.auto_login_user, b.auto_login_user) &&
           optional_values_equal(a.remember_password, b.remember_password);
}

}  // namespace velmora::win
