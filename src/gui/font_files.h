#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "domain/result.h"
#include "platform/windows/unique_handle.h"

namespace velmora::gui::detail {

// A font file mapped read-only: its pages are shared with the system's file cache, not private memory.
class MappedFile {
public:
    [[nodiscard]] static Result<MappedFile> open(const std::filesystem::path& path);
    MappedFile(MappedFile&&) noexcept = default;
    MappedFile& operator=(MappedFile&&) noexcept = default;

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {view_.get(), size_}; }

private:
    struct Unmap {
        void operator()(const std::uint8_t* view) const { ::UnmapViewOfFile(view); }
    };
    MappedFile() = default;

    win::UniqueFile file_;
    win::UniqueHandleNull mapping_;
    std::unique_ptr<const std::uint8_t, Unmap> view_;
    std::size_t size_ = 0;
};

// The index of the face whose family name matches in a font file or collection; none when no face does.
[[nodiscard]] std::optional<int> find_face_index(std::span<const std::uint8_t> font_file, std::string_view family);

// Whether the face covers a character.
[[nodiscard]] bool face_has_glyph(std::span<const std::uint8_t> font_file, int index, char32_t codepoint);

// The system's font folder, e.g. C:\Windows\Fonts.
[[nodiscard]] std::filesystem::path system_font_folder();

}  // namespace velmora::gui::detail
