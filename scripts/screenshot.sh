#!/usr/bin/env bash
# Writes screenshots of the GUI shell's sample view, with Chinese text, in the light and the dark theme:
# build/screenshots/sample-light.png and build/screenshots/sample-dark.png (or into the folder given).
# The sample renders under Wine into its back buffer, which is read back and encoded as PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/screenshots}

./scripts/deps.sh
if [ ! -f build/windows/CMakeCache.txt ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/windows --target gui_sample >/dev/null

source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT
mkdir -p "$out"
for theme in light dark; do
  wine build/windows/tests/gui/gui_sample.exe --theme "$theme" --screenshot "$(winepath -w "$out/sample-$theme.png")" \
    </dev/null
  echo "wrote $out/sample-$theme.png"
done
