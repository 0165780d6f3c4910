#include "platform/windows/steam_processes.h"

#include <tlhelp32.h>

#include <optional>
#include <string_view>

#include "platform/windows/canonical_path.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/win32_error.h"

namespace velmora::win {
namespace {

static_assert(sizeof(PROCESSENTRY32W) == 568);

constexpr DWORD QUERY_ACCESS = SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION;
constexpr DWORD TERMINATE_ACCESS = QUERY_ACCESS | PROCESS_TERMINATE;
constexpr DWORD IMAGE_PATH_UNITS = 32'768;

// szExeFile up to its NUL is "steam.exe" in any ASCII letter case. Comparing the UTF-16 units directly is the
// same as comparing its U+FFFD-decoded text: a surrogate never equals an ASCII letter.
bool is_steam_exe_name(const PROCESSENTRY32W& entry) {
    const std::wstring_view name(entry.szExeFile, ::wcsnlen(entry.szExeFile, std::size(entry.szExeFile)));
    constexpr std::wstring_view steam_exe = L"steam.exe";
    if (name.size() != steam_exe.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = (name[i] >= L'A' && name[i] <= L'Z') ? static_cast<wchar_t>(name[i] - L'A' + L'a') : name[i];
        if (c != steam_exe[i]) return false;
    }
    return true;
}

// A process that ends while it is being checked can no longer be asked about itself; it is skipped like one
// that ended before, rather than failing the whole scan.
Result<std::optional<UniqueHandleNull>> skip_if_ended(HANDLE process, AppError error) {
    if (::WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return std::nullopt;
    return fail(std::move(error));
}

struct Candidate {
    const PROCESSENTRY32W& entry;
    const std::filesystem::path& expected_exe;
    const std::vector<std::uint8_t>& own_sid;
    bool for_termination;
    ProcessSidFn query_sid;
};

Result<std::filesystem::path> canonical_image_path(HANDLE process) {
    std::wstring image(IMAGE_PATH_UNITS, L'\0');
    DWORD size = IMAGE_PATH_UNITS;
    if (!::QueryFullProcessImageNameW(process, 0, image.data(), &size)) {
        return fail(wrap_last_error("核验 Steam 进程路径失败"));
    }
    image.resize(size);
    if (!to_utf8_strict(image)) return fail(platform_error("进程路径不是有效 Unicode"));
    return canonicalize_path(image);
}

// The process of one snapshot entry when it is a steam.exe of this user and installation; none to skip it.
Result<std::optional<UniqueHandleNull>> match_entry(const Candidate& candidate) {
    if (!is_steam_exe_name(candidate.entry)) return std::nullopt;
    const DWORD id = candidate.entry.th32ProcessID;

    UniqueHandleNull process(::OpenProcess(QUERY_ACCESS, FALSE, id));
    if (!process) {
        const DWORD code = ::GetLastError();
        // The process ended after the snapshot was taken.
        if (code == ERROR_INVALID_PARAMETER) return std::nullopt;
        return fail(platform_error_from_code("无法核验潜在 Steam 进程，请手动退出后重试", static_cast<std::int32_t>(code)));
    }
    if (::WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) return std::nullopt;

    const auto sid = candidate.query_sid(process.get());
    if (!sid) return skip_if_ended(process.get(), sid.error());
    // Steam processes of other users are never touched.
    if (*sid != candidate.own_sid) return std::nullopt;

    const auto image = canonical_image_path(process.get());
    if (!image) return skip_if_ended(process.get(), image.error());
    if (!same_path(*image, candidate.expected_exe)) return std::nullopt;

    if (!candidate.for_termination) return std::optional(std::move(process));
    UniqueHandleNull terminable(::OpenProcess(TERMINATE_ACCESS, FALSE, id));
    if (!terminable) return fail(wrap_last_error("无法结束目标 Steam，请手动退出后重试"));
    return std::optional(std::move(terminable));
}

Status terminate(HANDLE process, const SteamStopCalls& calls) {
    if (calls.terminate(process, 0)) return {};
    const DWORD code = ::GetLastError();
    // A process that has already ended counts as stopped.
    if (calls.wait(process, 0) == WAIT_OBJECT_0) return {};
    return fail(platform_error_from_code("结束 Steam 失败", static_cast<std::int32_t>(code)));
}

Status await_exit(HANDLE process, std::chrono::steady_clock::time_point deadline, const CancelFlag& cancel,
                  const SteamStopCalls& calls) {
    for (;;) {
        if (cancel.load()) return fail(cancelled_error());
        const DWORD result = calls.wait(process, static_cast<DWORD>(STEAM_EXIT_POLL_INTERVAL.count()));
        if (result == WAIT_OBJECT_0) return {};
        if (result != WAIT_TIMEOUT) return fail(wrap_last_error("等待 Steam 退出失败"));
        if (calls.now() >= deadline) return fail(platform_error("等待 Steam 退出超时，请手动退出后重试"));
    }
}

}  // namespace

Result<ProcessList> find_steam_processes(const std::filesystem::path& expected_exe, bool for_termination,
                                         ProcessSidFn query_sid) {
    VELMORA_TRY_ASSIGN(const auto own_sid, query_process_sid(::GetCurrentProcess()));

    const HANDLE raw_snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (raw_snapshot == nullptr || raw_snapshot == INVALID_HANDLE_VALUE) {
        return fail(wrap_last_error("读取进程列表失败"));
    }
    const UniqueHandleNull snapshot(raw_snapshot);

    ProcessList found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry);; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (!more) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_NO_MORE_FILES) break;
            return fail(platform_error_from_code("枚举进程失败", static_cast<std::int32_t>(code)));
        }
        VELMORA_TRY_ASSIGN(auto match, match_entry({entry, expected_exe, own_sid, for_termination, query_sid}));
        if (match) found.push_back(std::move(*match));
    }
    return found;
}

Status stop_steam(const OperationContext& context, const CancelFlag& cancel, const SteamStopCalls& calls) {
    const auto deadline = calls.now() + STEAM_EXIT_TIMEOUT;
    VELMORA_TRY_ASSIGN(auto processes, find_steam_processes(context.paths.steam_exe, true, calls.query_sid));
    // Every handle not yet reached is closed with the list on any early return.
    for (auto& process : processes) {
        if (cancel.load()) return fail(cancelled_error());
        VELMORA_TRY(terminate(process.get(), calls));
        VELMORA_TRY(await_exit(process.get(), deadline, cancel, calls));
        process.reset();
    }
    return ensure_steam_not_running(context, calls.query_sid);
}

Status ensure_steam_not_running(const OperationContext& context, ProcessSidFn query_sid) {
    VELMORA_TRY_ASSIGN(const auto running, find_steam_processes(context.paths.steam_exe, false, query_sid));
    if (!running.empty()) return fail(platform_error("目标 Steam 正在运行或已重新启动，请退出后重试"));
    return {};
}

}  // namespace velmora::win
