#!/usr/bin/env bash
# Runs a command with a Wine prefix of its own, made for this run (scripts/wine-run takes
# it from ORVANTA_WINEPREFIX), and ends that prefix's wineserver and removes it after.
# usage: fresh_prefix.sh COMMAND [ARGUMENTS...]
set -euo pipefail
export ORVANTA_WINEPREFIX
ORVANTA_WINEPREFIX=$(mktemp -d)
end_prefix() {
  WINEPREFIX=$ORVANTA_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$ORVANTA_WINEPREFIX"
}
trap end_prefix EXIT
"$@"
