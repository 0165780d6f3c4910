/*
 * Reads the test program's own embedded resources back through Windows APIs and checks what the
 * system made of them. For the manifest it checks the text, plus the settings, run level,
 * compatibility entry and DPI awareness the loader applied. For the icon group it checks the
 * single 48x48 32-bit image and how it loads. For the version block it checks the fixed and string
 * fields. resource_bytes returns raw spans into the mapped module, and the UniqueHandle aliases
 * free icons, bitmaps and activation contexts at scope end.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/windows/unique_handle.h"
#include "resources/embedded_images.h"
#include "resources/resource_ids.h"

namespace velmora {
namespace {

namespace detail {
// Deleters for win::UniqueHandle; each frees the raw handle with its matching API.
inline void destroy_icon(HICON icon) { ::DestroyIcon(icon); }
inline void delete_bitmap(HBITMAP bitmap) { ::DeleteObject(bitmap); }
// The aliases below give the value that means no handle: 0 for icons and bitmaps, and -1 for an
// activation context, which is what CreateActCtxW returns on failure.
inline void release_actctx(HANDLE context) { ::ReleaseActCtx(context); }
}  // namespace detail
using UniqueIcon = win::UniqueHandle<HICON, detail::destroy_icon, std::intptr_t{0}>;
using UniqueBitmap = win::UniqueHandle<HBITMAP, detail::delete_bitmap, std::intptr_t{0}>;
using UniqueActCtx = win::UniqueHandle<HANDLE, detail::release_actctx, std::intptr_t{-1}>;

// A null module name gives the executable itself. The bytes are returned in place, and the span is
// empty when the resource is absent, which the callers check through empty() or size().
std::span<const std::uint8_t> resource_bytes(const wchar_t* name, const wchar_t* type) {
    const HMODULE self = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(self, name, type);
    if (found == nullptr) return {};
    // Resources of a loaded module stay mapped for its lifetime; nothing to free.
    const void* data = LockResource(LoadResource(self, found));
    return {static_cast<const std::uint8_t*>(data), SizeofResource(self, found)};
}

// These are the manifest XML namespaces in which each queried setting is declared; the query must
// name the exact one.
constexpr const wchar_t* WINDOWS_SETTINGS_2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
constexpr const wchar_t* WINDOWS_SETTINGS_2005 = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";

// A setting as the system's manifest parser read it into the process's activation context.
std::wstring manifest_setting(const wchar_t* name_space, const wchar_t* name) {
    // 128 wide characters covers the settings queried here; a longer value makes the query fail
    // and reads as absent.
    wchar_t value[128] = {};
    SIZE_T written = 0;
    // Flags 0 with a null context query the process default activation context; any failure, not
    // only a missing setting, yields "<absent>".
    if (!QueryActCtxSettingsW(0, nullptr, name_space, name, value, std::size(value), &written)) return L"<absent>";
    return value;
}

TEST(Resources, ManifestIsEmbeddedAndApplied) {
    // This is the resource id the loader reads for an executable's own manifest.
    const auto manifest = resource_bytes(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_FALSE(manifest.empty());
    const std::string text(manifest.begin(), manifest.end());
    // The assembly identity's name and version must appear verbatim in the manifest text.
    EXPECT_NE(text.find(R"(name="Tarnwick.Velmora" version="4.0.0.0")"), std::string::npos);

    // Values come back as the manifest spells them, comma lists included, so whole strings are
    // compared.
    EXPECT_EQ(manifest_setting(WINDOWS_SETTINGS_2016, L"dpiAwareness"), L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(manifest_setting(WINDOWS_SETTINGS_2005, L"dpiAware"), L"true/pm");
    EXPECT_EQ(manifest_setting(WINDOWS_SETTINGS_2016, L"longPathAware"), L"true");

    // Wine answers these two queries only for an explicit context, so build one from the same resource.
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // HMODULE_VALID makes hModule the source module, and RESOURCE_NAME_VALID picks the manifest
    // resource id, so the context comes from the same manifest.
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path;
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    request.hModule = GetModuleHandleW(nullptr);
    const UniqueActCtx context(CreateActCtxW(&request));
    // A failed CreateActCtxW returns -1, which UniqueActCtx treats as empty, so the assertion
    // fails and prints the error code.
    ASSERT_TRUE(context) << GetLastError();

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run_level{};
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, RunlevelInformationInActivationContext, &run_level,
                             sizeof run_level, nullptr));
    // asInvoker without uiAccess: the program runs with the rights of whoever starts it and asks
    // for no elevation.
    EXPECT_EQ(run_level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_FALSE(run_level.UiAccess);

    // Newer systems add a field to each element, so look for the Windows 10 id in whatever layout came back.
    alignas(8) std::uint8_t compatibility[256] = {};
    SIZE_T written = 0;
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, CompatibilityInformationInActivationContext, compatibility,
                             sizeof compatibility, &written));
    DWORD elements = 0;
    // The buffer begins with a DWORD count of elements; memcpy reads it without casting the byte
    // buffer to another type.
    std::memcpy(&elements, compatibility, sizeof elements);
    EXPECT_EQ(elements, 1u);
    constexpr GUID WINDOWS_10{0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
    const auto* id = reinterpret_cast<const std::uint8_t*>(&WINDOWS_10);
    // A byte search over the bytes actually returned finds the id wherever its element places it,
    // whatever the element size.
    EXPECT_NE(std::search(compatibility, compatibility + written, id, id + sizeof WINDOWS_10), compatibility + written);

    // The system turned the manifest's DPI awareness into the process's.
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()), DPI_AWARENESS_PER_MONITOR_AWARE);
}

#pragma pack(push, 2)
// The layout of one RT_GROUP_ICON entry: 14 bytes under 2-byte packing, ending in the RT_ICON id
// of its image rather than a file offset.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colour_count;
    BYTE reserved;
    WORD planes;
    WORD bit_count;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(Resources, IconIsTheSteamIcon) {
    const auto group = resource_bytes(MAKEINTRESOURCEW(VELMORA_STEAM_ICON), RT_GROUP_ICON);
    // A 6-byte header of three WORDs (reserved, type, count) comes before the first entry.
    ASSERT_GE(group.size(), 6 + sizeof(IconGroupEntry));
    // Bytes 4 and 5 hold the image count, little-endian.
    EXPECT_EQ(group[4] | group[5] << 8, 1);  // one image
    IconGroupEntry entry{};
    std::memcpy(&entry, group.data() + 6, sizeof entry);
    EXPECT_EQ(entry.width, 48);
    EXPECT_EQ(entry.height, 48);
    EXPECT_EQ(entry.bit_count, 32);

    // The image resource holds the embedded icon file's one frame, byte for byte.
    const auto image = resource_bytes(MAKEINTRESOURCEW(entry.id), RT_ICON);
    const auto ico = find_embedded_image("steam-icon");
    ASSERT_TRUE(ico);
    // In the .ico file a 6-byte header and one 16-byte directory entry come before the only image.
    // The frame therefore starts at byte 22 and runs to the end.
    constexpr std::size_t FRAME_OFFSET = 6 + 16;
    ASSERT_GT(ico->size(), FRAME_OFFSET);
    // The four-iterator std::equal also fails when the lengths differ, so the resource must be
    // exactly the frame.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), ico->begin() + FRAME_OFFSET, ico->end()));

    const UniqueIcon icon(static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELMORA_STEAM_ICON), IMAGE_ICON, 48, 48, 0)));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    // GetIconInfo hands back new bitmaps that the caller must delete; the two UniqueBitmaps do
    // that.
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    const UniqueBitmap colour(info.hbmColor);
    const UniqueBitmap mask(info.hbmMask);
    BITMAP bitmap{};
    ASSERT_TRUE(GetObjectW(colour.get(), sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, 48);
    EXPECT_EQ(bitmap.bmHeight, 48);
}

std::wstring version_string(const std::vector<std::uint8_t>& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    // 080404b0 names the string table for language 0x0804 and code page 1200 (0x04b0), the same
    // pair the Translation value below holds.
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
    // A missing key and an empty value both read as absent.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"<absent>";
    return static_cast<const wchar_t*>(value);
}

TEST(Resources, VersionNamesVelmoraByTarnwick) {
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    // A size of zero means the file has no version resource, or it could not be read.
    const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG(0, 4) puts 4 in the high word and 0 in the low word, so with the zero LS word this
    // is version 4.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 4));
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 4));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // Exactly one translation: two WORDs, the language and then the code page.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0804);  // Simplified Chinese
    EXPECT_EQ(static_cast<const WORD*>(value)[1], 1200);    // UTF-16

    EXPECT_EQ(version_string(block, L"ProductName"), L"Velmora");
    EXPECT_EQ(version_string(block, L"CompanyName"), L"Tarnwick");
    EXPECT_EQ(version_string(block, L"FileVersion"), L"4.0.0.0");
    EXPECT_EQ(version_string(block, L"ProductVersion"), L"4.0.0.0");
}

}  // namespace
}  // namespace velmora
