#!/usr/bin/env bash
# CTest's runner for the Windows test programs: runs one under Wine.
#
# A test program that ended before it printed its first line never started: GoogleTest writes its first
# lines before any test runs. Wine now and then ends a program that way in its first moments (exit status
# 1, no word on either stream), and under load it may not start one at all (see the note on failed starts
# in tests/fixtures/steady_start.h). That is the test machine's fault, not the program's, so such a run is
# tried again, at most twice, and says so, on the test's output and in the file that VELMORA_TEST_NOTES
# names. A program that printed anything has started, and its result stands.
set -u
wine=$(command -v wine || command -v wine64) || { echo "wine-test-runner: wine is not installed" >&2; exit 1; }
out=$(mktemp)
err=$(mktemp)
program=""
trap 'rm -f "$out" "$err"' EXIT
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; exit 143' TERM INT

tries=3
for try in $(seq 1 $tries); do
  # The output goes through files that are followed until the program ends. A pipe would stay open for
  # as long as Wine's server keeps a handle of a process that the test killed while it was starting.
  : > "$out"
  : > "$err"
  "$wine" "$@" > "$out" 2> "$err" &
  program=$!
  tail -c +1 -s 0.1 -f --pid="$program" "$out" &
  out_follower=$!
  tail -c +1 -s 0.1 -f --pid="$program" "$err" >&2 &
  err_follower=$!
  wait "$program"
  status=$?
  wait "$out_follower" "$err_follower"
  [ -s "$out" ] && exit "$status"
  said=$(head -c 600 "$err" | tr -s '\r\n' '  ')
  arguments=""
  [ $# -gt 1 ] && arguments="$(printf '%q ' "${@:2}")"
  note="$(basename "$1") ${arguments}ended before it started (exit status $status, load $(cut -d' ' -f1-3 /proc/loadavg)${said:+, Wine said: $said})"
  if [ "$try" -lt "$tries" ]; then note="$note: run again ($try of $((tries - 1)))"; else note="$note: given up"; fi
  echo "note: $note" >&2
  [ -n "${VELMORA_TEST_NOTES:-}" ] && echo "$note" >> "$VELMORA_TEST_NOTES"
done
# A test program that never started has run no test, whatever status Wine gave.
[ "$status" -eq 0 ] && status=1
exit "$status"
