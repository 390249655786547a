#!/usr/bin/env bash
# A GUI program's standard streams, redirected from a Unix shell into a file or a pipe,
# stay there after useParentConsole: `orvanta --games > list.txt` and `| more`.
# Measured under Wine 8: a GUI program started from a Unix shell is handed the shell's
# file and pipe as its standard handles (GetFileType 1 and 3), exactly as Windows hands a
# GUI program the redirections of cmd.exe; useParentConsole keeps both where they are.
# (On Windows, a GUI program started from cmd.exe without redirection gets no
# handles: then it attaches to cmd's console.)
# usage: console_test.sh PROBE.exe WINE_RUN
set -euo pipefail
probe=$1
wine_run=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

expect() { # what file holds lines
  local what=$1 file=$2
  shift 2
  local line
  for line in "$@"; do
    tr -d '\r' <"$file" | grep -qxF "$line" || { echo "$what lacks '$line':"; cat "$file"; failed=1; }
  done
}

# Both streams to files.
"$wine_run" "$probe" >"$out" 2>"$err"
expect "stdout to a file" "$out" "handed stdout=1 stderr=1" "C stdout" "C++ stdout"
expect "stderr to a file" "$err" "C stderr" "C++ stderr"

# stdout into a pipe, stderr to a file.
"$wine_run" "$probe" 2>"$err" | cat >"$out"
expect "stdout into a pipe" "$out" "handed stdout=3 stderr=1" "C stdout" "C++ stdout"
expect "stderr beside a pipe" "$err" "C stderr" "C++ stderr"

exit $failed
