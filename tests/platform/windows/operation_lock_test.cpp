/*
 * Tests how acquire_operation_lock allows one operation per Steam installation.
 * operation_lock_name builds the name from the process SID and the steam.exe path regardless of
 * letter case, and a held lock refuses every other thread or process with REFUSAL until it is
 * dropped or its holder dies. to_lower_unicode is tested alongside, Greek final sigma included.
 * LockHolder starts velmora_lock_holder.exe so that another process holds the lock and can then be
 * killed.
 */
#include "platform/windows/operation_lock.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "fixtures/steady_start.h"
#include "platform/windows/process_sid.h"
#include "platform/windows/text_conversion.h"
#include "platform/windows/unicode_lowercase.h"
#include "platform/windows/unique_handle.h"
#include "scratch_dir.h"

namespace velmora::win {
namespace {

// The Invalid message that every refused acquisition must carry.
constexpr char REFUSAL[] = "另一实例正在操作此 Steam，请稍后重试";

// Lock names derive from the path only, so each test uses a steam.exe path of its own.
std::filesystem::path steam_exe_for(std::string_view test) {
    // The path needs no file behind it; only its text reaches the lock name.
    return to_wide("\\\\?\\C:\\VelmoraLockTests\\" + std::string(test) + "\\Steam\\steam.exe");
}

// The outcome of an acquisition on another thread: a mutex is recursive for the thread that owns it.
std::optional<AppError> try_on_other_thread(const std::filesystem::path& steam_exe) {
    std::optional<AppError> error;
    // join runs before the return, so error is written before it is read, and any lock taken is
    // dropped when the lambda ends.
    std::thread([&] {
        auto lock = acquire_operation_lock(steam_exe);
        if (!lock) error = lock.error();
    }).join();
    return error;
}

void expect_refused(const std::optional<AppError>& error) {
    ASSERT_TRUE(error.has_value()) << "the lock was acquired twice";
    // A refusal must be the Invalid alternative; if another kind arrives, its debug text is shown.
    const auto* invalid = error->as<AppError::Invalid>();
    ASSERT_NE(invalid, nullptr) << to_debug_text(*error);
    EXPECT_EQ(invalid->message, REFUSAL);
}

TEST(UnicodeLowercase, FullMappingWithFinalSigma) {
    struct Case {
        const char* input;
        const char* lower;
        const char* why;
    };
    // Σ lowers to final ς only when a cased letter comes before it, skipping case-ignorable ones
    // such as the apostrophe, and no cased letter follows; otherwise it lowers to σ.
    const Case cases[] = {
        {"\\\\?\\C:\\Program Files (x86)\\Steam\\STEAM.EXE", "\\\\?\\c:\\program files (x86)\\steam\\steam.exe",
         "ASCII"},
        {"ÀÉÎ ĀĂ Ÿ", "àéî āă ÿ", "Latin letters with runs and strides"},
        {"ΑΣ", "ας", "sigma after a cased letter, at the end"},
        {"ΑΣ.", "ας.", "followed by a letter that is not cased"},
        {"ΑΣΑ", "ασα", "followed by a cased letter"},
        {"Σ", "σ", "nothing cased before"},
        {"Α'Σ", "α'ς", "an apostrophe is case-ignorable and skipped"},
        {"ΑΣ'Α", "ασ'α", "skipped after it too"},
        {"İ", "i\xCC\x87", "the one code point that maps to two"},
        {"ǅ Ⅻ Ⓐ 𐐀", "ǆ ⅻ ⓐ 𐐨", "title case, numerals, circled letters, beyond the BMP"},
        {"\xEF\xBF\xBD 中文 steam", "\xEF\xBF\xBD 中文 steam", "no case at all"},
    };
    for (const Case& c : cases) EXPECT_EQ(to_lower_unicode(c.input), c.lower) << c.why;
}

TEST(OperationLock, NameIsPrefixAndTwoDigestsAndIgnoresLetterCase) {
    const auto sid = query_process_sid(::GetCurrentProcess()).value();
    const auto upper = operation_lock_name(sid, L"\\\\?\\C:\\Program Files\\Steam\\STEAM.EXE").value();
    const auto lower = operation_lock_name(sid, L"\\\\?\\c:\\program files\\steam\\steam.exe").value();
    EXPECT_EQ(upper, lower);

    const std::string name = to_utf8_strict(upper).value();
    // 14 characters of prefix, two 64-character digests and a dot between them: 14 + 64 + 1 + 64 =
    // 143.
    ASSERT_EQ(name.size(), std::string("Local\\Velmora.").size() + 64 + 1 + 64) << name;
    EXPECT_EQ(name.rfind("Local\\Velmora.", 0), 0u) << name;
    // The separator sits at 14 + 64 = 78.
    EXPECT_EQ(name[14 + 64], '.');
    // Scanning from 14, the first non-hex character must be that dot at 78, so the first digest is
    // all lowercase hex.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 14), 14u + 64) << name;

    const auto other = operation_lock_name(sid, L"\\\\?\\D:\\Steam\\steam.exe").value();
    EXPECT_NE(other, upper);
    // The same path under another SID must give another name.
    const std::vector<std::uint8_t> other_sid{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
    EXPECT_NE(operation_lock_name(other_sid, L"\\\\?\\c:\\program files\\steam\\steam.exe").value(), upper);
}

TEST(OperationLock, HeldLockRefusesAnotherHolderOfEitherLetterCaseUntilDropped) {
    const auto steam_exe = steam_exe_for("SameInstall");
    {
        // This thread holds the lock, and the probes run on other threads because this one could
        // take it again.
        auto lock = acquire_operation_lock(steam_exe);
        ASSERT_TRUE(lock) << to_text(lock.error());
        expect_refused(try_on_other_thread(steam_exe));
        // The path lowered through UTF-8 must reach the same lock.
        expect_refused(try_on_other_thread(to_wide(to_lower_unicode(to_utf8_lossy(steam_exe.native())))));
        // Another installation takes another name.
        EXPECT_FALSE(try_on_other_thread(steam_exe_for("OtherInstall")).has_value());
    }
    // Once the scope has closed, a fresh acquisition succeeds.
    EXPECT_FALSE(try_on_other_thread(steam_exe).has_value()) << "dropping the lock releases it";
}

// Runs lock_holder.exe, which lies beside this test program, until it holds the lock.
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& steam_exe) {
        // Joining this process id and the tick count keeps repeated or parallel runs from sharing
        // an event.
        const std::wstring event_name =
            L"Local\\VelmoraLockHolderReady-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(::GetTickCount64());
        // Manual-reset and unsignalled; the holder opens it by name and sets it once it holds the
        // lock.
        ready_.reset(::CreateEventW(nullptr, TRUE, FALSE, event_name.c_str()));
        const auto holder = testing::beside_test_program(L"velmora_lock_holder.exe");
        // Each argument is quoted, because the holder splits its command line and insists on
        // exactly three parts.
        std::wstring command = L"\"" + holder.native() + L"\" \"" + steam_exe.native() + L"\" \"" + event_name + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        started_ = test::start_steadily(holder.native(), [&] {
            return ::CreateProcessW(holder.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                    &startup, &info) != FALSE;
        });
        if (!started_) return;
        process_.reset(info.hProcess);
        // Only the process handle is kept; the thread handle is wrapped so that it is released
        // when the constructor returns.
        UniqueHandleNull thread(info.hThread);
    }
    // Killing on destruction keeps a failed assertion from leaving the holder running.
    ~LockHolder() { kill(); }

