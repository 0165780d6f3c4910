/*
 * Keeps an on-disk journal beside loginusers.vdf for one transaction that may change that file.
 * prepare_recovery_materials names the journal from the process id, the clock and a per-process
 * sequence, stores it in the context, and writes recovery.json and optionally pending.vdf through
 * write_recovery_file, which registers every file it creates. The expected order is:
 * commit_pending_vdf swaps the new file in and verifies the backup; restore_vdf, when needed,
 * swaps old bytes back; clean_recovery_materials deletes the registered files, newest first.
 * check_preconditions refuses to start while any recovery.json remains in that directory.
 */
#include "platform/windows/recovery_journal.h"

#include <nlohmann/json.hpp>

#include "platform/windows/recovery_acl.h"
#include "platform/windows/registry.h"
#include "platform/windows/sha256.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

namespace fs = std::filesystem;

// 1970-01-01 in FILETIME ticks of 100 ns since 1601.
constexpr std::int64_t UNIX_EPOCH_TICKS = 116'444'736'000'000'000;

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Any name the system reports attributes for counts, whether file, directory or link; a failure
// for any reason counts as absent.
bool name_exists(const fs::path& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    return ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
}

// The journal lives beside loginusers.vdf; a bare file name with no directory is refused.
Result<fs::path> journal_directory(const SteamPaths& paths) {
    if (!paths.loginusers_vdf.has_parent_path()) return fail(invalid_error("Steam 配置路径无效"));
    return paths.loginusers_vdf.parent_path();
}

// Nanoseconds since 1970 in decimal; ticks of 100 ns times 100 is the ticks' digits and "00", so
// no width can overflow.
Result<std::string> unix_nanoseconds(PreciseClockFn clock) {
    FILETIME now{};
    clock(&now);
    // Joins the two 32-bit halves; a value with the top bit set turns negative here and is then
    // refused as before 1970.
    const auto ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                                 now.dwLowDateTime);
    if (ticks < UNIX_EPOCH_TICKS) return fail(invalid_error("系统时间无效"));
    const std::int64_t since_epoch = ticks - UNIX_EPOCH_TICKS;
    // Example: 15 ticks after the epoch give "1500", that is 1500 ns; exactly the epoch gives "0"
    // rather than "000".
    return since_epoch == 0 ? std::string("0") : std::to_string(since_epoch) + "00";
}

// Paths go into the JSON only as strict UTF-8: a path that cannot be converted fails the whole
// preparation instead of being written garbled.
Result<std::string> json_path(const fs::path& path) {
    auto text = to_utf8_strict(path.native());
    if (!text) return fail(recovery_error("路径不是有效 Unicode，无法写入恢复记录：" + to_utf8_lossy(path.native())));
    return std::move(*text);
}

Status write_all(HANDLE file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // Chunks of at most 1 GiB, so each length fits the DWORD that WriteFile takes.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return fail(last_io_error());
        // Without this, a write that succeeds with zero bytes would repeat forever.
        if (written == 0) return fail(io_error_from_code(ERROR_WRITE_FAULT));
        bytes = bytes.subspan(written);
    }
    return {};
}

bool is_not_found(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

}  // namespace

Result<std::string> render_recovery_document(const RecoveryMaterials& materials, const SteamPaths& paths,
                                             const RecoveryRecord& record) {
    VELMORA_TRY_ASSIGN(std::string backup, json_path(materials.original_vdf));
    VELMORA_TRY_ASSIGN(std::string config, json_path(paths.loginusers_vdf));
    VELMORA_TRY_ASSIGN(std::string executable, json_path(paths.steam_exe));
    // dump throws for a string that is not valid UTF-8, for example one in the serialized record;
    // the catch turns that into a recovery error instead of letting the exception escape.
    try {
        // Object keys come out in ascending byte order; dump(2) is the journal's layout.
        const nlohmann::json document = {
            {"backup", std::move(backup)},
            {"config", std::move(config)},
            {"executable", std::move(executable)},
            {"instructions", RECOVERY_INSTRUCTIONS},
            {"record", serialize_recovery_record(record)},
        };
        return document.dump(2);
    } catch (const nlohmann::json::exception& error) {
        return fail(recovery_error(error.what()));
    }
}

