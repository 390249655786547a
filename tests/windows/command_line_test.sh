#!/usr/bin/env bash
# The Windows programs at the command line, under Wine, as a Windows player meets them:
# --option=value as well as --option value; a replay that is a device (COM1, NUL) or a
# folder refused at once, with what it is; a folder where a recording should go said to be
# one; no %LOCALAPPDATA% named as such; and names outside code page 437 shown whole, in
# UTF-16 on a console and in UTF-8 into a pipe.
# usage: command_line_test.sh ORVANTA.exe ORVANTA-SIM.exe WINE_RUN
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"
game=$(realpath "$1") sim=$(realpath "$2") wine_run=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir folder
failed=0

# Runs a program with its arguments, at most 30 s (a refusal comes at once; a hang is a
# fault), and sets $status and $said (standard error, without CRs).
run() {
  status=0
  said=$(timeout 30 "$wine_run" "$@" 2>&1 >/dev/null | tr -d '\r') || status=$?
}
expect() { # status, the first line of standard error, what was run
  local expected_status=$1 expected_line=$2
  shift 2
  if [ "$status" != "$expected_status" ] || [ "$(head -n 1 <<<"$said")" != "$expected_line" ]; then
    echo "FAIL: $* ended with status $status (expected $expected_status), saying:"
    echo "$said" | head -3
    echo "  expected: $expected_line"
    failed=1
  fi
}

echo "A table of command lines, each with its status and first line"
# program | status | what it says first | the arguments, one a field
cases=(
  "$game|2|orvanta: --record needs a value|--record="
  "$game|2|orvanta: --no-keep takes no value|--no-keep=yes"
  "$game|2|orvanta: --json takes no value|--games|--json=1"
  "$game|2|orvanta: COM1: cannot be read: is a device, not a file|--replay|COM1"
  "$game|2|orvanta: NUL: cannot be read: is a device, not a file|--replay=NUL"
  "$game|2|orvanta: folder: cannot be read: is a folder|--replay=folder"
  "$game|2|orvanta: cannot write folder: is a folder|--record|folder"
  "$sim|2|orvanta-sim: --screen: expected WIDTHxHEIGHT in pixels, such as 1024x768, not '8'|--screen=8"
  "$sim|0||--screen=800x600|--until=10"
  "$sim|2|orvanta-sim: COM1: cannot be read: is a device, not a file|--replay=COM1"
)
for row in "${cases[@]}"; do
  IFS='|' read -r -a field <<<"$row"
  run "${field[0]}" "${field[@]:3}"
  expect "${field[1]}" "${field[2]}" "$(basename "${field[0]}") ${field[*]:3}"
done

echo "With no LOCALAPPDATA, the message names it (cmd's 'set NAME=' removes a variable)"
status=0
said=$(timeout 30 "$wine_run" cmd /c "set LOCALAPPDATA=&& $("$wine_run" winepath -w "$game" | tr -d '\r') --games" \
  2>&1 >/dev/null | tr -d '\r') || status=$?
expect 1 "orvanta: cannot list the kept games: LOCALAPPDATA names no folder" "--games without LOCALAPPDATA"

echo "A name beyond code page 437, into a pipe: UTF-8"
run "$game" --replay "Zoë游戏.replay"
expect 2 "orvanta: Zoë游戏.replay: cannot be read: No such file or directory" "--replay Zoë游戏.replay"

echo "The same name on a console (a terminal's, as Wine makes one of it): shown whole"
# Wine's console draws with cursor moves between the characters: those are taken out.
shown=$({ script -qec "timeout 30 '$wine_run' '$game' --replay 'Zoë游戏.replay'" /dev/null || true; } |
  sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r')
if ! grep -qF "Zoë游戏.replay:" <<<"$shown"; then
  echo "FAIL: the console shows: $(head -c 200 <<<"$shown")"
  failed=1
fi

[ $failed = 0 ] && echo PASS
exit $failed
