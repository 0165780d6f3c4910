/*
 * Builds the registry values a switch or a launch writes: the login name as a UTF-16 little-endian
 * REG_SZ byte buffer, and RememberPassword as the little-endian DWORD 1.
 */
#include "switch/target_snapshot.h"

#include "platform/windows/text_conversion.h"

namespace velmora {

win::RegistrySnapshot build_target_snapshot(std::string_view login_name) {
    // REG_SZ as Steam writes it: UTF-16 little-endian with its terminating zero unit.
    std::vector<std::uint8_t> name_bytes;
    const std::wstring units = win::to_wide(login_name);
    name_bytes.reserve((units.size() + 1) * 2);
    for (const wchar_t unit : units) {
        // Each unit is written low byte first, so 'A' (0x0041) becomes 0x41, 0x00.
        name_bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        name_bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
    }
    // These two zero bytes are the terminating zero unit that the reserve already counted.
    name_bytes.push_back(0);
    name_bytes.push_back(0);
    return win::RegistrySnapshot{
        .auto_login_user = win::RegistryValue{REG_SZ, std::move(name_bytes)},
        .remember_password = win::RegistryValue{REG_DWORD, {1, 0, 0, 0}},
    };
}

}  // namespace velmora
