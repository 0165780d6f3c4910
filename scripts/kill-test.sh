#!/usr/bin/env bash
# Kills the real transaction at random instants, KILLS times for each operation (a switch, a delete, a
# launch and a switch whose launch fails), on a loginusers.vdf of a few MB, and follows docs/recovery.md
# after every kill. SEED repeats a run; the test prints the seed it used.
#   scripts/kill-test.sh [KILLS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-500}
seed=${2:-}

./scripts/deps.sh
source scripts/wine-env.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j "$(nproc)" --target switch_tests
velmora_start_wine
trap velmora_stop_wine EXIT

export VELMORA_KILLS="$kills"
[ -n "$seed" ] && export VELMORA_KILL_SEED="$seed"
# Straight through Wine rather than CTest, whose time limit a long run would pass.
(cd build/windows/tests/switch && wine switch_tests.exe --gtest_filter='Operations/KillAtAnyInstant.*')
