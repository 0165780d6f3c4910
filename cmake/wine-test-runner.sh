#!/usr/bin/env bash
# CTest's runner for the Windows test programs: runs one under Wine.
#
# A test program that ended before it printed its first line never started: Wine could not start it
# (see the note on failed starts in tests/fixtures/steady_start.h). That is the test machine's fault, not
# the program's, so such a run is tried again, at most twice, and says so. A program that printed
# anything has started, and its result stands.
set -u
wine=$(command -v wine || command -v wine64) || { echo "wine-test-runner: wine is not installed" >&2; exit 1; }
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
tries=3
for try in $(seq 1 $tries); do
  "$wine" "$@" 2> >(tee "$err" >&2) | tee "$out"
  status=${PIPESTATUS[0]}
  wait $!
  { [ "$status" -eq 0 ] || [ -s "$out" ]; } && break
  if [ -n "${VELMORA_WINE_DIAG:-}" ]; then
    { echo "=== $(date +%T.%N) status $status try $try: $*"; cat /proc/loadavg; free -m | sed -n 2p;
      echo "procs: $(ls /proc | grep -c '^[0-9]')"; cat "$err"; } >> "$VELMORA_WINE_DIAG"
  fi
  [ "$try" -lt "$tries" ] || break
  echo "note: $(basename "$1") ended before it started (exit status $status): run again ($try of $((tries - 1)))" >&2
done
exit "$status"
