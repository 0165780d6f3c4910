#!/usr/bin/env bash
# Usage: scripts/fuzz.sh TARGET SECONDS
# Builds the host build with the flags of scripts/test.sh (clang, ASan + UBSan, fuzz targets) and runs
# one fuzz target for SECONDS, from its seed corpus and the inputs it found before (in the build tree).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS (e.g. $0 fuzz_login_users 600)" >&2
  exit 2
fi
target=$1
seconds=$2

./scripts/deps.sh
cmake -S . -B build/host -G Ninja \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON >/dev/null
cmake --build build/host -j "$(nproc)" --target "$target"

args_file="build/host/fuzz/$target.args"
if [ ! -f "$args_file" ]; then
  echo "no fuzz target named $target" >&2
  exit 2
fi
mapfile -t args <"$args_file"
exec "build/host/fuzz/$target" -max_total_time="$seconds" "${args[@]}"
