#!/usr/bin/env bash
# Installs what is missing, builds the Windows build (MinGW) and the host build (clang, ASan + UBSan,
# fuzz targets), and runs every test: host tests natively, Windows tests under Wine through CTest.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

./scripts/deps.sh || exit 1
source scripts/wine-env.sh

configure_and_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$jobs" || return 1
}

configure_and_build build/host \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON || exit 1
configure_and_build build/windows \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release || exit 1

velmora_start_wine
trap velmora_stop_wine EXIT

status=0
echo "== host tests (AddressSanitizer, UndefinedBehaviorSanitizer, fuzz targets)"
(cd build/host && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest -j "$jobs" --output-on-failure) || status=1
echo "== Windows tests under Wine"
# Test programs that ended before they started, and ran again, are listed here as well as on their output.
export VELMORA_TEST_NOTES="$root/build/windows/test-notes.txt"
rm -f "$VELMORA_TEST_NOTES"
(cd build/windows && ctest -j "$jobs" --output-on-failure) || status=1
if [ -s "$VELMORA_TEST_NOTES" ]; then
  echo "== Test programs that ended before they started (see cmake/wine-test-runner.sh):"
  cat "$VELMORA_TEST_NOTES"
fi
exit $status
