#!/usr/bin/env bash
# Start-up benchmark of the GUI shell under Wine: time from process start to the first presented frame,
# and private memory then, for the shell with the sample view and for a bare Win32 + Direct3D 11 window
# built the same way. Runs both in turn (default 10 times each) and prints the medians.
#   scripts/bench-gui.sh [RUNS]
# Memory: the programs report private bytes (on Wine, which leaves them at 0, the committed private regions
# of their address space). Beside it, the whole process's private resident memory as Linux sees it
# (Private_Clean + Private_Dirty of /proc/PID/smaps_rollup, read while the program waits after its report):
# that also holds Wine's OpenGL stack, which on Windows belongs to the graphics driver.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-10}

./scripts/deps.sh
cmake -S . -B build/bench-gui -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH_GUI=ON >/dev/null
cmake --build build/bench-gui --target gui_bench_shell gui_bench_bare >/dev/null

source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT

python3 - "$runs" build/bench-gui/bench/gui <<'PY'
import glob, os, re, statistics, subprocess, sys, time

runs, folder = int(sys.argv[1]), sys.argv[2]

def private_mb(exe_name):
    # Wine names the Linux process after the executable.
    for status in glob.glob("/proc/[0-9]*/status"):
        try:
            with open(status) as f:
                name = f.readline().split(":", 1)[1].strip()
            if not exe_name.startswith(name):
                continue
            with open(os.path.join(os.path.dirname(status), "smaps_rollup")) as f:
                fields = dict(re.findall(r"^(\w+):\s+(\d+) kB", f.read(), re.M))
            return (int(fields["Private_Clean"]) + int(fields["Private_Dirty"])) / 1024.0
        except (OSError, KeyError, IndexError):
            continue
    return float("nan")

def run(program):
    exe = f"{program}.exe"
    child = subprocess.Popen(["wine", os.path.join(folder, exe), "--hold"], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = child.stdout.readline()
    resident = private_mb(exe)
    child.communicate()
    m = re.search(r"first_frame_ms=([\d.]+) private_mb=([\d.]+)", line)
    if not m:
        sys.exit(f"{program} printed no figure: {line!r}")
    return float(m.group(1)), float(m.group(2)), resident

programs = {"bare": "gui_bench_bare", "shell": "gui_bench_shell"}
for program in programs.values():  # warm-up, not counted: the first start reads Wine's files from disk
    run(program)
figures = {name: [] for name in programs}
for _ in range(runs):
    for name, program in programs.items():
        figures[name].append(run(program))

med = {name: [statistics.median(row[i] for row in v) for i in range(3)] for name, v in figures.items()}
print(f"runs: {runs} each, medians")
print(f"{'program':<8} {'first frame (ms)':>17} {'private bytes (MiB)':>20} {'Linux private resident (MiB)':>29}")
for name in programs:
    t, m, r = med[name]
    print(f"{name:<8} {t:>17.1f} {m:>20.2f} {r:>29.2f}")
# Each shell run is set against the bare run just before it, so that a drift in the machine's speed
# does not move the ratio.
ratios = [shell[0] / bare[0] for bare, shell in zip(figures["bare"], figures["shell"])]
print(f"shell / bare time: {statistics.median(ratios):.2f} (median of {len(ratios)} pairs, "
      f"{min(ratios):.2f} to {max(ratios):.2f}; goal: at most 1.30)")
print(f"shell - bare private bytes: {med['shell'][1] - med['bare'][1]:.2f} MiB (goal: at most 15 MB)")
print(f"shell - bare Linux private resident: {med['shell'][2] - med['bare'][2]:.2f} MiB")
PY
