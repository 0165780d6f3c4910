#include "vdf/account_fields.h"

#include <cstdint>
#include <cstring>

namespace velmora {
namespace {

// The lookup below picks its one candidate by length and first letter, and compares with
// letters_equal: that holds while no two known fields share both, and all are eight letters or more.
static_assert([] {
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        const std::string_view field = KNOWN_ACCOUNT_FIELDS[i];
        if (field.size() < 8) return false;
        for (char c : field) {
            if (fold_ascii(c) < 'a' || fold_ascii(c) > 'z') return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const std::string_view other = KNOWN_ACCOUNT_FIELDS[j];
            if (other.size() == field.size() && fold_ascii(other[0]) == fold_ascii(field[0])) return false;
        }
    }
    return true;
}());

// keys_equal for a `name` of eight or more ASCII letters: setting the 0x20 bit on both sides makes
// only the two cases of a letter equal. Eight bytes at a time, the last eight overlapping the ones
// before.
bool letters_equal(std::string_view key, std::string_view name) {
    const auto lowered_word = [](std::string_view text, std::size_t at) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        return word | 0x2020202020202020ull;
    };
    for (std::size_t at = 0; at + 8 < key.size(); at += 8) {
        if (lowered_word(key, at) != lowered_word(name, at)) return false;
    }
    return lowered_word(key, key.size() - 8) == lowered_word(name, key.size() - 8);
}

}  // namespace

// Every field of every account is looked up, so it pays to compare with one candidate only.
std::optional<std::size_t> known_field_index(std::string_view key) noexcept {
    if (key.empty()) return std::nullopt;
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        const std::string_view field = KNOWN_ACCOUNT_FIELDS[i];
        if (field.size() == key.size() && fold_ascii(field[0]) == fold_ascii(key[0])) {
            return letters_equal(key, field) ? std::optional<std::size_t>(i) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace velmora
