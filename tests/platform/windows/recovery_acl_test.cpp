/*
 * Checks protect_recovery_file by reading the file's DACL back with GetFileSecurityW and comparing
 * each entry, rendered as text, with two full-access entries for LocalSystem and the current user
 * that carry no inheritance flags. read_dacl leaves its read flag false on any failure, so tests
 * assert it before looking at entries. A missing file must fail with a platform error naming the
 * step and OS error 2.
 */
#include "platform/windows/recovery_acl.h"

#include <windows.h>
// windows.h first: sddl.h needs its types.
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/process_sid.h"
#include "scratch_dir.h"

namespace velmora::win {
namespace {

using testing::ScratchDir;

// read stays false unless the whole DACL was obtained.
struct Dacl {
    bool read = false;
    bool is_protected = false;
    // "<type> <flags> <mask> <SID>" per entry, in order.
    std::vector<std::string> entries;
};

std::string sid_text(PSID sid) {
    UniqueLocal text;
    // "?" marks a SID that could not be converted, and it matches no expected entry.
    if (!::ConvertSidToStringSidW(sid, reinterpret_cast<LPWSTR*>(text.put()))) return "?";
    return to_utf8_lossy(static_cast<const wchar_t*>(text.get()));
}

Dacl read_dacl(const std::filesystem::path& path) {
    Dacl dacl;
    // The first call only asks for the needed size and fails on purpose with no buffer; a size
    // still 0 afterwards means even that query failed.
    DWORD size = 0;
    (void)::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<std::uint8_t> descriptor(size);
    if (size == 0 || !::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size))
        return dacl;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL acl = nullptr;
    // A descriptor without a DACL, or with a null one, leaves read false.
    if (!::GetSecurityDescriptorControl(descriptor.data(), &control, &revision) ||
        !::GetSecurityDescriptorDacl(descriptor.data(), &present, &acl, &defaulted) || !present || acl == nullptr)
        return dacl;
    dacl.read = true;
    dacl.is_protected = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(acl, i, &ace)) return dacl;
        // Every entry is read in the allowed-entry layout; denied entries share that layout, so
        // the rendered type still tells them apart.
        const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // The SID starts in place at SidStart and runs past the end of the struct.
        dacl.entries.push_back(std::to_string(allowed->Header.AceType) + " " + std::to_string(allowed->Header.AceFlags) +
                               " " + std::to_string(allowed->Mask) + " " +
                               sid_text(const_cast<DWORD*>(&allowed->SidStart)));
    }
    return dacl;
}

// Wine keeps no security descriptors of files: it answers from the file's Unix mode, which holds
// the entries but not the protection flag.
bool running_under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(RecoveryAcl, FileEndsWithExactlySystemAndTheUserAndInheritsNothing) {
    const ScratchDir dir;
    const auto file = dir / L".velmora-1-2-3.recovery.json";
    testing::write_bytes(file, "{}");
    const Dacl before = read_dacl(file);

    ASSERT_TRUE(protect_recovery_file(file));

    auto user = query_process_sid(::GetCurrentProcess()).value();
    // Masks are compared as decimal text, so full access is FILE_ALL_ACCESS rendered the same way.
    const std::string full_access = std::to_string(FILE_ALL_ACCESS);
    // Type 0 is access-allowed and flags 0 mean neither inherited nor inheritable; S-1-5-18 is
    // LocalSystem, listed first.
    const std::vector<std::string> expected{
        "0 0 " + full_access + " S-1-5-18",
        "0 0 " + full_access + " " + sid_text(user.data()),
    };
    const Dacl after = read_dacl(file);
    ASSERT_TRUE(after.read);
    EXPECT_EQ(after.entries, expected);
    EXPECT_NE(before.entries, expected) << "the file had that access list already; the test proves nothing";
    if (!running_under_wine()) {
        // Protection keeps the parent folder's entries from being inherited.
        EXPECT_TRUE(after.is_protected);
    }
    EXPECT_EQ(testing::read_bytes(file), "{}") << "the owner can still read it";
}

TEST(RecoveryAcl, MissingFileNamesTheStep) {
    const ScratchDir dir;
    const auto status = protect_recovery_file(dir / L"missing.json");
    ASSERT_FALSE(status);
    const auto* platform = status.error().as<AppError::Platform>();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->message.rfind("设置恢复文件访问限制失败：", 0), 0u) << platform->message;
    // Error 2 is file not found, appended in the form the program's errors use.
    EXPECT_NE(platform->message.find(" (os error 2)"), std::string::npos) << platform->message;
}

}  // namespace
}  // namespace velmora::win
