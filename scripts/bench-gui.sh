#!/usr/bin/env bash
# Start-up benchmark of the GUI shell under Wine: time from process start to the first presented frame,
# and private memory then, for the shell with the sample view and for a bare Win32 + Direct3D 11 window
# built the same way. Runs both in turn (default 10 times each) and prints the medians.
#   scripts/bench-gui.sh [RUNS]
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

results=$(mktemp)
# One warm-up run each, not counted: the first start loads Wine's libraries from disk.
wine build/bench-gui/bench/gui/gui_bench_bare.exe </dev/null >/dev/null 2>&1 || true
wine build/bench-gui/bench/gui/gui_bench_shell.exe </dev/null >/dev/null 2>&1 || true
for _ in $(seq 1 "$runs"); do
  wine build/bench-gui/bench/gui/gui_bench_bare.exe </dev/null 2>/dev/null | tr -d '\r' >>"$results"
  wine build/bench-gui/bench/gui/gui_bench_shell.exe </dev/null 2>/dev/null | tr -d '\r' >>"$results"
done

python3 - "$results" "$runs" <<'PY'
import re, statistics, sys
rows = {}
for line in open(sys.argv[1]):
    m = re.match(r"(\w+) first_frame_ms=([\d.]+) private_mb=([\d.]+)", line)
    if m:
        rows.setdefault(m.group(1), []).append((float(m.group(2)), float(m.group(3))))
for name in ("bare", "shell"):
    if name not in rows:
        sys.exit(f"no figures from the {name} program")
med = {n: (statistics.median(t for t, _ in v), statistics.median(m for _, m in v)) for n, v in rows.items()}
print(f"runs: {sys.argv[2]} each, medians")
print(f"{'program':<8} {'first frame (ms)':>17} {'private memory (MB)':>20}")
for name in ("bare", "shell"):
    t, m = med[name]
    print(f"{name:<8} {t:>17.1f} {m:>20.2f}")
t_ratio = med["shell"][0] / med["bare"][0]
m_diff = med["shell"][1] - med["bare"][1]
print(f"shell / bare time: {t_ratio:.2f} (goal at most 1.30)")
print(f"shell - bare memory: {m_diff:.2f} MB (goal at most 15 MB)")
PY
rm -f "$results"
