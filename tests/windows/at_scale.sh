#!/usr/bin/env bash
# Runs a Windows program with the desktop at the given DPI (96 is 100%), in the prefix that
# WINEPREFIX names. Wine gives every monitor the one scale. The program's status is this
# script's.
# usage: at_scale.sh DPI PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
[ $# -ge 2 ] || { echo "usage: at_scale.sh DPI PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
dpi=$1
shift
quiet_wine
wine=/usr/lib/wine/wine64
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
# The scale is read when the session starts.
/usr/lib/wine/wineserver -k
/usr/lib/wine/wineserver -w
"$wine" "$@"
