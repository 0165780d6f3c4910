#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::e2e {

// The values of a key below HKEY_CURRENT_USER, saved when made and put back when dropped: the key is
// deleted again when it did not exist, otherwise its values become the saved ones. Subkeys are left alone.
class RegistryBackup {
public:
    explicit RegistryBackup(std::wstring path);
    ~RegistryBackup();
    RegistryBackup(const RegistryBackup&) = delete;
    RegistryBackup& operator=(const RegistryBackup&) = delete;

    // Removes the key's values, for a test that starts from none.
    void clear() const;

private:
    struct Value {
        std::wstring name;
        DWORD kind;
        std::vector<BYTE> data;
    };
    std::wstring path_;
    std::optional<std::vector<Value>> saved_;
};

// The real program reads Steam's own registry key, so the tests that run it write that key: they do so
// only under Wine inside the throw-away prefix of the build (build/wine-prefix), never in a user's own.
[[nodiscard]] bool in_throw_away_prefix();

}  // namespace velmora::e2e
