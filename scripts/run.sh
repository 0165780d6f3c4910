#!/usr/bin/env bash
# Builds velmora.exe and runs it under Wine on a demo Steam, in a Wine prefix of its own (build/demo-prefix).
#   scripts/run.sh [--reset] [-- ARGUMENTS FOR velmora.exe...]
# With a reachable display ($DISPLAY) the window opens on it. Without one the program runs on Xvfb: the
# script writes a screenshot of the loaded window to build/screenshots/run.png, prints where, and ends.
# --reset restores the demo Steam (its login records, avatars, stand-in steam.exe and registry values).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

reset=0
velmora_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --reset) reset=1; shift ;;
    --) shift; velmora_args=("$@"); break ;;
    -h | --help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown option $1 (arguments for velmora.exe go after --)" >&2; exit 2 ;;
  esac
done

./scripts/deps.sh
python=/usr/bin/python3  # Debian's, with python3-pil
[ -x "$python" ] || python=python3

if [ ! -f build/windows/CMakeCache.txt ]; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
targets=$(cmake --build build/windows --target help)
if ! grep -q '^velmora: ' <<<"$targets"; then
  echo "velmora.exe is not built yet: the login records, platform services, transaction, image codec and GUI shell are, and scripts/test.sh tests them." >&2
  exit 1
fi
echo "run: building velmora.exe (Release)"
cmake --build build/windows -j "$(nproc)" --target velmora_release velmora_stand_in_steam e2e_show_window >/dev/null
release=build/windows/release
echo "run: built $release/velmora/velmora.exe and $release/velmora.zip"

# A display of the user's own, if there is one that answers; otherwise wine-env.sh starts Xvfb.
on_display=0
if [ -n "${DISPLAY:-}" ] && timeout 10 "$python" -c \
     "import os; from PIL import ImageGrab; ImageGrab.grab(xdisplay=os.environ['DISPLAY'], bbox=(0, 0, 1, 1))" \
     >/dev/null 2>&1; then
  on_display=1
else
  unset DISPLAY
fi

export WINEPREFIX_OVERRIDE="$root/build/demo-prefix"
source scripts/wine-env.sh
velmora_start_wine
trap velmora_stop_wine EXIT
if [ "$on_display" -eq 1 ]; then
  # A window manager of the user's own manages the window.
  wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 </dev/null || true
fi

# The demo Steam. Steam's own registry key is written here only, inside the demo prefix under build/.
steam_dir="$WINEPREFIX/drive_c/Program Files (x86)/Steam"
steam_windows='C:\Program Files (x86)\Steam'
steam_key='HKCU\Software\Valve\Steam'
case "$WINEPREFIX" in
  "$root"/build/*) ;;
  *) echo "run.sh: refusing to write Steam's registry key outside build/ ($WINEPREFIX)" >&2; exit 1 ;;
esac
if [ "$reset" -eq 1 ] || [ ! -f "$steam_dir/config/loginusers.vdf" ] ||
   ! wine reg query "$steam_key" /v SteamPath >/dev/null 2>&1 </dev/null; then
  echo "run: writing the demo Steam in $steam_dir"
  rm -rf "$steam_dir"
  mkdir -p "$steam_dir"
  "$python" scripts/demo_steam.py "$steam_dir"
  wine reg delete "$steam_key" /f >/dev/null 2>&1 </dev/null || true
  for value in "SteamExe=c:/program files (x86)/steam/steam.exe" "SteamPath=c:/program files (x86)/steam" \
               "AutoLoginUser=$("$python" scripts/demo_steam.py --auto-login-user)"; do
    wine reg add "$steam_key" /v "${value%%=*}" /t REG_SZ /d "${value#*=}" /f >/dev/null </dev/null
  done
fi
cp -f build/windows/tests/fixtures/steam.exe "$steam_dir/steam.exe"
# The stand-in steam.exe runs as Steam would, until the program stops it or Wine ends.
wine "$steam_windows\\steam.exe" >/dev/null 2>&1 </dev/null &

velmora_exe="$(winepath -w "$release/velmora/velmora.exe")"
if [ "$on_display" -eq 1 ]; then
  echo "run: starting velmora.exe on $DISPLAY"
  status=0
  wine "$velmora_exe" "${velmora_args[@]}" </dev/null || status=$?
  echo "run: velmora.exe ended with exit status $status"
  echo "run: the stand-in steam.exe logged its starts in $steam_dir/command_lines.txt"
  exit "$status"
fi

echo "run: no display; starting velmora.exe on Xvfb ($DISPLAY)"
shot=build/screenshots/run.png
mkdir -p "$(dirname "$shot")"
# The helper prints the window's rectangle once the list has loaded, and closes the window on a line of input.
coproc show { wine build/windows/tests/e2e/e2e_show_window.exe "$velmora_exe" "${velmora_args[@]}" 2>&1; }
window=""
while IFS= read -r line <&"${show[0]}"; do
  line=${line%$'\r'}  # a Windows console program's line ends
  case "$line" in
    window\ *) window=$line; break ;;
    exit\ *) echo "run: velmora.exe ended by itself with exit status ${line#exit }"
            echo "run: the stand-in steam.exe logged its starts in $steam_dir/command_lines.txt"
            exit 0 ;;
    *) echo "$line" ;;
  esac
done
if [ -z "$window" ]; then
  echo "run: the window did not appear" >&2
  exit 1
fi
read -r _ left top right bottom state <<<"$window"
[ "${state:-}" = not-loaded ] && echo "run: the window did not show a loaded list within 30 s; taking the screenshot anyway"
"$python" - "$DISPLAY" "$left" "$top" "$right" "$bottom" "$shot" <<'PY'
import sys
from PIL import ImageGrab
display, left, top, right, bottom, path = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
ImageGrab.grab(xdisplay=display).crop((left, top, right, bottom)).save(path)
PY
echo "run: wrote the screenshot $root/$shot"
echo >&"${show[1]}"
while IFS= read -r line <&"${show[0]}"; do line=${line%$'\r'}; echo "run: velmora.exe ${line/exit/ended with exit status}"; done
[ -n "${show_PID:-}" ] && wait "$show_PID" 2>/dev/null || true
