#!/usr/bin/env bash
# Runs a command with a font among the Wine prefix's system fonts, where an installed font
# lies on Windows (C:\windows\Fonts), and its exit status.
# usage: system_font.sh FONT_FILE COMMAND [ARGUMENTS...]
set -euo pipefail
font=$1
shift
wineboot -i >/dev/null 2>&1
timeout 120 wineserver -w
cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
"$@"
