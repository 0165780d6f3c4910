#!/usr/bin/env bash
# Builds the benchmarks (Release, no sanitizers) in build/bench and runs them. Extra arguments go to
# Google Benchmark, e.g. --benchmark_filter=Parse. CXX chooses the compiler (default clang++-14).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cxx=${CXX:-clang++-14}
cc=${CC:-$( [ "$cxx" = "clang++-14" ] && echo clang-14 || echo gcc )}
cmake -S . -B build/bench -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target vdf_bench
exec build/bench/bench/vdf_bench "$@"
