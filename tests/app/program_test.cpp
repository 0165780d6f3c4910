// The real velmora.exe, started as a user would start it, on a temporary Steam that Steam's own key points
// at. The key is changed only in the throw-away Wine prefix of the test run, and restored afterwards.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "fixtures/temp_steam.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// The current user's Steam key path, used both by the override and by the read-back checks.
constexpr wchar_t STEAM_KEY[] = L"Software\\Valve\\Steam";

// The values of Steam's key as they were before the test, put back afterwards; in between it holds only
// `SteamPath`. Subkeys are left alone.
class SteamKeyOverride {
public:
    // The values are captured before they are replaced, so the destructor can put them back. A key
    // that did not exist is deleted as a whole afterwards.
    explicit SteamKeyOverride(const std::filesystem::path& steam_dir) {
        win::UniqueKey key;
        existed_ = ::RegOpenKeyExW(HKEY_CURRENT_USER, STEAM_KEY, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
        if (existed_) saved_ = values(key.get());
        replace_values({{L"SteamPath", REG_SZ, text_bytes(steam_dir.native())}});
    }
    ~SteamKeyOverride() {
        if (existed_) {
            replace_values(saved_);
        } else {
            ::RegDeleteTreeW(HKEY_CURRENT_USER, STEAM_KEY);
        }
    }
    SteamKeyOverride(const SteamKeyOverride&) = delete;
    SteamKeyOverride& operator=(const SteamKeyOverride&) = delete;

    // A value's type and bytes; REG_NONE and nothing when it is missing.
    [[nodiscard]] static std::pair<DWORD, std::vector<std::uint8_t>> get(const wchar_t* name) {
        // A first call without a buffer asks only for the size. The second call fills the buffer,
        // and the resize trims it to the size that call reports. RRF_NOEXPAND keeps expandable
        // strings as they are stored.
        DWORD kind = REG_NONE;
        DWORD size = 0;
        if (::RegGetValueW(HKEY_CURRENT_USER, STEAM_KEY, name, RRF_RT_ANY | RRF_NOEXPAND, &kind, nullptr, &size) !=
            ERROR_SUCCESS)
            return {REG_NONE, {}};
        std::vector<std::uint8_t> bytes(size);
        ::RegGetValueW(HKEY_CURRENT_USER, STEAM_KEY, name, RRF_RT_ANY | RRF_NOEXPAND, &kind, bytes.data(), &size);
        bytes.resize(size);
        return {kind, bytes};
    }

    // REG_SZ bytes: UTF-16 with the terminating NUL.
    [[nodiscard]] static std::vector<std::uint8_t> text_bytes(const std::wstring& text) {
        // c_str guarantees the terminator, so size() + 1 characters are copied: "bob" gives 4 × 2
        // = 8 bytes.
        const auto* first = reinterpret_cast<const std::uint8_t*>(text.c_str());
        return {first, first + (text.size() + 1) * sizeof(wchar_t)};
    }

private:
    struct Value {
        std::wstring name;
        DWORD kind;
        std::vector<std::uint8_t> bytes;
    };

    // Enumerates by index until a call does not succeed, which ends the list. The name buffer
    // counts characters and is trimmed to the returned length, which excludes the NUL. Data is
    // read into a 64 KiB buffer.
    static std::vector<Value> values(HKEY key) {
        std::vector<Value> found;
        for (DWORD index = 0;; ++index) {
            std::wstring name(16'384, L'\0');
            DWORD name_size = static_cast<DWORD>(name.size());
            std::vector<std::uint8_t> bytes(1 << 16);
            DWORD size = static_cast<DWORD>(bytes.size());
            DWORD kind = REG_NONE;
            if (::RegEnumValueW(key, index, name.data(), &name_size, nullptr, &kind, bytes.data(), &size) !=
                ERROR_SUCCESS)
                return found;
            name.resize(name_size);
            bytes.resize(size);
            found.push_back({std::move(name), kind, std::move(bytes)});
        }
    }

    // Opens or creates the key, deletes every value it holds, then writes the wanted ones, leaving
    // subkeys alone. If the key cannot be opened, nothing changes.
    static void replace_values(const std::vector<Value>& wanted) {
        win::UniqueKey key;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, STEAM_KEY, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, key.put(),
                              nullptr) != ERROR_SUCCESS)
            return;
        // values() returns the complete list before any deletion, so deleting cannot shift the
        // indexes being enumerated.
        for (const Value& value : values(key.get())) ::RegDeleteValueW(key.get(), value.name.c_str());
        for (const Value& value : wanted)
            ::RegSetValueExW(key.get(), value.name.c_str(), 0, value.kind, value.bytes.data(),
                             static_cast<DWORD>(value.bytes.size()));
    }

    bool existed_ = false;
    std::vector<Value> saved_;
};

