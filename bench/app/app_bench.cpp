// load_accounts on a temporary Steam with 100 remembered accounts and 100 avatars (184 × 184 PNG, every other
// one noisy like a photograph), and make_account_shortcut for a 184 × 184 and a 1,024 × 1,024 noisy avatar.
// Prints the median and the fastest of each; goals: the load under 150 ms, a 184 × 184 shortcut under 100 ms.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/account_shortcut.h"
#include "app/app.h"
#include "app/avatar.h"
#include "app/load_accounts.h"
#include "app/shortcut_icon.h"
#include "app_test_support.h"
#include "image/lanczos_resize.h"
#include "image/png_encode.h"
#include "platform/windows/shortcut.h"
#include "platform/windows/vdf_file.h"
#include "vdf/login_users.h"
#include "platform/windows/steam_install.h"
#include "platform/windows/text_conversion.h"

namespace {

using namespace velmora;
namespace fs = std::filesystem;

// Number of remembered accounts and avatar files written for the load benchmark; the decoded count
// is checked against it afterwards.
constexpr int ACCOUNTS = 100;
// Timed runs per measurement; with 15, the median is the eighth fastest.
constexpr int RUNS = 15;

struct Figures {
    double median_ms;
    double fastest_ms;
};

// Calls work once untimed, then runs more times, each timed on the steady clock in milliseconds;
// after sorting, the middle entry is the median and the first the fastest, so with 15 runs index
// 15 / 2 = 7 is the median. runs must be at least 1, since an empty vector has no middle or first
// entry.
Figures measure(const std::function<void()>& work, int runs = RUNS) {
    work();  // warm-up: the first run reads the files from disk and loads the system's libraries
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

// Pads the label to 52 columns so the figures of all reports line up; the goal text, empty by
// default, ends the line.
void report(const char* what, Figures figures, const char* goal = "") {
    std::printf("%-52s median %8.2f ms   fastest %8.2f ms   %s\n", what, figures.median_ms, figures.fastest_ms, goal);
}

// Distinct ids from a fixed base plus i, so i = 7 gives the base plus 7; the load accounts use 0
// to 99 and the shortcut accounts 1184 and 2024, so no two share an avatar file.
std::string steam_id(int i) { return std::to_string(76561198000000000ULL + static_cast<unsigned>(i)); }

// A Steam folder and a key of the benchmark's own, removed at the end.
struct BenchSteam {
    // GetTempPathW returns the length without the terminating null, which is why the string is
    // built from exactly length characters.
    BenchSteam() {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        const auto pid = std::to_wstring(::GetCurrentProcessId());
        // The process id in both the folder and the key name keeps concurrent runs apart.
        dir = fs::path(std::wstring(temp, length)) / (L"VelmoraAppBench-" + pid);
        key = "Software\\VelmoraBench\\App-" + win::to_utf8_lossy(pid);
        // Clears whatever an earlier process with the same id left behind before the folders are
        // made again.
        fs::remove_all(dir);
        fs::create_directories(dir / L"program");
        // Gives the folder a steam.exe and the program folder a velmora.exe; this code never reads
        // their contents.
        test::write_file(dir / L"steam.exe", std::string_view("stand-in"));
        test::write_file(dir / L"program" / L"velmora.exe", std::string_view("stand-in"));
        HKEY handle = nullptr;
        ::RegCreateKeyExW(HKEY_CURRENT_USER, win::to_wide(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                          nullptr);
        // The registry value size counts the terminating null, hence size + 1 wide characters.
        const std::wstring value = dir.native();
        ::RegSetValueExW(handle, L"SteamPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(handle);
    }
    // Removes the key's tree and then the key itself, and deletes the folder through the
    // error_code overload so a failure does not throw from the destructor.
    ~BenchSteam() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, win::to_wide(key).c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, win::to_wide(key).c_str());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Not copyable, so only one object removes the folder and the key.
    BenchSteam(const BenchSteam&) = delete;
    BenchSteam& operator=(const BenchSteam&) = delete;

    fs::path dir;
    std::string key;
};

// Set by main before any shortcut benchmark; bench_executable_path hands it to
// make_account_shortcut as a callback.
fs::path bench_executable;
Result<fs::path> bench_executable_path() { return bench_executable; }

void bench_load(const BenchSteam& steam) {
    std::vector<test::LoginRecord> records;
    std::size_t avatar_bytes = 0;
    for (int i = 0; i < ACCOUNTS; ++i) {
        // Exactly one record, i == 7, carries "1" in its last field; all others carry "0".
        records.push_back({steam_id(i), "account" + std::to_string(i), "1", i == 7 ? "1" : "0"});
        // Odd i get the noisy pattern and even i the smooth one, so 50 of each.
        const auto png = test::png_of(test::pattern_image(184, 184, i % 2 == 1 ? test::PHOTO_NOISE : 0));
        avatar_bytes += png.size();
        test::write_file(test::avatar_file(steam.dir, steam_id(i)), png);
    }
    test::write_file(steam.dir / L"config" / L"loginusers.vdf", test::login_users_text(records));
    std::printf("avatars: %d files, %.1f KiB on average\n", ACCOUNTS, avatar_bytes / 1024.0 / ACCOUNTS);

    std::size_t decoded = 0;
    const auto figures = measure([&] {
        // Each run reads the key, the VDF and every avatar; decoded keeps the avatar count of the
        // last run, or 0 if loading failed.
        const auto loaded = load_accounts_from_key(std::nullopt, steam.key);
        decoded = loaded ? loaded->avatars.size() : 0;
    });
    report("load_accounts, 100 accounts and avatars", figures, "(goal: under 150 ms)");
    if (decoded != ACCOUNTS) std::printf("  only %zu avatars decoded\n", decoded);

    const auto paths = win::resolve_steam_paths(win::to_utf8_lossy(steam.dir.native())).value();
    report("  of which finding Steam", measure([&] { (void)win::discover_steam(steam.key); }));
    report("  of which reading and parsing loginusers.vdf", measure([&] {
               const auto bytes = win::read_vdf_file(paths.loginusers_vdf).value();
               (void)parse_login_users(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
           }));
    report("  of which the 100 avatars", measure([&] {
               for (int i = 0; i < ACCOUNTS; ++i) (void)load_avatar(paths, Account{.steam_id64 = steam_id(i)});
           }));
    // Filled by the reading measurement and left holding its last run's 100 files, which the
    // decoding measurement then uses, so these two must stay in this order.
    std::vector<std::vector<std::uint8_t>> files;
    report("  of which reading the 100 avatar files", measure([&] {
               // Cleared on every run, so after the warm-up and 15 runs the vector holds 100 files
               // rather than 1,600.
               files.clear();
               for (int i = 0; i < ACCOUNTS; ++i)
                   files.push_back(read_avatar_file(build_avatar_path(paths.steam_dir, steam_id(i))).value());
           }));
    report("  of which decoding the 100 avatars", measure([&] {
               for (const auto& file : files) (void)decode_rgba_image(file);
           }));
}

void bench_shortcut(const BenchSteam& steam, std::uint32_t side, const char* goal) {
    App app;
    // The id from 1000 + side differs per size and from every load account.
    app.accounts = {Account{.steam_id64 = steam_id(1000 + static_cast<int>(side)), .account_name = "bench" + std::to_string(side)}};
    app.steam_paths = win::resolve_steam_paths(win::to_utf8_lossy(steam.dir.native())).value();
    // The noisiest avatar that still fits the file limit.
    std::uint32_t noise = test::PHOTO_NOISE;
    // Starts at PHOTO_NOISE and lowers the noise one step at a time while the PNG exceeds
    // MAX_AVATAR_BYTES; the loop stops at 1 even if the file is still too large.
    auto png = test::png_of(test::pattern_image(side, side, noise));
    while (png.size() > MAX_AVATAR_BYTES && noise > 1) png = test::png_of(test::pattern_image(side, side, --noise));
    test::write_file(test::avatar_file(steam.dir, app.accounts[0].steam_id64), png);
    std::printf("avatar %u x %u, noise %u: %.1f KiB\n", side, side, noise, png.size() / 1024.0);

    // Decoded once here so the encode_icon and resize measurements start from the same pixels
    // without timing a decode.
    const auto avatar = decode_avatar(png).value();
    const std::string label = std::to_string(side) + " x " + std::to_string(side);
    report(("  decode_avatar " + label).c_str(), measure([&] { (void)decode_avatar(png); }));
    std::size_t icon_bytes = 0;
    report(("  encode_icon " + label).c_str(), measure([&] { icon_bytes = encode_icon(avatar).value().size(); }));
    std::printf("  icon: %.1f KiB\n", icon_bytes / 1024.0);
    // Resized once outside the measurement so the encoding measurement times encode_png alone.
    const auto large_frame = resize_lanczos3(avatar, 256, 256).value();
    report(("  of which resizing " + label + " to 256 x 256").c_str(),
           measure([&] { (void)resize_lanczos3(avatar, 256, 256); }));
    report("  of which encoding the 256 x 256 frame", measure([&] { (void)encode_png(large_frame); }));

    bool written = false;
    // The whole shortcut path runs 16 times on the same app; written reflects the toast of the
    // last run.
    report(("make_account_shortcut " + label).c_str(), measure([&] {
               make_account_shortcut(app, 0, bench_executable_path);
               written = !app.toast.is_error;
           }),
           goal);
    if (!written) std::printf("  failed: %s\n", app.toast.text.c_str());
    // Checks for the icon where this code expects it: shortcut_icons next to the benchmark
    // executable, named by the account's id.
    const auto icon = bench_executable.parent_path() / L"shortcut_icons" / (win::to_wide(app.accounts[0].steam_id64) + L".ico");
    if (!fs::is_regular_file(icon)) std::printf("  no icon was written\n");
}

// A shortcut without an icon, to compare against make_account_shortcut's total.
void bench_link_alone(const BenchSteam& steam) {
    const auto folder = bench_executable.parent_path();
    const win::ShortcutRequest request{.link_path = folder / L"plain.lnk",
                                       .target = bench_executable,
                                       .arguments = "\"-user=plain\"",
                                       .working_dir = folder,
                                       .description = "plain"};
    report("  create_shortcut alone (no icon)", measure([&] { (void)win::create_shortcut(request); }));
    (void)steam;
}

}  // namespace

int main() {
    // Its destructor at the end of main removes the folder and the key.
    const BenchSteam steam;
    // Must be set before the shortcut benchmarks, which read it.
    bench_executable = steam.dir / L"program" / L"velmora.exe";
    bench_load(steam);
    bench_shortcut(steam, 184, "(goal: under 100 ms)");
    bench_link_alone(steam);
    bench_shortcut(steam, 1024, "");
    return 0;
}
