#!/usr/bin/env bash
# Runs one Windows test program under Wine in a prefix of its own, made for it and ended
# with it, on the X display the caller set.
# usage: tests/windows/wine_test.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
end() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap end EXIT
"$wine" wineboot -i >/dev/null 2>&1
"$wine" "$@"
