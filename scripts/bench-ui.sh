#!/usr/bin/env bash
# Frame benchmark of the window under Wine: the CPU time of one full frame (logic step, view step and Dear
# ImGui's draw lists, without the GPU) with 8 and with 100 accounts, and the frames an idle window draws.
#   scripts/bench-ui.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/deps.sh
cmake -S . -B build/bench-ui -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH_UI=ON >/dev/null
cmake --build build/bench-ui --target ui_frame_bench >/dev/null

source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT
wine build/bench-ui/bench/ui/ui_frame_bench.exe
