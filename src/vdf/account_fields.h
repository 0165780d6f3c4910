#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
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

// keys_equal for a `name` made of ASCII letters: setting the 0x20 bit on both sides turns only the
// two cases of a letter into the same lower-case letter. At run time eight bytes at a time, the last
// eight overlapping the ones before.
[[nodiscard]] constexpr bool letters_equal(std::string_view key, std::string_view name) noexcept {
    if (key.size() != name.size()) return false;
    if (!std::is_constant_evaluated() && key.size() >= 8) {
        const auto lowered_word = [](std::string_view text, std::size_t at) {
            std::uint64_t word = 0;
            std::memcpy(&word, text.data() + at, 8);
            return word | 0x2020202020202020ull;
        };
        for (std::size_t i = 0; i + 8 < key.size(); i += 8) {
            if (lowered_word(key, i) != lowered_word(name, i)) return false;
        }
        return lowered_word(key, key.size() - 8) == lowered_word(name, key.size() - 8);
    }
    for (std::size_t i = 0; i < key.size(); ++i) {
        if ((key[i] | 0x20) != (name[i] | 0x20)) return false;
    }
    return true;
}

// The index of `key` in KNOWN_ACCOUNT_FIELDS, compared as keys are. Every field of every account
// is looked up, so the length and the first letter pick the one candidate to compare.
[[nodiscard]] constexpr std::optional<std::size_t> known_field_index(std::string_view key) noexcept {
    if (key.empty()) return std::nullopt;
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        const std::string_view field = KNOWN_ACCOUNT_FIELDS[i];
        if (field.size() == key.size() && (field[0] | 0x20) == (key[0] | 0x20)) {
            return letters_equal(key, field) ? std::optional<std::size_t>(i) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The index of a known field, fixed when the program is compiled.
consteval std::size_t known_field(std::string_view name) {
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        if (KNOWN_ACCOUNT_FIELDS[i] == name) return i;
    }
    throw "not a known account field";
}

// The shortcut above holds while no two known fields share their length and first letter, and
// letters_equal while they are made of letters.
static_assert([] {
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        for (char c : KNOWN_ACCOUNT_FIELDS[i]) {
            if (fold_ascii(c) < 'a' || fold_ascii(c) > 'z') return false;
        }
        if (known_field_index(KNOWN_ACCOUNT_FIELDS[i]) != i) return false;
    }
    return true;
}());

// Whether the known field of that index takes any text (else it is a flag).
[[nodiscard]] constexpr bool is_text_field(std::size_t known_index) noexcept {
    for (std::string_view field : TEXT_ACCOUNT_FIELDS) {
        if (field == KNOWN_ACCOUNT_FIELDS[known_index]) return true;
    }
    return false;
}

}  // namespace velmora
