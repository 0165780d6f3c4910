/*
 * Replays the written recovery steps against a TransactionFixture the way a person would. It stops
 * Steam with retries, collects the files ending in .recovery.json, sorts them by name and handles
 * each in turn. For each journal, read_journal parses the record, file_state and match_value place
 * loginusers.vdf and the two registry values against the journal's before and after states, and
 * follow_for_journal decides whether to keep or undo the change before deleting the journal's
 * files. Leftover .partial files are removed last. A state the guide cannot answer becomes a gtest
 * failure, and the returned summary lets a test tally the states it met.
 */
#include "recovery_guide.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/windows/steam_processes.h"
#include "platform/windows/text_conversion.h"

namespace velmora::test {
namespace {

namespace fs = std::filesystem;

// Stripped from a journal's file name to get the base that every file of that journal starts with.
constexpr std::wstring_view JOURNAL_END = L".recovery.json";
constexpr std::wstring_view PARTIAL_END = L".partial";

// Returns nullopt only when the file cannot be opened, so an existing empty file yields an empty
// string. Binary mode keeps the bytes exact so that their SHA-256 matches the journal's digests.
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A JSON null stands for a value absent from the registry. Otherwise both kind and data must be
// present, because at() throws on a missing key.
std::optional<win::RegistryValue> value_from_json(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    return win::RegistryValue{value.at("kind").get<std::uint32_t>(), value.at("data").get<std::vector<std::uint8_t>>()};
}

win::RegistrySnapshot snapshot_from_json(const nlohmann::json& snapshot) {
    return {value_from_json(snapshot.at("auto_login_user")), value_from_json(snapshot.at("remember_password"))};
}

// Each value is wrapped in a snapshot whose second slot is nullopt on both sides, so the equality
// rules of snapshots_equal decide the comparison of a and b.
bool same_value(const std::optional<win::RegistryValue>& a, const std::optional<win::RegistryValue>& b) {
    return win::snapshots_equal({a, std::nullopt}, {b, std::nullopt});
}

// Step 3 of the guide for one registry value.
enum class Match { Before, After, Neither };

// Before is tested first, so a value whose before and after are equal reports Before.
Match match_value(const std::optional<win::RegistryValue>& now, const std::optional<win::RegistryValue>& before,
                  const std::optional<win::RegistryValue>& after) {
    if (same_value(now, before)) return Match::Before;
    return same_value(now, after) ? Match::After : Match::Neither;
}

const char* match_name(Match match) {
    return match == Match::Before ? "before" : match == Match::After ? "after" : "neither";
}

// Step 3 of the guide for loginusers.vdf.
enum class FileState { NotChanged, Original, Expected, Missing, Neither };

const char* file_state_name(FileState state) {
    switch (state) {
        case FileState::NotChanged: return "no digests";
        case FileState::Original: return "original";
        case FileState::Expected: return "expected";
        case FileState::Missing: return "missing";
        case FileState::Neither: return "neither";
    }
    return "?";
}

// A digest is nullopt when the journal's record holds null for it, and file_state reads "both
// null" as loginusers.vdf not being part of the change.
struct Journal {
    fs::path path;
    std::wstring base;
    win::RegistrySnapshot before;
    win::RegistrySnapshot after;
    std::optional<std::string> original_sha256;
    std::optional<std::string> expected_sha256;
};

std::optional<Journal> read_journal(const fs::path& path) {
    const auto text = read_file(path);
    if (!text) return std::nullopt;
    // Parsing with exceptions off turns malformed text, such as a journal cut off mid-write, into
    // a discarded value and so into nullopt. A parsed document that lacks a key still throws from
    // at().
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    const auto& record = document.at("record");
    const auto digest = [&](const char* key) -> std::optional<std::string> {
        if (record.at(key).is_null()) return std::nullopt;
        return record.at(key).get<std::string>();
    };
    // Subtracting the suffix length relies on the path ending in .recovery.json, which
    // follow_recovery_guide checks before calling. For example, "x.recovery.json" gives the base
    // "x".
    const std::wstring name = path.filename().native();
    return Journal{path,
                   name.substr(0, name.size() - JOURNAL_END.size()),
                   snapshot_from_json(record.at("before")),
                   snapshot_from_json(record.at("after")),
                   digest("original_vdf_sha256"),
                   digest("expected_vdf_sha256")};
}

FileState file_state(const TransactionFixture& fixture, const Journal& journal) {
    // An optional compared with a string is unequal when it is empty, so a missing original digest
    // can never produce Original.
    if (!journal.original_sha256 && !journal.expected_sha256) return FileState::NotChanged;
    const auto current = fixture.vdf_text();
    if (!current) return FileState::Missing;
    const std::string digest = sha256_of(*current);
    if (digest == journal.original_sha256) return FileState::Original;
    return digest == journal.expected_sha256 ? FileState::Expected : FileState::Neither;
}

// Step 4: "a file of this journal whose SHA-256 equals original_vdf_sha256: usually .original.vdf; after an
// interrupted rollback .pending.restore.vdf too".
std::optional<std::string> checked_backup(const TransactionFixture& fixture, const Journal& journal) {
    // A candidate counts only when its digest equals original_sha256, so with no original digest
    // no file qualifies and nullopt is returned.
    for (const wchar_t* ending : {L".original.vdf", L".pending.restore.vdf"}) {
        const auto bytes = read_file(fixture.config_dir() / (journal.base + ending));
        if (bytes && sha256_of(*bytes) == journal.original_sha256) return bytes;
    }
    return std::nullopt;
}

std::vector<fs::path> files_starting_with(const TransactionFixture& fixture, std::wstring_view start) {
    std::vector<fs::path> files;
    for (const fs::path& file : fixture.journal_files()) {
        if (file.filename().native().starts_with(start)) files.push_back(file);
    }
    // Sorting gives a stable order for both the deletions and the summary text.
    std::ranges::sort(files);
    return files;
}

// Step 6: every file of the base name, the journal last.
void delete_journal(const TransactionFixture& fixture, const Journal& journal) {
    for (const fs::path& file : files_starting_with(fixture, journal.base)) {
        // The journal is skipped here and removed afterwards, so a run that stops partway still
        // leaves the journal that describes the remaining files.
        if (file != journal.path) fs::remove(file);
    }
    fs::remove(journal.path);
}

std::string endings(const TransactionFixture& fixture, const Journal& journal) {
    std::string text;
    for (const fs::path& file : files_starting_with(fixture, journal.base)) {
        if (!text.empty()) text += ' ';
        // Adding one to the base length also skips the dot, so "x.original.vdf" with base "x"
        // shows as "original.vdf".
        text += win::to_utf8_lossy(file.filename().native().substr(journal.base.size() + 1));
    }
    return text;
}

std::string follow_for_journal(TransactionFixture& fixture, const Journal& journal, GuideChoice choice) {
    // Step 3: where things stand, and whether the change is complete.
    const FileState file = file_state(fixture, journal);
    const win::RegistrySnapshot now = fixture.registry();
    const Match login = match_value(now.auto_login_user, journal.before.auto_login_user, journal.after.auto_login_user);
    const Match remember =
        match_value(now.remember_password, journal.before.remember_password, journal.after.remember_password);
    // The change counts as complete only when loginusers.vdf is untouched or at its expected
    // digest and both registry values equal the journal's after state.
    const bool complete = (file == FileState::NotChanged || file == FileState::Expected) &&
                          same_value(now.auto_login_user, journal.after.auto_login_user) &&
                          same_value(now.remember_password, journal.after.remember_password);
    const auto backup = checked_backup(fixture, journal);
    std::string found = "journal with [" + endings(fixture, journal) + "], loginusers.vdf " + file_state_name(file) +
                        ", AutoLoginUser " + match_name(login) + ", RememberPassword " + match_name(remember);
    // Neither means the current state matches no state the transaction could have left. These
    // checks record a failure but let the guide go on.
    EXPECT_NE(file, FileState::Neither) << found << ": nobody else touched the file";
    EXPECT_NE(login, Match::Neither) << found;
    EXPECT_NE(remember, Match::Neither) << found;

    // An incomplete change is always undone. A complete one is undone only when the choice asks
    // for it and the file can be put back. For example, a complete change with choice Undo, file
    // Expected and no checked backup is kept.
    const bool undo = !complete || (choice == GuideChoice::UndoWhereABackupAllows &&
                                    (file == FileState::NotChanged || backup.has_value()));
    if (undo) {
        // Step 4: loginusers.vdf.
        if (file == FileState::Expected || file == FileState::Missing) {
            EXPECT_TRUE(backup) << found << ": the guide asks for a checked backup";
            if (backup) fixture.write_vdf(*backup);
        }
        // Step 5: each value that still holds what the operation wrote goes back to what it was.
        win::RegistrySnapshot restored = now;
        if (login == Match::After) restored.auto_login_user = journal.before.auto_login_user;
        if (remember == Match::After) restored.remember_password = journal.before.remember_password;
        fixture.set_registry(restored);
    }
    delete_journal(fixture, journal);
    return found + (undo ? ": undone" : ": kept");
}

}  // namespace

std::string follow_recovery_guide(TransactionFixture& fixture, GuideChoice choice) {
    // Step 1: Steam quits, and the person looks again until no steam.exe is left: one that a killed
    // transaction was starting may only show up after the first look.
    const CancelFlag not_cancelled{false};
    Status stopped = win::stop_steam(fixture.context(), not_cancelled);
    // Up to 20 further looks, 100 ms apart, give a steam.exe started by a killed transaction about
    // two seconds to appear and be stopped.
    for (int look = 0; !stopped && look < 20; ++look) {
        ::Sleep(100);
        stopped = win::stop_steam(fixture.context(), not_cancelled);
    }
    if (!stopped) ADD_FAILURE() << "Steam did not quit: " << to_text(stopped.error());

    std::vector<fs::path> journals;
    for (const fs::path& file : fixture.journal_files()) {
        if (file.filename().native().ends_with(JOURNAL_END)) journals.push_back(file);
    }
    // Step 2, oldest first; the name holds the time, and one process writes one journal at a time.
    std::ranges::sort(journals);
    std::string found;
    for (const fs::path& path : journals) {
        const auto journal = read_journal(path);
        if (!journal) {
            ADD_FAILURE() << "a journal that cannot be read: " << win::to_utf8_lossy(path.native());
            // An unreadable journal is reported and removed so that the remaining journals are
            // still handled.
            fs::remove(path);
            continue;
        }
        if (!found.empty()) found += "; ";
        found += follow_for_journal(fixture, *journal, choice);
    }
    // "Only .partial files and no .recovery.json: nothing was changed yet; delete them."
    bool partial = false;
    // Runs after every journal's files were deleted, so only .partial files still present are seen
    // here.
    for (const fs::path& file : fixture.journal_files()) {
        if (!file.filename().native().ends_with(PARTIAL_END)) continue;
        partial = true;
        fs::remove(file);
    }
    // found stays empty when no journal was read successfully.
    if (found.empty()) return partial ? "only a journal file cut off while written" : "no journal";
    return found;
}

}  // namespace velmora::test