Status prepare_recovery_materials(OperationContext& context, const RecoveryRecord& record,
                                  std::optional<std::string_view> new_text, PreciseClockFn clock) {
    // The sequence number is taken first, so two preparations in one process within the same clock
    // tick still get different names.
    const std::uint64_t sequence = RECOVERY_SEQUENCE.fetch_add(1);
    VELMORA_TRY_ASSIGN(const std::string nanoseconds, unix_nanoseconds(clock));
    VELMORA_TRY_ASSIGN(const fs::path directory, journal_directory(context.paths));

    // Example: process 1234, nanoseconds "1500" and sequence 0 give .velmora-1234-1500-0, followed
    // by .recovery.json, .pending.vdf or .original.vdf.
    const std::string base = std::string(RECOVERY_FILE_PREFIX) + std::to_string(::GetCurrentProcessId()) + "-" +
                             nanoseconds + "-" + std::to_string(sequence);
    RecoveryMaterials materials{
        .recovery_json = directory / to_wide(base + ".recovery.json"),
        .pending_vdf = directory / to_wide(base + ".pending.vdf"),
        .original_vdf = directory / to_wide(base + ".original.vdf"),
        .written_files = {},
        .expected_original_sha256 = record.original_vdf_sha256,
    };
    VELMORA_TRY_ASSIGN(const std::string document, render_recovery_document(materials, context.paths, record));

    const fs::path recovery_json = materials.recovery_json;
    const fs::path pending_vdf = materials.pending_vdf;
    // The materials are stored before any file exists, since write_recovery_file refuses to run
    // without them and registers each file in them; if a write fails, they stay in the context so
    // that clean_recovery_materials can remove what was written.
    context.materials = std::move(materials);
    VELMORA_TRY(write_recovery_file(context, recovery_json, as_bytes(document)));
    if (new_text) VELMORA_TRY(write_recovery_file(context, pending_vdf, as_bytes(*new_text)));
    return {};
}