// Steam's own key is written only under Wine, in the throw-away prefix of the build.
bool in_throw_away_prefix() {
    // A null address for wine_get_version means the process is not under Wine. An unset WINEPREFIX
    // gives length 0 and an empty string, which does not match the suffix.
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return false;
    std::wstring prefix(32'768, L'\0');
    prefix.resize(::GetEnvironmentVariableW(L"WINEPREFIX", prefix.data(), static_cast<DWORD>(prefix.size())));
    return prefix.ends_with(L"/build/wine-prefix");
}

std::filesystem::path own_directory() {
    std::wstring path(32'768, L'\0');
    // GetModuleFileNameW returns the copied length, so the resize trims the buffer. velmora.exe is
    // looked for beside the test binary.
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return std::filesystem::path(path).parent_path();
}

// The program's process; a test that stops early does not leave it running.
struct Program {
    ~Program() {
        // Exit code 2 marks a forced end; a process that has already exited is left alone.
        if (process && is_running(process.get())) ::TerminateProcess(process.get(), 2);
    }
    win::UniqueHandleNull process;
};

win::UniqueHandleNull start_velmora(const std::wstring& arguments) {
    const std::filesystem::path exe = own_directory() / L"velmora.exe";
    // CreateProcessW passes the command line as given, so it starts with the quoted program path
    // as argv[0]. The buffer must be writable, which is why data() is passed.
    std::wstring command_line = L"\"" + exe.native() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &info)) {
        ADD_FAILURE() << "velmora.exe did not start, error " << ::GetLastError();
        return {};
    }
    ::CloseHandle(info.hThread);
    // Only the process handle is kept; the thread handle was closed just above.
    return win::UniqueHandleNull(info.hProcess);
}

