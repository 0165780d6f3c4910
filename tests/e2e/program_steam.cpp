#include "e2e/program_steam.h"

#include <fstream>
#include <iterator>

namespace velmora::e2e {

std::string login_users_text(const std::vector<LoginRecord>& records) {
    std::string text = "\"users\"\n{\n";
    auto field = [&text](std::string_view key, const std::string& value) {
        // Each field becomes two tabs, the quoted key, two tabs and the quoted value, for example
        // \t\t"AccountName"\t\t"bob"\n. Values are not escaped.
        text += "\t\t\"" + std::string(key) + "\"\t\t\"" + value + "\"\n";
    };
    for (const auto& record : records) {
        text += "\t\"" + record.steam_id64 + "\"\n\t{\n";
        field("AccountName", record.account_name);
        field("PersonaName", record.persona_name);
        field("RememberPassword", record.remember_password);
        field("WantsOfflineMode", record.wants_offline_mode);
        field("SkipOfflineModeWarning", record.skip_offline_mode_warning);
        field("AllowAutoLogin", record.allow_auto_login);
        field("MostRecent", record.most_recent);
        field("Timestamp", record.timestamp);
        text += "\t}\n";
    }
    return text + "}\n";
}

std::vector<std::uint8_t> reg_sz(std::wstring_view text) {
    std::vector<std::uint8_t> bytes;
    for (const wchar_t unit : text) {
        // Low byte first, for UTF-16LE: L"bob" gives 62 00 6F 00 62 00 and then 00 00, eight bytes
        // in all; an empty text gives only the two NUL bytes.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ProgramSteam::ProgramSteam(const std::string& login_users, std::optional<std::wstring> auto_login_user) {
    write_file(login_users_path(), login_users);
    // Both keys start empty, so any value a test checks was written either here or by the program.
    steam_key_.clear();
    settings_key_.clear();
    HKEY key = nullptr;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    auto set_text = [key](const wchar_t* name, std::wstring_view text) {
        const auto bytes = reg_sz(text);
        ::RegSetValueExW(key, name, 0, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
    };
    set_text(L"SteamPath", steam_.dir().native());
    set_text(L"SteamExe", steam_.exe().native());
    // Without an AutoLoginUser, the value is left missing rather than set empty.
    if (auto_login_user) set_text(L"AutoLoginUser", *auto_login_user);
    ::RegCloseKey(key);
}

void ProgramSteam::start_steam(int count) {
    // Each handle is kept so that steam_started_here_runs can test it later.
    for (int i = 0; i < count; ++i) stand_ins_.push_back(steam_.start(steam_.exe()));
}

bool ProgramSteam::steam_started_here_runs() const {
    for (const auto& process : stand_ins_)
        if (test::is_running(process.get())) return true;
    return false;
}

std::string ProgramSteam::login_users() const { return read_file(login_users_path()); }

std::wstring ProgramSteam::canonical_exe() const {
    HANDLE file = ::CreateFileW(steam_.exe().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::wstring path(32'768, L'\0');
    // The returned length resizes the buffer, so a failed call yields an empty path.
    path.resize(::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0));
    ::CloseHandle(file);
    return path;
}

std::vector<std::filesystem::path> ProgramSteam::other_config_files() const {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(config_dir()))
        if (entry.path().filename() != L"loginusers.vdf") files.push_back(entry.path().filename());
    return files;
}

std::pair<DWORD, std::vector<std::uint8_t>> ProgramSteam::steam_value(const wchar_t* name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {REG_NONE, {}};
    DWORD kind = REG_NONE;
    DWORD size = 0;
    std::vector<std::uint8_t> bytes;
    // The first call asks only for the size, and the second reads into a buffer of that size. The
    // final resize keeps the length the second call reports.
    if (::RegQueryValueExW(key, name, nullptr, &kind, nullptr, &size) == ERROR_SUCCESS) {
        bytes.resize(size);
        ::RegQueryValueExW(key, name, nullptr, &kind, bytes.data(), &size);
        bytes.resize(size);
    } else {
        // A failed query may still write `kind`, so it is reset to report the value as missing.
        kind = REG_NONE;
    }
    ::RegCloseKey(key);
    return {kind, bytes};
}

}  // namespace velmora::e2e
