#!/usr/bin/env bash
# The program's own figures under Wine, measured from outside as a user sees them, in a Wine prefix of
# its own (build/bench-prefix) on demo Steam installations of 6 and 100 accounts with avatars:
#   - start-up: ms from process creation to the first frame that shows the loaded list, beside the bare
#     Win32 + Direct3D 11 window's first frame, and private memory then;
#   - a switch: ms from the double-click to the restarted steam.exe, minus the stand-in's own stop and start;
#   - idle: CPU time used over 10 seconds without input.
#   scripts/bench-program.sh [RUNS]      (default 7 runs of each start-up, 5 switches)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-7}

./scripts/deps.sh
python=/usr/bin/python3  # Debian's, with python3-pil
[ -x "$python" ] || python=python3
build=build/bench-program
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH_GUI=ON -DVELMORA_BENCH_PROGRAM=ON >/dev/null
targets=$(cmake --build "$build" --target help)
if ! grep -q '^program_bench: ' <<<"$targets"; then
  echo "bench-program: velmora.exe is not built yet" >&2
  exit 1
fi
cmake --build "$build" -j "$(nproc)" --target velmora velmora_stand_in_steam gui_bench_bare program_bench >/dev/null

unset DISPLAY  # a display of its own, with nothing else on it
export WINEPREFIX_OVERRIDE="$root/build/bench-prefix"
source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT
case "$WINEPREFIX" in
  "$root"/build/*) ;;
  *) echo "bench-program: refusing to write Steam's registry key outside build/ ($WINEPREFIX)" >&2; exit 1 ;;
esac

for count in 6 100; do
  dir="$WINEPREFIX/drive_c/BenchSteam$count"
  rm -rf "$dir"
  mkdir -p "$dir"
  "$python" scripts/demo_steam.py "$dir" --count "$count"
  cp -f "$build/tests/fixtures/steam.exe" "$dir/steam.exe"
done

"$python" - "$runs" "$build" "$WINEPREFIX" <<'PY'
import os, re, statistics, subprocess, sys, tempfile, time

runs, build, prefix = int(sys.argv[1]), sys.argv[2], sys.argv[3]
bench = os.path.join(build, "bench/program/program_bench.exe")
velmora = subprocess.run(["winepath", "-w", os.path.join(build, "src/velmora.exe")], capture_output=True,
                         text=True).stdout.strip()
bare = subprocess.run(["winepath", "-w", os.path.join(build, "bench/gui/gui_bench_bare.exe")], capture_output=True,
                      text=True).stdout.strip()

def wine(*args):
    # Output through a file: the steam.exe stand-ins that a run starts keep a pipe open after it has ended.
    with tempfile.TemporaryFile("w+") as out:
        subprocess.run(["wine", *args], stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)
        out.seek(0)
        return out.read()

def use_steam(count):
    key = r"HKCU\Software\Valve\Steam"
    wine("reg", "delete", key, "/f")
    wine("reg", "add", key, "/v", "SteamPath", "/t", "REG_SZ", "/d", f"C:\\BenchSteam{count}", "/f")
    wine("reg", "add", key, "/v", "AutoLoginUser", "/t", "REG_SZ", "/d", "account_000", "/f")

def figures(*args):
    out = wine(bench, *args)
    return {k: float(v) for k, v in re.findall(r"(\w+)=([\d.]+)", out)}

def linux_cpu_seconds(pid_hint_name):
    # Wine names the Linux process after the executable; utime + stime of /proc/PID/stat in clock ticks.
    total = 0.0
    for stat in os.listdir("/proc"):
        if not stat.isdigit():
            continue
        try:
            with open(f"/proc/{stat}/stat") as f:
                fields = f.read().rsplit(")", 1)
            name = fields[0].split("(", 1)[1]
            if not pid_hint_name.startswith(name):
                continue
            rest = fields[1].split()
            total += (int(rest[11]) + int(rest[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            continue
    return total

figures("bare", bare)  # warm-up, not counted: the first start reads Wine's files from disk
results = {}
for count in (6, 100):
    use_steam(count)
    figures("start", velmora)
    rows = []
    for _ in range(runs):
        b = figures("bare", bare)
        v = figures("start", velmora)
        if "first_frame_ms" in b and "first_frame_ms" in v:
            rows.append((b["first_frame_ms"], v["first_frame_ms"], b["private_mb"], v["private_mb"]))
    results[count] = rows

print(f"start-up, {runs} runs each, medians (bare window measured the same way, from outside, paired)")
print(f"{'accounts':>8} {'bare (ms)':>10} {'velmora (ms)':>13} {'ratio':>7} {'bare MiB':>9} {'velmora MiB':>12} {'+MiB':>7}")
goals = {6: (1.3, 20), 100: (1.6, 40)}
for count, rows in results.items():
    bt = statistics.median(r[0] for r in rows)
    vt = statistics.median(r[1] for r in rows)
    ratio = statistics.median(r[1] / r[0] for r in rows)
    bm = statistics.median(r[2] for r in rows)
    vm = statistics.median(r[3] for r in rows)
    g = goals[count]
    print(f"{count:>8} {bt:>10.1f} {vt:>13.1f} {ratio:>7.2f} {bm:>9.2f} {vm:>12.2f} {vm - bm:>7.2f}"
          f"   (goals: ratio <= {g[0]}, +MiB <= {g[1]})")

use_steam(6)
steam_dir = subprocess.run(["winepath", "-w", os.path.join(prefix, "drive_c/BenchSteam6")], capture_output=True,
                           text=True).stdout.strip()
switches = []
for _ in range(max(3, runs - 2)):
    use_steam(6)
    s = figures("switch", velmora, steam_dir)
    if "switch_ms" in s:
        switches.append((s["switch_ms"], s["stand_in_stop_ms"], s["stand_in_start_ms"]))
if switches:
    own = statistics.median(t - stop - start for t, stop, start in switches)
    print(f"switch, {len(switches)} runs, medians: click to restarted steam.exe "
          f"{statistics.median(s[0] for s in switches):.1f} ms; stand-in stop "
          f"{statistics.median(s[1] for s in switches):.1f} ms, start {statistics.median(s[2] for s in switches):.1f} ms;"
          f" Velmora's own work {own:.1f} ms (goal: under 150 ms)")

use_steam(6)
begin = end = None
same = "?"
with tempfile.NamedTemporaryFile("w+") as out:
    child = subprocess.Popen(["wine", bench, "idle", velmora, "10"], stdin=subprocess.DEVNULL, stdout=out,
                             stderr=subprocess.DEVNULL)
    with open(out.name) as log:
        while child.poll() is None or begin is None or end is None:
            line = log.readline()
            if not line:
                if child.poll() is not None:
                    break
                time.sleep(0.01)
                continue
            if line.startswith("idle-begin"):
                begin = linux_cpu_seconds("velmora.exe")
            elif line.startswith("idle-end"):
                end = linux_cpu_seconds("velmora.exe")
                same = line.split("=")[-1].strip()
if begin is not None and end is not None:
    print(f"idle: {1000 * (end - begin):.0f} ms of CPU time over 10 s without input; picture unchanged: "
          f"{'yes' if same == '1' else 'no'} (goal: no frame, no CPU time)")
PY
