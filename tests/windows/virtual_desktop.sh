#!/usr/bin/env bash
# Runs a Windows program in a Wine virtual desktop of the given size, in the prefix that
# WINEPREFIX names: a desktop whose resolution a program can change, as on Windows (Wine
# cannot change the X screen's), with Windows' announcements. The program's status is
# this script's.
# usage: virtual_desktop.sh WIDTHxHEIGHT PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
[ $# -ge 2 ] || { echo "usage: virtual_desktop.sh WIDTHxHEIGHT PROGRAM.exe [ARGUMENTS...]" >&2; exit 2; }
size=$1
shift
quiet_wine
wine=/usr/lib/wine/wine64
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f >/dev/null
# The desktop started with the prefix is the X screen: the next start makes the virtual one.
/usr/lib/wine/wineserver -k
/usr/lib/wine/wineserver -w
"$wine" "$@"
