#include "vdf/account_fields.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace velmora {
namespace {

// All known fields are eight letters or more, which letters_equal below relies on.
static_assert([] {
    for (const std::string_view field : KNOWN_ACCOUNT_FIELDS) {
        if (field.size() < 8) return false;
        for (char c : field) {
            if (fold_ascii(c) < 'a' || fold_ascii(c) > 'z') return false;
        }
    }
    return true;
}());

// A key's one candidate is chosen by its length and its first letter in either case: a table of sixteen
// slots, each empty or holding one known field.
constexpr std::size_t NO_FIELD = KNOWN_ACCOUNT_FIELDS.size();

constexpr std::size_t slot_of(std::size_t size, char first) {
    return (size * 4 + (static_cast<unsigned char>(first) | 0x20u)) & 15u;
}

constexpr std::array<std::size_t, 16> make_field_slots() {
    std::array<std::size_t, 16> slots{};
    slots.fill(NO_FIELD);
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        slots[slot_of(KNOWN_ACCOUNT_FIELDS[i].size(), KNOWN_ACCOUNT_FIELDS[i][0])] = i;
    }
    return slots;
}
constexpr std::array<std::size_t, 16> FIELD_SLOTS = make_field_slots();

static_assert([] {
    for (std::size_t i = 0; i < KNOWN_ACCOUNT_FIELDS.size(); ++i) {
        if (FIELD_SLOTS[slot_of(KNOWN_ACCOUNT_FIELDS[i].size(), KNOWN_ACCOUNT_FIELDS[i][0])] != i) return false;
    }
    return true;
}(), "two known fields share a slot: change slot_of");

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
    const std::size_t candidate = FIELD_SLOTS[slot_of(key.size(), key[0])];
    if (candidate == NO_FIELD || KNOWN_ACCOUNT_FIELDS[candidate].size() != key.size()) return std::nullopt;
    return letters_equal(key, KNOWN_ACCOUNT_FIELDS[candidate]) ? std::optional<std::size_t>(candidate) : std::nullopt;
}

}  // namespace velmora
