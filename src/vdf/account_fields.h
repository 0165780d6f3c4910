#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora {

// The fields of an account that this program reads; every other key in an account is left alone.
inline constexpr std::array<std::string_view, 8> KNOWN_ACCOUNT_FIELDS = {
    "AccountName",    "PersonaName", "RememberPassword", "WantsOfflineMode", "SkipOfflineModeWarning",
    "AllowAutoLogin", "MostRecent",  "Timestamp",
};
// Known fields that take any text; the others are flags, "0" or "1".
inline constexpr std::array<std::string_view, 3> TEXT_ACCOUNT_FIELDS = {"AccountName", "PersonaName", "Timestamp"};

[[nodiscard]] constexpr char fold_ascii(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Keys compare ASCII case-insensitively: same length, bytes equal after folding A-Z onto a-z.
[[nodiscard]] constexpr bool keys_equal(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    }
    return true;
}

// The index of `key` in KNOWN_ACCOUNT_FIELDS, compared as keys are.
[[nodiscard]] std::optional<std::size_t> known_field_index(std::string_view key) noexcept;

// The index of a known field, fixed when the program is compiled.
consteval std::size_t known_field(std::string_view name) {
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        if (KNOWN_ACCOUNT_FIELDS[i] == name) return i;
    }
    throw "not a known account field";
}

// One bit per known field that takes any text, by index into KNOWN_ACCOUNT_FIELDS.
inline constexpr unsigned TEXT_FIELD_BITS = [] {
    unsigned bits = 0;
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        for (std::string_view field : TEXT_ACCOUNT_FIELDS) {
            if (field == KNOWN_ACCOUNT_FIELDS[i]) bits |= 1u << i;
        }
    }
    return bits;
}();

// Whether the known field of that index takes any text (else it is a flag).
[[nodiscard]] constexpr bool is_text_field(std::size_t known_index) noexcept {
    return ((TEXT_FIELD_BITS >> known_index) & 1u) != 0;
}

}  // namespace velmora