    // True once the holder has the lock; false when it ended or took too long.
    [[nodiscard]] bool holds_lock() const {
        if (!started_) return false;
        const HANDLE waits[] = {ready_.get(), process_.get()};
        // WAIT_OBJECT_0 means the event was set; the holder exiting first gives WAIT_OBJECT_0 + 1
        // and a 30-second wait gives WAIT_TIMEOUT, and both return false.
        return ::WaitForMultipleObjects(2, waits, FALSE, 30'000) == WAIT_OBJECT_0;
    }
    void kill() {
        // Waiting for the exit makes the mutex abandoned before the next acquisition is tried;
        // after the first kill process_ is empty, so the destructor's call does nothing.
        if (!process_) return;
        ::TerminateProcess(process_.get(), 9);
        ::WaitForSingleObject(process_.get(), 30'000);
        process_.reset();
    }

private:
    UniqueHandleNull ready_;
    UniqueHandleNull process_;
    bool started_ = false;
};

TEST(OperationLock, SecondProcessIsRefusedAtOnceAndAKilledHolderAbandonsTheLock) {
    const auto steam_exe = steam_exe_for("TwoProcesses");
    LockHolder holder(steam_exe);
    // Stops here if the holder never signalled.
    ASSERT_TRUE(holder.holds_lock());

    // The refusal comes back as a result while the other process still holds the lock.
    const auto refused = acquire_operation_lock(steam_exe);
    ASSERT_FALSE(refused);
    expect_refused(refused.error());

    // The holder dies owning the mutex: it is abandoned, and that counts as acquired.
    holder.kill();
    {
        // The abandoned mutex goes to this caller, which counts as acquired; the scope then
        // releases it.
        auto abandoned = acquire_operation_lock(steam_exe);
        ASSERT_TRUE(abandoned) << to_text(abandoned.error());
    }
    // Succeeding again shows that the abandoned lock did not stay owned.
    auto again = acquire_operation_lock(steam_exe);
    EXPECT_TRUE(again) << "the abandoned lock was released properly";
}

}  // namespace
}  // namespace velmora::win
