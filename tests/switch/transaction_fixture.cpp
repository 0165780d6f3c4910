/*
 * Implements TransactionFixture and the helpers the transaction tests share. The constructor gives
 * each fixture its own Steam folder and registry key and resolves the Steam paths from that
 * folder. It then creates the config folder and writes the sample file and the original registry
 * values; the destructor stops any Steam still running there. Each run resets the transaction
 * context first, so one fixture can carry several transactions in turn. The remaining helpers
 * build registry values in the byte form snapshots compare, print snapshots, and check that a
 * journal left after a failure holds what a recovery needs.
 */
#include "transaction_fixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/windows/operation_lock.h"
#include "platform/windows/sha256.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/steam_processes.h"
#include "platform/windows/text_conversion.h"
#include "steady_launch_services.h"
#include "switch/execute_operation.h"

namespace velmora::test {

// Three remembered accounts: alice has auto-login and most recent set, bob lacks the offline and
// auto-login keys, and carol also lacks most recent.
const std::string_view SAMPLE_VDF =
    "\"users\"\n"
    "{\n"
    "\t\"76561198000000001\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"alice\"\n"
    "\t\t\"PersonaName\"\t\t\"Alice\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"WantsOfflineMode\"\t\t\"0\"\n"
    "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n"
    "\t\t\"AllowAutoLogin\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000000\"\n"
    "\t}\n"
    "\t\"76561198000000002\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"bob\"\n"
    "\t\t\"PersonaName\"\t\t\"Bob\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"MostRecent\"\t\t\"0\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000100\"\n"
    "\t}\n"
    "\t\"76561198000000003\"\n"
    "\t{\n"
    "\t\t\"AccountName\"\t\t\"carol\"\n"
    "\t\t\"PersonaName\"\t\t\"Carol\"\n"
    "\t\t\"RememberPassword\"\t\t\"1\"\n"
    "\t\t\"Timestamp\"\t\t\"1600000200\"\n"
    "\t}\n"
    "}\n";

namespace {

// Parameterised tests have slashes in their names, which would nest the Steam folder.
std::string folder_name(std::string_view name) {
    // An empty name means the running test's name. Slashes become dots, so "A/B" gives the folder
    // "A.B".
    std::string folder = name.empty() ? current_test_name() : std::string(name);
    std::ranges::replace(folder, '/', '.');
    return folder;
}

}  // namespace

// steam_ is constructed in the initializer list, before the body resolves paths from its folder.
TransactionFixture::TransactionFixture(std::string_view name) : steam_(folder_name(name)) {
    auto paths = win::resolve_steam_paths(win::to_utf8_lossy(steam_.dir().native()));
    if (!paths) {
        // Records a failure and returns, leaving context_ without paths and skipping the rest of
        // the set-up.
        ADD_FAILURE() << to_text(paths.error());
        return;
    }
    context_.paths = std::move(*paths);
    context_.steam_key = steam_.key().path();
    // Runs only after the paths are stored. The sample file and registry values are then written,
    // so every fixture starts from the same state.
    std::filesystem::create_directories(config_dir());
    write_vdf(SAMPLE_VDF);
    set_registry(original_registry());
}

// The flag is never set, so the stop is not cut short; its result is ignored.
TransactionFixture::~TransactionFixture() {
    // A stand-in left running would hold the test runner's output pipe open.
    const CancelFlag not_cancelled{false};
    (void)win::stop_steam(context_, not_cancelled);
}

// Absent when the file cannot be opened, as after a commit moved it away. The file is read in
// binary, so the bytes come back exactly.
std::optional<std::string> TransactionFixture::vdf_text() const {
    std::ifstream file(vdf_path(), std::ios::binary);
    if (!file) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Truncates first. An ASSERT failure here ends only this function, not the calling test.
void TransactionFixture::write_vdf(std::string_view text) const {
    std::ofstream file(vdf_path(), std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(file.good());
}

// A value that does not exist reads as absent rather than empty.
win::RegistrySnapshot TransactionFixture::registry() const {
    const auto read = [&](std::string_view name) -> std::optional<win::RegistryValue> {
        if (!steam_.key().has(name)) return std::nullopt;
        auto [kind, bytes] = steam_.key().get(name);
        return win::RegistryValue{kind, std::move(bytes)};
    };
    return {read("AutoLoginUser"), read("RememberPassword")};
}

// Absent values are deleted. If the key cannot be opened for writing, or the deletion fails,
// nothing changes.
void TransactionFixture::set_registry(const win::RegistrySnapshot& snapshot) const {
    const auto write = [&](std::string_view name, const std::optional<win::RegistryValue>& value) {
        if (value) {
            steam_.key().set(name, value->kind, value->data);
        } else {
            HKEY key = nullptr;
            if (::RegOpenKeyExW(HKEY_CURRENT_USER, win::to_wide(steam_.key().path()).c_str(), 0, KEY_SET_VALUE, &key) ==
                ERROR_SUCCESS) {
                ::RegDeleteValueW(key, win::to_wide(name).c_str());
                ::RegCloseKey(key);
            }
        }
    };
    write("AutoLoginUser", snapshot.auto_login_user);
    write("RememberPassword", snapshot.remember_password);
}

// Lists every entry with the journal prefix, backups as well as journals. A folder that cannot be
// read gives an empty list.
std::vector<std::filesystem::path> TransactionFixture::journal_files() const {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(config_dir(), error)) {
        if (entry.path().filename().native().starts_with(L".velmora-")) files.push_back(entry.path());
    }
    return files;
}

bool TransactionFixture::lock_is_free() const {
    // A mutex can be taken again by the thread that holds it, so ask from another thread.
    bool free = false;
    // The thread is joined before free is read.
    std::thread([&] { free = win::acquire_operation_lock(context_.paths.steam_exe).has_value(); }).join();
    return free;
}

// A null cancel stands for a flag that is never set. The context is reset first, so materials from
// an earlier run do not carry over.
OperationOutcome TransactionFixture::run(win::OperationServices& services, const Operation& operation,
                                         const std::function<void(ProgressStage)>& on_stage,
                                         const std::vector<std::wstring>& launch_args, const CancelFlag* cancel) {
    fresh_context();
    StageSink progress(on_stage);
    const CancelFlag not_cancelled{false};
    return execute_operation(services, context_, operation, launch_args, NOW, cancel ? *cancel : not_cancelled,
                             progress);
}

// Wraps the platform services in SteadyLaunchServices, then hands them to the other overload.
OperationOutcome TransactionFixture::run(const Operation& operation, const std::function<void(ProgressStage)>& on_stage,
                                         const std::vector<std::wstring>& launch_args, const CancelFlag* cancel) {
    win::PlatformOperationServices platform;
    SteadyLaunchServices steady(platform);
    return run(steady, operation, on_stage, launch_args, cancel);
}

// Calls the execute_operation overload that takes no services, and never cancels.
OperationOutcome TransactionFixture::run_as_application(const Operation& operation,
                                                        const std::function<void(ProgressStage)>& on_stage,
                                                        const std::vector<std::wstring>& launch_args) {
    fresh_context();
    StageSink progress(on_stage);
    const CancelFlag not_cancelled{false};
    return execute_operation(context_, operation, launch_args, NOW, not_cancelled, progress);
}

// Drops the materials of any earlier run and marks the backup as trusted again.
void TransactionFixture::fresh_context() {
    context_.materials.reset();
    context_.backup_trusted = true;
}

// UTF-16LE with the terminator: L"ab" gives 0x61 0 0x62 0 0 0.
std::optional<win::RegistryValue> reg_sz(std::wstring_view text) {
    std::vector<std::uint8_t> bytes;
    for (const wchar_t unit : std::wstring(text) + L'\0') {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
    }
    return win::RegistryValue{REG_SZ, std::move(bytes)};
}

// Little-endian: 1 gives 1 0 0 0, and 0x01020304 gives 4 3 2 1.
std::optional<win::RegistryValue> reg_dword(std::uint32_t number) {
    return win::RegistryValue{REG_DWORD,
                              {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                               static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
}

// AutoLoginUser is "alice" and RememberPassword is 0.
win::RegistrySnapshot original_registry() { return {reg_sz(L"alice"), reg_dword(0)}; }

// Used in failure messages: an absent name and a zero DWORD print as "AutoLoginUser=absent;
// RememberPassword=kind 4 [ 0 0 0 0 ]; ".
std::string snapshot_text(const win::RegistrySnapshot& snapshot) {
    std::ostringstream text;
    const auto write = [&](const char* name, const std::optional<win::RegistryValue>& value) {
        text << name << "=";
        if (!value) {
            text << "absent";
        } else {
            text << "kind " << value->kind << " [";
            for (const auto byte : value->data) text << ' ' << static_cast<int>(byte);
            text << " ]";
        }
        text << "; ";
    };
    write("AutoLoginUser", snapshot.auto_login_user);
    write("RememberPassword", snapshot.remember_password);
    return text.str();
}

// value() throws if the digest cannot be computed, so the test fails instead of comparing a digest
// that was never made.
std::string sha256_of(std::string_view bytes) { return win::compute_sha256_hex(bytes).value(); }

namespace {

// JSON null is an absent value. Otherwise the object must have kind and data, and at() throws if
// either is missing.
std::optional<win::RegistryValue> value_from_json(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    return win::RegistryValue{value.at("kind").get<std::uint32_t>(), value.at("data").get<std::vector<std::uint8_t>>()};
}

// A file that cannot be opened reads as empty.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

// Exactly one ".recovery.json" file is expected, and its record must hold the original registry
// values.
void expect_recoverable(const TransactionFixture& fixture, std::string_view original_vdf, bool changes_vdf) {
    std::vector<std::filesystem::path> journals;
    for (const auto& file : fixture.journal_files()) {
        if (file.filename().native().ends_with(L".recovery.json")) journals.push_back(file);
    }
    ASSERT_EQ(journals.size(), 1u) << "exactly one journal tells what happened";
    const nlohmann::json journal = nlohmann::json::parse(read_file(journals.front()));
    const auto& record = journal.at("record");
    const win::RegistrySnapshot before{value_from_json(record.at("before").at("auto_login_user")),
                                       value_from_json(record.at("before").at("remember_password"))};
    EXPECT_TRUE(win::snapshots_equal(before, original_registry()))
        << "the journal keeps the original registry values: " << snapshot_text(before);

    // Without a file change, no digest is recorded and the file must be unchanged.
    if (!changes_vdf) {
        EXPECT_TRUE(record.at("original_vdf_sha256").is_null());
        EXPECT_EQ(fixture.vdf_text(), std::optional<std::string>(original_vdf)) << "loginusers.vdf is never touched";
        return;
    }
    const std::string original_sha256 = record.at("original_vdf_sha256").get<std::string>();
    EXPECT_EQ(original_sha256, sha256_of(original_vdf));
    // A swap cut short leaves no loginusers.vdf at all; the guide then copies the checked backup.
    const auto current = fixture.vdf_text();
    // If the file still holds the original bytes, there is nothing else to find.
    if (current == original_vdf) return;
    bool backed_up = false;
    // Otherwise some journal-prefixed file, the backup among them, must hash to the recorded
    // digest.
    for (const auto& file : fixture.journal_files()) {
        if (sha256_of(read_file(file)) == original_sha256) backed_up = true;
    }
    EXPECT_TRUE(backed_up) << "the original bytes are in loginusers.vdf or in a backup with the recorded digest";
}

}  // namespace velmora::test
