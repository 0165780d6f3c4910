#!/usr/bin/env bash
# Account loading and shortcut benchmark under Wine: load_accounts on a temporary Steam with 100 accounts and
# avatars, and make_account_shortcut for a 184 × 184 and a 1,024 × 1,024 avatar. Prints medians and fastest runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/deps.sh
cmake -S . -B build/bench-app -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH_APP=ON >/dev/null
cmake --build build/bench-app --target app_bench >/dev/null

source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT
wine build/bench-app/bench/app/app_bench.exe
