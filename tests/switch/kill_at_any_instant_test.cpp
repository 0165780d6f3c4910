// The real transaction killed at random instants, inside its calls as well as between them, on a
// loginusers.vdf of a few MB: whatever it leaves, a person who follows docs/recovery.md gets back either the
// state before it or the completed change, byte for byte.
//
//   VELMORA_KILLS      kills per operation (default 40; scripts/kill-test.sh runs as many as asked)
//   VELMORA_KILL_SEED  the random seed (default: from the clock); printed either way
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <random>

#include "driver_process.h"
#include "platform/windows/recovery_journal.h"
#include "platform/windows/text_conversion.h"
#include "recovery_guide.h"
#include "switch/target_snapshot.h"
#include "vdf/delete_edit.h"
#include "vdf/login_users.h"
#include "vdf/switch_edit.h"

namespace velmora::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;

constexpr int ACCOUNTS = 12'000;
constexpr int CALIBRATION_RUNS = 2;
constexpr int LAST_STAGE = 4;

std::string steam_id(int index) { return std::to_string(76561198000000000LL + index); }

// A loginusers.vdf as a shared PC collects it over the years: thousands of remembered accounts with every
// field Steam writes, names in several scripts; about 3 MB.
std::string many_accounts_vdf() {
    std::string text = "\"users\"\n{\n";
    for (int i = 1; i <= ACCOUNTS; ++i) {
        const std::string n = std::to_string(i);
        text += "\t\"" + steam_id(i) + "\"\n\t{\n";
        text += "\t\t\"AccountName\"\t\t\"player_" + n + "\"\n";
        const std::string persona = i % 3 == 0 ? "玩家 " + n : i % 3 == 1 ? "Gamer " + n : "Игрок " + n;
        text += "\t\t\"PersonaName\"\t\t\"" + persona + "\"\n";
        text += "\t\t\"RememberPassword\"\t\t\"1\"\n";
        text += "\t\t\"WantsOfflineMode\"\t\t\"0\"\n";
        text += "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n";
        text += std::string("\t\t\"AllowAutoLogin\"\t\t\"") + (i == 1 ? "1" : "0") + "\"\n";
        text += std::string("\t\t\"MostRecent\"\t\t\"") + (i == 1 ? "1" : "0") + "\"\n";
        text += "\t\t\"Timestamp\"\t\t\"" + std::to_string(1'600'000'000 + i) + "\"\n";
        text += "\t}\n";
    }
    return text + "}\n";
}

const std::string& original_vdf() {
    static const std::string text = many_accounts_vdf();
    return text;
}

struct KillCase {
    const char* name;
    // The operation as the driver reads it from its command line.
    std::wstring spelling;
    Operation operation;
    // Steam cannot be started, so that every run ends in a rollback.
    bool launch_fails = false;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

std::vector<KillCase> kill_cases() {
    const std::string target = steam_id(ACCOUNTS / 2);
    const std::vector<std::string> removed{steam_id(7), steam_id(ACCOUNTS / 3), steam_id(ACCOUNTS)};
    const std::wstring switch_spelling = L"Switch:" + win::to_wide(target);
    const std::wstring delete_spelling = L"Delete:" + win::to_wide(removed[0] + "," + removed[1] + "," + removed[2]);
    return {
        {"Switch", switch_spelling, {Operation::Switch{target, false}}},
        {"Delete", delete_spelling, {Operation::Delete{removed}}},
        {"LaunchOnly", L"LaunchOnly", {Operation::LaunchOnly{}}},
        {"SwitchWhoseLaunchFails", switch_spelling, {Operation::Switch{target, false}}, true},
    };
}

// The two states a kill may leave once the guide was followed.
struct EndStates {
    std::string completed_vdf;
    win::RegistrySnapshot completed_registry;
};

EndStates end_states(const KillCase& c) {
    const VdfDocument document = parse_login_users(original_vdf()).value();
    if (const auto* target = c.operation.as<Operation::Switch>()) {
        SwitchEdit edit = plan_switch_edit(document, target->steam_id64, target->offline, NOW).value();
        return {std::move(edit.new_text), build_target_snapshot(edit.account_name)};
    }
    if (const auto* removal = c.operation.as<Operation::Delete>()) {
        return {plan_delete_edit(document, removal->steam_id64s).value(), original_registry()};
    }
    return {original_vdf(), build_target_snapshot("")};
}

std::uint32_t seed() {
    if (const char* text = std::getenv("VELMORA_KILL_SEED")) {
        return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
    }
    return static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
}

int kills_per_operation() {
    const char* text = std::getenv("VELMORA_KILLS");
    return text ? std::max(1, std::atoi(text)) : 40;
}

// Sleeps most of the way and spins the rest: the system's sleep is only good to a millisecond.
void wait_precisely(Clock::time_point until) {
    const auto left = until - Clock::now();
    if (left > std::chrono::milliseconds(2)) {
        ::Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count() - 1));
    }
    while (Clock::now() < until) ::SwitchToThread();
}