// The exit status, or none while it still runs after `limit`.
std::optional<DWORD> wait_for_exit(HANDLE process, std::chrono::milliseconds limit) {
    // A timeout and a failed wait both give nullopt.
    if (::WaitForSingleObject(process, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    ::GetExitCodeProcess(process, &code);
    return code;
}

HWND window_of_process(DWORD process_id) {
    struct Search {
        DWORD process_id;
        HWND found = nullptr;
    } search{process_id};
    ::EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(hwnd, &owner);
            wchar_t title[64] = {};
            ::GetWindowTextW(hwnd, title, 64);
            // Both the owning process and the exact title must match. Returning FALSE stops the
            // enumeration at the first match.
            if (owner != s.process_id || std::wstring_view(title) != L"Velmora V4.0") return TRUE;
            s.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Login {
    std::string_view steam_id64;
    std::string_view name;
    std::string_view allow_auto_login;
    std::string_view most_recent;
    std::string timestamp;
};

// loginusers.vdf with every field a switch writes already present, so that a switch changes values only.
std::string login_users(const std::vector<Login>& logins) {
    // Each user becomes a quoted id followed by a brace block of eight quoted key-value lines. The
    // expected file is built the same way, so comparing bytes compares values only.
    std::string text = "\"users\"\n{\n";
    for (const Login& login : logins) {
        const auto field = [&text](std::string_view key, std::string_view value) {
            text += "\t\t\"" + std::string(key) + "\"\t\t\"" + std::string(value) + "\"\n";
        };
        text += "\t\"" + std::string(login.steam_id64) + "\"\n\t{\n";
        field("AccountName", login.name);
        field("PersonaName", login.name);
        field("RememberPassword", "1");
        field("WantsOfflineMode", "0");
        field("SkipOfflineModeWarning", "0");
        field("AllowAutoLogin", login.allow_auto_login);
        field("MostRecent", login.most_recent);
        field("Timestamp", login.timestamp);
        text += "\t}\n";
    }
    return text + "}\n";
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::int64_t now_seconds() {
    // Whole seconds since the epoch, taken before and after a run to bracket the timestamp the
    // program writes.
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::vector<std::wstring> split_command_line(const std::wstring& command_line) {
    int count = 0;
    wchar_t** const argv = ::CommandLineToArgvW(command_line.c_str(), &count);
    const win::UniqueLocal owner(argv);
    // argv[0] is dropped, leaving only the arguments. A null array gives an empty list.
    return argv == nullptr ? std::vector<std::wstring>{} : std::vector<std::wstring>(argv + 1, argv + count);
}

// A Steam of its own with alice and bob remembered, alice the most recent, and its stand-in running.
struct ProgramFixture {
    ProgramFixture() {
        // Outside the prefix the fixture does nothing and key stays empty, which the tests check
        // in order to skip.
        if (!in_throw_away_prefix()) return;
        std::filesystem::create_directories(vdf_path().parent_path());
        std::ofstream(vdf_path(), std::ios::binary) << original_vdf;
        // Steam is already running before the program starts, with "-before" as its first recorded
        // command line, so a restart shows up as a second one.
        running = steam.start(steam.exe(), L"-before");
        EXPECT_TRUE(TempSteam::wait_for_command_lines(steam.dir(), 1));
    }
    [[nodiscard]] std::filesystem::path vdf_path() const { return steam.dir() / L"config" / L"loginusers.vdf"; }

    const std::string original_vdf = login_users({{"76561198000000001", "alice", "1", "1", "1600000000"},
                                                  {"76561198000000002", "bob", "0", "0", "1600000100"}});
    TempSteam steam;
    // Members are built in order, steam before key, so the override points at an existing
    // directory. They are torn down in reverse, so the key is put back while the temporary Steam
    // still exists.
    std::optional<SteamKeyOverride> key =
        in_throw_away_prefix() ? std::make_optional<SteamKeyOverride>(steam.dir()) : std::nullopt;
    win::UniqueHandleNull running;
};

TEST(Program, SwitchesToTheCommandLineUserRestartsSteamWithTheOtherArgumentsAndCloses) {
    ProgramFixture fixture;
    if (!fixture.key) GTEST_SKIP() << "changes Steam's own key: only in the build's throw-away Wine prefix";
    const std::int64_t before = now_seconds();
    // The last argument is not valid Unicode: steam.exe gets it as it came.
    const std::wstring odd = L"odd" + std::wstring(1, static_cast<wchar_t>(0xD800));
    const Program program{start_velmora(L"-user=bob extra \"quoted arg\" " + odd)};
    ASSERT_TRUE(program.process);
    EXPECT_EQ(wait_for_exit(program.process.get(), 60s), std::optional<DWORD>(0)) << "the window closed by itself";
    const std::int64_t after = now_seconds();

    EXPECT_FALSE(is_running(fixture.running.get())) << "the Steam that ran was stopped";
    // The second command line holds only the arguments after -user=bob, with the quoting undone
    // and the lone surrogate intact.
    ASSERT_TRUE(TempSteam::wait_for_command_lines(fixture.steam.dir(), 2)) << "and started again";
    EXPECT_EQ(split_command_line(TempSteam::command_lines(fixture.steam.dir()).at(1)),
              (std::vector<std::wstring>{L"extra", L"quoted arg", odd}));

    const std::string vdf = read_text(fixture.vdf_path());
    bool matched = false;
    // The program writes the current time into bob's Timestamp, so each second between before and
    // after is tried. In the expected file, alice loses AllowAutoLogin and MostRecent and bob
    // gains both.
    for (std::int64_t t = before; t <= after && !matched; ++t) {
        matched = vdf == login_users({{"76561198000000001", "alice", "0", "0", "1600000000"},
                                      {"76561198000000002", "bob", "1", "1", std::to_string(t)}});
    }
    EXPECT_TRUE(matched) << vdf;
    EXPECT_EQ(SteamKeyOverride::get(L"AutoLoginUser"),
              (std::pair<DWORD, std::vector<std::uint8_t>>{REG_SZ, SteamKeyOverride::text_bytes(L"bob")}));
    // A REG_DWORD of 1 is stored as four little-endian bytes.
    EXPECT_EQ(SteamKeyOverride::get(L"RememberPassword"),
              (std::pair<DWORD, std::vector<std::uint8_t>>{REG_DWORD, {1, 0, 0, 0}}));
    std::vector<std::wstring> config_files;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.vdf_path().parent_path()))
        config_files.push_back(entry.path().filename().native());
    EXPECT_EQ(config_files, std::vector<std::wstring>{L"loginusers.vdf"}) << "no journal is left";
}

TEST(Program, ARefusedCommandLineOpensTheWindowAndChangesNothing) {
    ProgramFixture fixture;
    if (!fixture.key) GTEST_SKIP() << "changes Steam's own key: only in the build's throw-away Wine prefix";
    // Were the first argument taken for a name, or passed over, the valid name after it would switch at once.
    const Program program{start_velmora(L"-user=" + std::wstring(1, static_cast<wchar_t>(0xD800)) + L" -user=bob")};
    ASSERT_TRUE(program.process);
    HWND window = nullptr;
    // Polls for the window up to 300 times at 50 ms intervals, 15 seconds in all.
    for (int i = 0; i < 300 && window == nullptr; ++i) {
        std::this_thread::sleep_for(50ms);
        window = window_of_process(::GetProcessId(program.process.get()));
    }
    ASSERT_NE(window, nullptr) << "the window opened";
    // Still running after two more seconds means no switch was started.
    EXPECT_EQ(wait_for_exit(program.process.get(), 2s), std::nullopt) << "and stays open";

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    // After WM_CLOSE the program must exit with code 0 within 20 seconds.
    EXPECT_EQ(wait_for_exit(program.process.get(), 20s), std::optional<DWORD>(0));
    EXPECT_TRUE(is_running(fixture.running.get()));
    EXPECT_EQ(TempSteam::command_lines(fixture.steam.dir()).size(), 1u);
    EXPECT_EQ(read_text(fixture.vdf_path()), fixture.original_vdf);
    // AutoLoginUser was absent because the override left only SteamPath, and it is still absent.
    EXPECT_EQ(SteamKeyOverride::get(L"AutoLoginUser").first, static_cast<DWORD>(REG_NONE));
}

}  // namespace
}  // namespace velmora::test
