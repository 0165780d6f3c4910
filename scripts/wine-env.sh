# Sourced by the scripts: a throw-away Wine prefix inside the build folder, an X server for windows,
# and a persistent wineserver started outside CTest (if CTest started it, Wine's helpers would hold
# CTest's output pipe open).
velmora_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX_OVERRIDE:-$velmora_root/build/wine-prefix}"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

velmora_started_xvfb=""
velmora_start_display() {
  if [ -z "${DISPLAY:-}" ]; then
    # Xvfb picks a free display itself and names it once it takes connections, so that two scripts that
    # start at the same moment never share one (and never stop each other's).
    local named i
    named=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
    velmora_started_xvfb=$!
    for i in $(seq 1 100); do [ -s "$named" ] && break; sleep 0.1; done
    if [ -s "$named" ]; then
      export DISPLAY=":$(tr -d '[:space:]' < "$named")"
    else
      echo "wine-env: Xvfb did not start" >&2
    fi
    rm -f "$named"
  fi
}

velmora_start_wine() {
  velmora_start_display
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating a throw-away prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
  fi
  # Without a window manager (Xvfb), Wine waits 2 s for one whenever a managed window is hidden or
  # destroyed; unmanaged windows close at once.
  if ! grep -qs '"Managed"="N"' "$WINEPREFIX/user.reg"; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null || true
  fi
  # Chinese glyphs for windows under Wine, and emoji and symbols (Symbola) where the Segoe faces are missing.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  local f
  for f in /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc \
           /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf; do
    [ -e "$f" ] && [ ! -e "$fonts/$(basename "$f")" ] && cp "$f" "$fonts/"
  done
  wineserver -p >/dev/null 2>&1 </dev/null &
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

velmora_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$velmora_started_xvfb" ]; then kill "$velmora_started_xvfb" 2>/dev/null || true; fi
}
