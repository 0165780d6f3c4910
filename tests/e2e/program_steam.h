#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/registry_backup.h"
#include "fixtures/temp_steam.h"

namespace velmora::e2e {

// One login record as Steam writes it.
struct LoginRecord {
    std::string steam_id64;
    std::string account_name;
    std::string persona_name;
    std::string remember_password = "1";
    std::string wants_offline_mode = "0";
    std::string skip_offline_mode_warning = "0";
    std::string allow_auto_login = "0";
    std::string most_recent = "0";
    std::string timestamp = "1700000000";
};

// loginusers.vdf in Steam's own layout: LF line breaks, TAB indentation, every field on a line of its own.
[[nodiscard]] std::string login_users_text(const std::vector<LoginRecord>& records);

// A temporary Steam for the real program: a Steam folder with its login records and the stand-in
// steam.exe, Steam's own registry key naming it, and the program's settings cleared. Everything is put
// back when it is dropped; the stand-ins started in the folder are ended.
class ProgramSteam {
public:
    ProgramSteam(const std::string& login_users, std::optional<std::wstring> auto_login_user);
    ProgramSteam(const ProgramSteam&) = delete;
    ProgramSteam& operator=(const ProgramSteam&) = delete;

    // Starts `count` stand-ins of this installation, as a running Steam.
    void start_steam(int count = 1);
    // Whether any of the stand-ins started here still runs.
    [[nodiscard]] bool steam_started_here_runs() const;

    [[nodiscard]] std::filesystem::path config_dir() const { return steam_.dir() / L"config"; }
    [[nodiscard]] std::filesystem::path login_users_path() const { return config_dir() / L"loginusers.vdf"; }
    [[nodiscard]] std::string login_users() const;
    // The stand-ins' command lines, oldest first.
    [[nodiscard]] std::vector<std::wstring> command_lines() const { return test::TempSteam::command_lines(steam_.dir()); }
    [[nodiscard]] bool wait_for_command_lines(std::size_t count) const {
        return test::TempSteam::wait_for_command_lines(steam_.dir(), count);
    }
    // The stand-in's path as the program starts it: canonical, as the file system reports it.
    [[nodiscard]] std::wstring canonical_exe() const;
    // The files of the folder of loginusers.vdf other than it.
    [[nodiscard]] std::vector<std::filesystem::path> other_config_files() const;

    // A value of Steam's own key: its type and bytes; REG_NONE and no bytes when it is missing.
    [[nodiscard]] static std::pair<DWORD, std::vector<std::uint8_t>> steam_value(const wchar_t* name);

private:
    RegistryBackup steam_key_{L"Software\\Valve\\Steam"};
    RegistryBackup settings_key_{L"Software\\Tarnwick\\Velmora"};
    test::TempSteam steam_;
    std::vector<win::UniqueHandleNull> stand_ins_;
};

// REG_SZ bytes of a text: UTF-16LE with one terminating NUL unit.
[[nodiscard]] std::vector<std::uint8_t> reg_sz(std::wstring_view text);
[[nodiscard]] std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmora::e2e
