#pragma once

#include <cstdint>
#include <string_view>

namespace velmora::gui {

// Identifies a widget or an area from frame to frame: derived from an area's id and a key.
class Id {
public:
    constexpr Id() = default;
    [[nodiscard]] static Id from(std::string_view key);
    [[nodiscard]] Id with(std::string_view key) const;
    [[nodiscard]] Id with(std::uint64_t key) const;

    [[nodiscard]] constexpr std::uint32_t value() const { return value_; }
    [[nodiscard]] static constexpr Id from_value(std::uint32_t value) {
        Id id;
        id.value_ = value;
        return id;
    }
    friend constexpr bool operator==(Id, Id) = default;

private:
    std::uint32_t value_ = 0;
};

}  // namespace velmora::gui
