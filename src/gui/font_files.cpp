/*
 * Maps font files read-only and reads their name and character tables with stb_truetype. It also
 * finds the system's font folder. A caller opens a MappedFile, passes bytes() to find_face_index,
 * and may then give that index to face_has_glyph. The map's bytes must outlive both calls.
 */
#include "gui/font_files.h"

#include <shlobj.h>

#include <memory>

#include "platform/windows/win32_error.h"

// Dear ImGui's own copy of stb_truetype, compiled here privately for reading name tables.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

namespace velmora::gui::detail {

Result<MappedFile> MappedFile::open(const std::filesystem::path& path) {
    MappedFile mapped;
    // Sharing delete access lets the font file be renamed or deleted while it stays mapped.
    mapped.file_.reset(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!mapped.file_) return fail(win::last_io_error());
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(mapped.file_.get(), &size)) return fail(win::last_io_error());
    // A font file is never near 4 GiB; a size of 0 cannot be mapped.
    if (size.QuadPart <= 0 || size.QuadPart > 0x7FFFFFFF) return fail(io_error("字体文件大小无效"));
    // Zero sizes map the whole file.
    mapped.mapping_.reset(::CreateFileMappingW(mapped.file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapped.mapping_) return fail(win::last_io_error());
    const void* view = ::MapViewOfFile(mapped.mapping_.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) return fail(win::last_io_error());
    // Members are destroyed in reverse order, so the view is unmapped before the mapping and the
    // file handle close.
    mapped.view_.reset(static_cast<const std::uint8_t*>(view));
    mapped.size_ = static_cast<std::size_t>(size.QuadPart);
    return mapped;
}

namespace {

bool init_face(std::span<const std::uint8_t> file, int index, stbtt_fontinfo& info) {
    const int offset = stbtt_GetFontOffsetForIndex(file.data(), index);
    // stb_truetype gives a negative offset for an index beyond the collection; the size check
    // keeps the offset inside the mapped bytes.
    return offset >= 0 && static_cast<std::size_t>(offset) < file.size() &&
           stbtt_InitFont(&info, file.data(), offset) != 0;
}

// Name strings of the Windows platform are UTF-16 big-endian.
bool family_equals(const stbtt_fontinfo& info, std::string_view family) {
    int length = 0;
    // Name ID 1 is the family name; only the English entry with the Unicode BMP encoding is read.
    const char* name = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                               STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
    // Each character takes two bytes, so "Arial" needs exactly 10, with a zero high byte and the
    // character as the low byte.
    if (name == nullptr || static_cast<std::size_t>(length) != family.size() * 2) return false;
    for (std::size_t i = 0; i < family.size(); ++i) {
        if (name[2 * i] != 0 || name[2 * i + 1] != family[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<int> find_face_index(std::span<const std::uint8_t> font_file, std::string_view family) {
    // One for a single font, the face count for a collection, and zero for unrecognised data,
    // which yields none.
    const int count = stbtt_GetNumberOfFonts(font_file.data());
    for (int index = 0; index < count; ++index) {
        stbtt_fontinfo info{};
        if (init_face(font_file, index, info) && family_equals(info, family)) return index;
    }
    return std::nullopt;
}

bool face_has_glyph(std::span<const std::uint8_t> font_file, int index, char32_t codepoint) {
    stbtt_fontinfo info{};
    // Glyph index 0 is the missing-glyph slot, so it means the face lacks the character.
    return init_face(font_file, index, info) && stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint)) != 0;
}

std::filesystem::path system_font_folder() {
    PWSTR folder = nullptr;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &folder))) {
        std::filesystem::path path(folder);
        ::CoTaskMemFree(folder);
        return path;
    }
    wchar_t windows[MAX_PATH];
    const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small, so the fixed default is used.
    if (length == 0 || length >= MAX_PATH) return L"C:\\Windows\\Fonts";
    return std::filesystem::path(windows) / L"Fonts";
}

}  // namespace velmora::gui::detail