// One run of the driver: the events through which it reports its stages, and when each came.
class DriverRun {
public:
    DriverRun(TransactionFixture& fixture, const KillCase& c) {
        const std::wstring prefix = unique_event_name();
        for (int stage = 0; stage <= LAST_STAGE; ++stage) {
            const std::wstring name = prefix + L".stage" + std::to_wstring(stage);
            stages_.emplace_back(::CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
        }
        process_ = start_driver(L"transact \"" + fixture.steam().dir().native() + L"\" \"" +
                                win::to_wide(fixture.context().steam_key) + L"\" " + c.spelling + L" " + prefix);
    }

    [[nodiscard]] bool started() const { return static_cast<bool>(process_); }

    // Waits until the driver reports `stage` or ends; the time of the report, or none.
    std::optional<Clock::time_point> wait_for_stage(int stage) {
        const HANDLE waits[] = {stages_.at(static_cast<std::size_t>(stage)).get(), process_.get()};
        if (::WaitForMultipleObjects(2, waits, FALSE, 60'000) != WAIT_OBJECT_0) return std::nullopt;
        return Clock::now();
    }

    // Lets the driver run to its end; its exit code.
    DWORD finish() {
        ::WaitForSingleObject(process_.get(), 60'000);
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        return code;
    }
    [[nodiscard]] bool ended() const { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

    void kill() { kill_driver(process_); }

private:
    std::vector<win::UniqueHandleNull> stages_;
    win::UniqueHandleNull process_;
};

// From each stage that a run reports to the next report, or to the end of the run: where kills go.
struct Span {
    int stage;
    microseconds length;
};

class KillAtAnyInstant : public ::testing::TestWithParam<KillCase> {
protected:
    void SetUp() override {
        const KillCase& c = GetParam();
        ends_ = end_states(c);
        fixture_.write_vdf(original_vdf());
        if (c.launch_fails) {
            // Not a program: CreateProcessW refuses it, for real.
            std::ofstream(fixture_.steam().exe(), std::ios::binary | std::ios::trunc) << std::string(64, '\0');
        }
    }

    // Every stage the operation reports, timed over a few runs that are let end.
    std::vector<Span> calibrate(DWORD expected_exit) {
        std::map<int, microseconds> longest;
        for (int run = 0; run < CALIBRATION_RUNS; ++run) {
            DriverRun driver(fixture_, GetParam());
            if (!driver.started()) return {};
            std::vector<std::pair<int, Clock::time_point>> reported;
            for (int stage = 0; stage <= LAST_STAGE; ++stage) {
                if (const auto at = driver.wait_for_stage(stage)) reported.emplace_back(stage, *at);
            }
            EXPECT_EQ(driver.finish(), expected_exit) << "a run that is not killed ends as it should";
            const auto end = Clock::now();
            for (std::size_t i = 0; i < reported.size(); ++i) {
                const auto next = i + 1 < reported.size() ? reported[i + 1].second : end;
                const auto length = std::chrono::duration_cast<microseconds>(next - reported[i].second);
                longest[reported[i].first] = std::max(longest[reported[i].first], length);
            }
            reset();
        }
        std::vector<Span> spans;
        for (const auto& [stage, length] : longest) spans.push_back({stage, length});
        return spans;
    }

    // Back to the state before the operation.
    void reset() {
        (void)follow_recovery_guide(fixture_, GuideChoice::KeepCompletedChange);
        fixture_.write_vdf(original_vdf());
        fixture_.set_registry(original_registry());
    }

    // The state after the guide: before the operation, or its completed change, and nothing left over.
    void expect_original_or_completed(const std::string& found) {
        const auto vdf = fixture_.vdf_text();
        ASSERT_TRUE(vdf) << found << ": loginusers.vdf is back";
        const win::RegistrySnapshot registry = fixture_.registry();
        const bool original = *vdf == original_vdf() && win::snapshots_equal(registry, original_registry());
        const bool completed = *vdf == ends_.completed_vdf && win::snapshots_equal(registry, ends_.completed_registry);
        EXPECT_TRUE(original || completed) << found << ": " << vdf->size() << " bytes, " << snapshot_text(registry);
        EXPECT_TRUE(fixture_.journal_files().empty()) << found << ": the guide names every file it leaves";
        const bool changes_vdf = !GetParam().operation.is<Operation::LaunchOnly>();
        const auto next = win::check_preconditions(fixture_.context(), changes_vdf);
        EXPECT_TRUE(next) << found << ": " << to_text(next.error());
        ++tally_[found + (original ? " -> before" : " -> completed")];
    }

    TransactionFixture fixture_;
    EndStates ends_;
    std::map<std::string, int> tally_;
};

TEST_P(KillAtAnyInstant, LeavesTheStateBeforeOrTheCompletedChangeAfterTheGuide) {
    const KillCase& c = GetParam();
    const std::uint32_t chosen_seed = seed();
    const int kills = kills_per_operation();
    std::cout << "kill test " << c.name << ": seed " << chosen_seed << ", " << kills
              << " kills (VELMORA_KILL_SEED, VELMORA_KILLS)" << std::endl;
    std::mt19937 random(chosen_seed);

    const std::vector<Span> spans = calibrate(c.launch_fails ? 12 : 10);
    ASSERT_FALSE(spans.empty());
    std::cout << "stages timed:";
    for (const Span& span : spans) std::cout << " " << span.stage << " " << span.length.count() / 1000.0 << " ms;";
    std::cout << std::endl;
    for (int kill = 0; kill < kills; ++kill) {
        // A stage at random, then a moment at random within it or a little past it.
        const Span& span = spans[std::uniform_int_distribution<std::size_t>(0, spans.size() - 1)(random)];
        const microseconds delay(std::uniform_int_distribution<std::int64_t>(0, span.length.count() * 5 / 4)(random));
        const GuideChoice choice =
            random() % 2 == 0 ? GuideChoice::KeepCompletedChange : GuideChoice::UndoWhereABackupAllows;
        SCOPED_TRACE("kill " + std::to_string(kill) + ", " + std::to_string(delay.count()) + " us after stage " +
                     std::to_string(span.stage));
        {
            DriverRun driver(fixture_, c);
            ASSERT_TRUE(driver.started());
            if (const auto at = driver.wait_for_stage(span.stage)) wait_precisely(*at + delay);
            if (!driver.ended()) driver.kill();
        }
        const std::string found = follow_recovery_guide(fixture_, choice);
        expect_original_or_completed(found);
        if (HasFailure()) return;
        fixture_.write_vdf(original_vdf());
        fixture_.set_registry(original_registry());
    }
    std::cout << "states met after " << kills << " kills:\n";
    for (const auto& [found, count] : tally_) std::cout << "  " << count << " x " << found << "\n";
}

INSTANTIATE_TEST_SUITE_P(Operations, KillAtAnyInstant, ::testing::ValuesIn(kill_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora::test
