#!/usr/bin/env bash
# Builds velmora.exe and runs it under Wine, on a demo Steam installation unless a real one is given.
set -euo pipefail
echo "velmora.exe is not built yet." >&2
exit 1
