#!/usr/bin/env bash
# Writes the screenshot gallery of the window into build/screenshots (or the folder given): the App's own
# logic and views with a demo set of accounts, in every state below, light and dark, and the normal view
# at 150 % and 200 %; also the GUI shell's sample view, light and dark.
#   scripts/screenshot.sh [FOLDER]
# Each window renders under Wine into its back buffer, which is read back and encoded as PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build/screenshots}

./scripts/deps.sh
if [ ! -f build/windows/CMakeCache.txt ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build/windows --target gui_sample view_gallery >/dev/null

source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT
mkdir -p "$out"

# normal: a selection; edit: two marks; loading; stage2: a switch saving the login records; delete: the
# confirmation; settings: the menu open; toast: a shortcut made; message: a failed load, reload required.
gallery() {  # NAME STATE THEME SCALE
  wine build/windows/tests/ui/view_gallery.exe --state "$2" --theme "$3" --scale "$4" \
    --screenshot "$(winepath -w "$out/$1.png")" </dev/null
  echo "wrote $out/$1.png"
}
for theme in light dark; do
  for state in normal edit loading stage2 delete settings toast message; do
    gallery "$state-$theme" "$state" "$theme" 100
  done
done
gallery normal-light-150 normal light 150
gallery normal-light-200 normal light 200

for theme in light dark; do
  wine build/windows/tests/gui/gui_sample.exe --theme "$theme" --screenshot "$(winepath -w "$out/sample-$theme.png")" \
    </dev/null
  echo "wrote $out/sample-$theme.png"
done
