#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/temp_steam.h"
#include "platform/windows/cancel_flag.h"
#include "platform/windows/operation_context.h"
#include "platform/windows/operation_services.h"
#include "platform/windows/registry.h"
#include "switch/operation.h"
#include "switch/operation_outcome.h"
#include "switch/progress_sink.h"

namespace velmora::test {

// Hands each reported stage to a function, on the transaction's own thread; without one, stages are ignored.
class StageSink final : public ProgressSink {
public:
    explicit StageSink(std::function<void(ProgressStage)> on_stage = {}) : on_stage_(std::move(on_stage)) {}
    void report(ProgressStage stage) override {
        if (on_stage_) on_stage_(stage);
    }

private:
    std::function<void(ProgressStage)> on_stage_;
};

// Three remembered accounts as Steam writes them, alice the auto-login account.
extern const std::string_view SAMPLE_VDF;
inline constexpr std::string_view ALICE = "76561198000000001";
inline constexpr std::string_view BOB = "76561198000000002";
inline constexpr std::string_view CAROL = "76561198000000003";
// The time of every switch in these tests.
inline constexpr std::int64_t NOW = 1'700'000'000;

// A Steam folder with the stand-in steam.exe and SAMPLE_VDF, a test key holding AutoLoginUser "alice"
// (REG_SZ) and RememberPassword 0 (REG_DWORD), and the transaction context for both.
class TransactionFixture {
public:
    explicit TransactionFixture(std::string_view name = "");
    ~TransactionFixture();
    TransactionFixture(const TransactionFixture&) = delete;
    TransactionFixture& operator=(const TransactionFixture&) = delete;

    [[nodiscard]] TempSteam& steam() { return steam_; }
    [[nodiscard]] win::OperationContext& context() { return context_; }
    [[nodiscard]] const std::filesystem::path& vdf_path() const { return context_.paths.loginusers_vdf; }
    [[nodiscard]] std::filesystem::path config_dir() const { return vdf_path().parent_path(); }

    // Direct access, as another program has it.
    [[nodiscard]] std::optional<std::string> vdf_text() const;
    void write_vdf(std::string_view text) const;
    [[nodiscard]] win::RegistrySnapshot registry() const;
    void set_registry(const win::RegistrySnapshot& snapshot) const;

    // Every file of the config folder whose name begins with ".velmora-".
    [[nodiscard]] std::vector<std::filesystem::path> journal_files() const;
    // Whether another thread can take the operation lock of this Steam now.
    [[nodiscard]] bool lock_is_free() const;

    // Runs a transaction on a fresh context; `on_stage` sees every stage as it is reported.
    OperationOutcome run(win::OperationServices& services, const Operation& operation,
                         const std::function<void(ProgressStage)>& on_stage = {},
                         const std::vector<std::wstring>& launch_args = {}, const CancelFlag* cancel = nullptr);
    // The same on the platform's own services, with a start of Steam that the test machine could not make
    // made again (SteadyLaunchServices).
    OperationOutcome run(const Operation& operation, const std::function<void(ProgressStage)>& on_stage = {},
                         const std::vector<std::wstring>& launch_args = {}, const CancelFlag* cancel = nullptr);
    // The same through the entry point the application calls, which takes the platform's services itself.
    OperationOutcome run_as_application(const Operation& operation,
                                        const std::function<void(ProgressStage)>& on_stage = {},
                                        const std::vector<std::wstring>& launch_args = {});

private:
    void fresh_context();

    TempSteam steam_;
    win::OperationContext context_;
};

// Snapshots as the tests write them.
[[nodiscard]] std::optional<win::RegistryValue> reg_sz(std::wstring_view text);
[[nodiscard]] std::optional<win::RegistryValue> reg_dword(std::uint32_t number);
[[nodiscard]] win::RegistrySnapshot original_registry();

[[nodiscard]] std::string snapshot_text(const win::RegistrySnapshot& snapshot);

// What a person following docs/recovery.md needs from a journal left on disk: a recovery.json whose
// record holds the original registry values, and the original loginusers.vdf bytes either in place or
// in a journal file whose SHA-256 is the recorded `original_vdf_sha256` (also when loginusers.vdf is missing).
void expect_recoverable(const TransactionFixture& fixture, std::string_view original_vdf, bool changes_vdf);

[[nodiscard]] std::string sha256_of(std::string_view bytes);

}  // namespace velmora::test
