#!/usr/bin/env bash
# Will build velmora.exe and run it under Wine, on a demo Steam installation unless a real one is given.
# The application window is not built yet.
set -euo pipefail
echo "velmora.exe is not built yet: the login records, platform services, transaction, image codec and GUI shell are, and scripts/test.sh tests them." >&2
exit 1
