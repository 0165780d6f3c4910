#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/result.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/recovery_record.h"
#include "platform/windows/steam_paths.h"
#include "platform/windows/vdf_file.h"

namespace velmora::win {

// Start of every journal file name, and the mark of a leftover.
inline constexpr std::string_view RECOVERY_FILE_PREFIX = ".velmora-";
// Ending of the name under which a journal file is written before it takes its own name. A leftover
// with it was cut off while being written; it never counts as a journal.
inline constexpr std::wstring_view PARTIAL_FILE_SUFFIX = L".partial";
inline constexpr std::string_view RECOVERY_INSTRUCTIONS =
    "先完全退出 Steam，核对 SHA-256 与注册表原始值；仅在当前数据属于本次失败操作时恢复。"
    "不要在 Steam 运行或已被外部修改时覆盖。详情参见 docs/recovery.md。";

// Numbers the journals of this process from 0; every preparation takes one, even one that fails.
inline std::atomic<std::uint64_t> RECOVERY_SEQUENCE{0};

// The seam for the clock, so that a test can name the journal in advance or put the clock before 1970.
using PreciseClockFn = void(WINAPI*)(LPFILETIME);

// Writes recovery.json and, with a new text, pending.vdf; the materials are stored in the context
// before the first file is created.
[[nodiscard]] Status prepare_recovery_materials(OperationContext& context, const RecoveryRecord& record,
                                                std::optional<std::string_view> new_text,
                                                PreciseClockFn clock = ::GetSystemTimePreciseAsFileTime);

// The text of recovery.json: UTF-8, two blanks per level, keys sorted, no line break at the end.
[[nodiscard]] Result<std::string> render_recovery_document(const RecoveryMaterials& materials,
                                                           const SteamPaths& paths, const RecoveryRecord& record);

// Writes a journal file whole or not at all: the bytes go to a new file under the temporary name below,
// restricted to SYSTEM and the user and flushed, which then takes the final name, never replacing one.
// The file is registered for clean-up under whichever name it has.
[[nodiscard]] Status write_recovery_file(OperationContext& context, const std::filesystem::path& path,
                                         std::span<const std::uint8_t> bytes);

// Swaps pending.vdf in and checks the backup of the replaced file against the recorded digest; a backup
// that is missing or differs clears `backup_trusted`.
[[nodiscard]] Status commit_pending_vdf(OperationContext& context, ReplaceFileFn replace = ::ReplaceFileW);

// Puts `old_bytes` back as loginusers.vdf through a new journal file; refused once the backup failed its check.
[[nodiscard]] Status restore_vdf(OperationContext& context, std::span<const std::uint8_t> old_bytes,
                                 ReplaceFileFn replace = ::ReplaceFileW);

// Removes the registered journal files, newest first, and then forgets the materials.
[[nodiscard]] Status clean_recovery_materials(OperationContext& context);

// Every journal beside loginusers.vdf, of any process and time, in listing order.
[[nodiscard]] Result<std::vector<std::filesystem::path>> find_leftover_recovery_files(const SteamPaths& paths);

// No leftover journal, Steam's key writable and, when the VDF changes, loginusers.vdf a writable plain file.
[[nodiscard]] Status check_preconditions(const OperationContext& context, bool changes_vdf);

}  // namespace velmora::win