Status write_recovery_file(OperationContext& context, const fs::path& path, std::span<const std::uint8_t> bytes) {
    // Refused before the file exists: a journal file that nobody registered would outlive the transaction.
    if (!context.materials) return fail(invalid_error("未准备操作材料"));
    auto& written = context.materials->written_files;
    const fs::path partial = path.native() + std::wstring(PARTIAL_FILE_SUFFIX);
    {
        // CREATE_NEW never overwrites; FILE_FLAG_OPEN_REPARSE_POINT keeps a planted link from being followed.
        UniqueFile file(::CreateFileW(partial.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!file) return fail(last_io_error());
        // The file is registered only once CREATE_NEW has made it, so clean-up never deletes a
        // file this call did not create.
        written.push_back(partial);

        // The access restriction is applied before any byte is written; a failure here or below
        // leaves the partial file registered for clean-up.
        VELMORA_TRY(protect_recovery_file(partial));
        VELMORA_TRY(write_all(file.get(), bytes));
        // The data is flushed and the block closes the handle before the rename, so the final name
        // only appears on a complete file.
        if (!::FlushFileBuffers(file.get())) return fail(last_io_error());
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing file or link of the final name stays as it is.
    if (!::MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // The error is captured first, because DeleteFileW would overwrite the last error.
        const AppError error = last_io_error();
        // The file is unregistered only when the deletion worked; otherwise the partial file stays
        // listed for clean-up.
        if (::DeleteFileW(partial.c_str())) written.pop_back();
        return fail(error);
    }
    // The entry pushed above is still the last one, so it now carries the final name.
    written.back() = path;
    return {};
}

Status commit_pending_vdf(OperationContext& context, ReplaceFileFn replace) {
    if (!context.materials) return fail(invalid_error("未准备配置临时文件"));
    RecoveryMaterials& materials = *context.materials;
    // A backup name that is already in use is refused before the swap, so the check below does not
    // read a file that was already there.
    if (name_exists(materials.original_vdf)) return fail(invalid_error("备份路径已被占用，停止写入"));

    // The backup is examined whatever the swap reports: it may have moved the old file and failed after.
    const Status replaced = replace_file(context.paths.loginusers_vdf, materials.pending_vdf, materials.original_vdf,
                                         replace);
    const auto backup = read_vdf_file(materials.original_vdf);
    if (!backup) {
        // With no readable backup after a failed swap, the swap's own error is returned and
        // backup_trusted stays as it is.
        if (!replaced) return replaced;
        context.backup_trusted = false;
        return fail(platform_error("替换后未找到可校验的原始备份"));
    }
    const auto digest = compute_sha256_hex(*backup);
    if (!digest) {
        context.backup_trusted = false;
        return fail(digest.error());
    }
    // An absent expected digest compares unequal to every digest, so a record without one always
    // clears backup_trusted.
    if (materials.expected_original_sha256 != *digest) {
        context.backup_trusted = false;
        return fail(platform_error("备份与原始快照不一致，停止操作并保留材料"));
    }
    // The backup is registered only after its digest matches, so clean-up never deletes a backup
    // that failed its check.
    materials.written_files.push_back(materials.original_vdf);
    VELMORA_TRY(protect_recovery_file(materials.original_vdf));
    return replaced;
}

Status restore_vdf(OperationContext& context, std::span<const std::uint8_t> old_bytes, ReplaceFileFn replace) {
    if (!context.backup_trusted) return fail(platform_error("原始备份状态不确定，禁止自动覆盖，请核对恢复材料"));
    if (!context.materials) return fail(invalid_error("缺少恢复材料"));

    // From .velmora-1234-1500-0.pending.vdf this gives .velmora-1234-1500-0.pending.restore.vdf,
    // and the name below becomes .velmora-1234-1500-0.pending.restore.rollback-current.vdf.
    const fs::path source = fs::path(context.materials->pending_vdf).replace_extension(L".restore.vdf");
    const fs::path backup = fs::path(source).replace_extension(L".rollback-current.vdf");
    if (name_exists(backup)) return fail(invalid_error("恢复备份路径已被占用"));

    // The old bytes become a registered journal file; a successful swap moves that file into
    // loginusers.vdf, so its later deletion finds nothing under this name.
    VELMORA_TRY(write_recovery_file(context, source, old_bytes));
    const Status replaced = replace_file(context.paths.loginusers_vdf, source, backup, replace);
    // This backup is registered whenever the swap left it behind, whether the swap succeeded or
    // not; unlike the commit's backup, it is not compared with any digest.
    if (name_exists(backup)) {
        context.materials->written_files.push_back(backup);
        VELMORA_TRY(protect_recovery_file(backup));
    }
    return replaced;
}

Status clean_recovery_materials(OperationContext& context) {
    // Without materials there is nothing to do, so a second call succeeds.
    if (!context.materials) return {};
    auto& written = context.materials->written_files;
    while (!written.empty()) {
        // A file that ReplaceFileW already moved away counts as removed.
        if (!::DeleteFileW(written.back().c_str())) {
            const DWORD code = ::GetLastError();
            // Any other failure stops here with that file and every older one still registered,
            // and the materials kept, so a later call resumes from the same point.
            if (!is_not_found(code))
                return fail(platform_error("清理 " + to_utf8_lossy(written.back().native()) + " 失败：" +
                                           system_error_text(static_cast<std::int32_t>(code))));
        }
        written.pop_back();
    }
    // The materials are forgotten only once every registered file is gone.
    context.materials.reset();
    return {};
}

Result<std::vector<fs::path>> find_leftover_recovery_files(const SteamPaths& paths) {
    VELMORA_TRY_ASSIGN(const fs::path directory, journal_directory(paths));
    std::vector<fs::path> leftovers;
    WIN32_FIND_DATAW entry{};
    UniqueFind find(::FindFirstFileExW((directory / L"*").c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                       nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) {
        const DWORD code = ::GetLastError();
        // No entry at all matches the pattern: nothing is left over.
        if (code == ERROR_FILE_NOT_FOUND) return leftovers;
        return fail(io_error_from_code(static_cast<std::int32_t>(code)));
    }
    do {
        const std::string name = to_utf8_lossy(entry.cFileName);
        // Only each journal's recovery.json counts: names such as
        // .velmora-1234-1500-0.recovery.json.partial, or the pending.vdf and original.vdf files,
        // do not end this way.
        if (name.starts_with(RECOVERY_FILE_PREFIX) && name.ends_with(".recovery.json"))
            leftovers.push_back(directory / entry.cFileName);
    } while (::FindNextFileW(find.get(), &entry));
    // The loop ends on the first FindNextFileW failure; only ERROR_NO_MORE_FILES means the listing
    // ran to its end.
    if (const DWORD code = ::GetLastError(); code != ERROR_NO_MORE_FILES)
        return fail(io_error_from_code(static_cast<std::int32_t>(code)));
    return leftovers;
}

Status check_preconditions(const OperationContext& context, bool changes_vdf) {
    VELMORA_TRY_ASSIGN(const auto leftovers, find_leftover_recovery_files(context.paths));
    if (!leftovers.empty())
        return fail(invalid_error("发现未核对的恢复材料，请先按恢复说明处理：" +
                                  to_utf8_lossy(leftovers.front().native())));
    VELMORA_TRY(open_user_key(context.steam_key, true));
    if (!changes_vdf) return {};
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, so that it shows as what it is.
    const UniqueFile file(::CreateFileW(context.paths.loginusers_vdf.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    // A missing file, or one that another process holds open without sharing, fails here.
    if (!file) return fail(last_io_error());
    // The check runs on the open handle, so it examines the very object that was opened, whether a
    // link or not.
    return require_plain_file(file.get(), context.paths.loginusers_vdf);
}

}  // namespace velmora::win
