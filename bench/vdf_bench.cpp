// Reading and switching generated loginusers.vdf texts in Steam's layout, beside memchr over the same
// bytes: one pass that looks at every byte and finds nothing, the speed limit of any reader.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "vdf/account_records.h"
#include "vdf/login_users.h"
#include "vdf/switch_edit.h"

namespace velmora {
namespace {

constexpr std::int64_t SWITCH_TIME = 1710000000;

// Steam's layout: tabs, LF, the eight known fields of every account, and now and then a key this
// program does not know. Grows by whole accounts up to `size` bytes.
std::string make_login_users(std::size_t size) {
    std::string text = "\"users\"\n{\n";
    const std::string closing = "}\n";
    for (std::uint64_t n = 0;; ++n) {
        std::string account;
        account += "\t\"" + std::to_string(76561198000000000u + n * 7919) + "\"\n\t{\n";
        account += "\t\t\"AccountName\"\t\t\"player_" + std::to_string(n) + "\"\n";
        account += "\t\t\"PersonaName\"\t\t\"Player " + std::to_string(n) + (n % 5 == 0 ? " 玩家" : "") + "\"\n";
        account += "\t\t\"RememberPassword\"\t\t\"" + std::string(n % 9 == 8 ? "0" : "1") + "\"\n";
        account += "\t\t\"WantsOfflineMode\"\t\t\"0\"\n";
        account += "\t\t\"SkipOfflineModeWarning\"\t\t\"0\"\n";
        account += "\t\t\"AllowAutoLogin\"\t\t\"" + std::string(n == 0 ? "1" : "0") + "\"\n";
        account += "\t\t\"MostRecent\"\t\t\"" + std::string(n == 0 ? "1" : "0") + "\"\n";
        account += "\t\t\"Timestamp\"\t\t\"" + std::to_string(1700000000 + n * 37) + "\"\n";
        if (n % 4 == 3) account += "\t\t\"ConnectionCache\"\t\t\"" + std::to_string(n * 2654435761u) + "\"\n";
        account += "\t}\n";
        if (n > 0 && text.size() + account.size() + closing.size() > size) break;
        text += account;
    }
    return text + closing;
}

constexpr std::size_t SIZES[] = {1 << 10, 64 << 10, MAX_VDF_FILE_BYTES};

void size_arguments(benchmark::internal::Benchmark* bench) {
    for (std::size_t size : SIZES) bench->Arg(static_cast<std::int64_t>(size));
}

void BM_ParseLoginUsers(benchmark::State& state) {
    const std::string text = make_login_users(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto document = parse_login_users(text);
        if (!document) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseLoginUsers)->Apply(size_arguments);

// The whole switch: records, splices, the new text, and its parse and comparison.
void BM_PlanSwitchEdit(benchmark::State& state) {
    const std::string text = make_login_users(static_cast<std::size_t>(state.range(0)));
    const auto document = parse_login_users(text);
    if (!document) {
        state.SkipWithError("parse failed");
        return;
    }
    const std::vector<Account> remembered = list_remembered_accounts(*document);
    const std::string target = remembered.back().steam_id64;  // the last one: every account changes
    for (auto _ : state) {
        auto edit = plan_switch_edit(*document, target, true, SWITCH_TIME);
        if (!edit) state.SkipWithError(to_text(edit.error()).c_str());
        benchmark::DoNotOptimize(edit);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlanSwitchEdit)->Apply(size_arguments);

void BM_Memchr(benchmark::State& state) {
    const std::string text = make_login_users(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const void* found = std::memchr(text.data(), '\x01', text.size());
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Memchr)->Apply(size_arguments);

}  // namespace
}  // namespace velmora
