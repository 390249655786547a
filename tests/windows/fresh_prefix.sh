#!/usr/bin/env bash
# Runs a command with a Wine prefix of its own, made for this run (scripts/wine-run takes
# it from ORVANTA_WINEPREFIX), and ends that prefix's wineserver and removes it after.
# usage: fresh_prefix.sh COMMAND [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
fresh_wine_prefix
export ORVANTA_WINEPREFIX=$WINEPREFIX
trap end_wine_prefix EXIT
"$@"
