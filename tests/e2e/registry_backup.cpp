/*
 * Saves and restores the values of one key below HKEY_CURRENT_USER, and tells whether the process
 * runs under Wine in the build's throw-away prefix. The constructor records the values, or nothing
 * when the key cannot be opened. The destructor uses that record to either delete the key or clear
 * it and write the saved values back. in_throw_away_prefix is the guard that lets the end-to-end
 * tests touch Steam's real key at all.
 */
#include "e2e/registry_backup.h"

#include <string_view>

namespace velmora::e2e {
namespace {

std::vector<std::wstring> value_names(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        // 16,384 wide characters holds the longest registry value name plus its NUL.
        wchar_t name[16'384];
        DWORD length = 16'384;
        // Enumeration stops at the first failure, which includes the end of the list.
        if (::RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(name, length);
    }
    return names;
}

}  // namespace

RegistryBackup::RegistryBackup(std::wstring path) : path_(std::move(path)) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    std::vector<Value> values;
    for (const auto& name : value_names(key)) {
        DWORD kind = 0;
        DWORD size = 0;
        ::RegQueryValueExW(key, name.c_str(), nullptr, &kind, nullptr, &size);
        std::vector<BYTE> data(size);
        ::RegQueryValueExW(key, name.c_str(), nullptr, &kind, data.data(), &size);
        // The second query reports the bytes actually written, which may be fewer than the first
        // query sized.
        data.resize(size);
        values.push_back({name, kind, std::move(data)});
    }
    ::RegCloseKey(key);
    // saved_ is set only when the key could be opened, so an unset saved_ means the key did not
    // exist.
    saved_ = std::move(values);
}

RegistryBackup::~RegistryBackup() {
    if (!saved_) {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        return;
    }
    // Values added during the test are removed before the saved ones are written back.
    clear();
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (const auto& value : *saved_)
        ::RegSetValueExW(key, value.name.c_str(), 0, value.kind, value.data.data(), static_cast<DWORD>(value.data.size()));
    ::RegCloseKey(key);
}

void RegistryBackup::clear() const {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ | KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    for (const auto& name : value_names(key)) ::RegDeleteValueW(key, name.c_str());
    ::RegCloseKey(key);
}

bool in_throw_away_prefix() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version, so a missing export means native Windows and the
    // answer is false.
    if (ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr) return false;
    wchar_t prefix[4096] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"WINEPREFIX", prefix, 4096);
    constexpr std::wstring_view throw_away = L"/build/wine-prefix";
    // A length of 4096 or more is the size GetEnvironmentVariableW would need, so the buffer holds
    // nothing usable; that case counts as empty, like an unset variable.
    const std::wstring_view value(prefix, length < 4096 ? length : 0);
    return value.size() >= throw_away.size() && value.substr(value.size() - throw_away.size()) == throw_away;
}

}  // namespace velmora::e2e
