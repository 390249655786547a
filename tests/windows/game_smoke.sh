#!/usr/bin/env bash
# The Windows program played once under Wine on the caller's X display, driven with
# xdotool: the loading screen, the entry screen (a name typed, a length picked, Continue),
# the game's windows (the ball cut to its shape, the board in the bottom-left corner),
# Escape on the ball asking the exit question, the game played to its end, the end screen,
# and the program's own exit with status 0. Screenshots land in the artefacts folder.
# Wine without a window manager gives the X keyboard focus to none of the game's frameless
# windows, as Windows would on activation: the script focuses a window before it types.
# usage: game_smoke.sh <orvanta.exe> <artefacts folder>
set -euo pipefail
program=$(realpath "$1") artefacts=$2
mkdir -p "$artefacts"
artefacts=$(realpath "$artefacts")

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

fail() {
  echo "FAIL: $*" >&2
  import -window root "$artefacts/failure.png" 2>/dev/null || true
  exit 1
}

# The id of the visible window of that exact name, once it shows (up to $2 seconds).
window() {
  local name=$1 seconds=${2:-20} id
  for _ in $(seq 1 $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  fail "no window '$name' within $seconds s"
}

gone() {
  local name=$1
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "^$name\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the window '$name' stays"
}

# x y width height of a window on the screen
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'; }

# Wine takes the pointer's place from its motion: a click waits for the move.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

# Clicks a point of a window, in its own pixels.
click_in() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  click $((x + $2)) $((y + $3))
}

# Clicks a message box's button: the only one, or the left or right one of two; the box
# may take up to $3 seconds to come.
answer_box() {
  local id x y w h offset=0
  id=$(window "$1" "${3:-20}")
  read -r x y w h < <(geometry "$id")
  case $2 in left) offset=-30 ;; right) offset=30 ;; esac
  click $((x + w / 2 + offset)) $((y + h - 20))
  gone "$1"
}

cd "$artefacts"
"$wine" "$program" >smoke.out 2>smoke.err &
program_pid=$!

window "Form Loading" >/dev/null
import -window root loading.png
echo "  the loading screen shows"

entry=$(window "Orvanta Basketball" 30)
read -r _ _ w h < <(geometry "$entry")
[ "$w $h" = "497 390" ] || fail "the entry screen is ${w}x$h"
click_in "$entry" 311 199 # the name
xdotool windowfocus "$entry"
sleep 0.3
xdotool type --delay 80 "Ann"
click_in "$entry" 255 241 # the minutes' list opens
sleep 0.5
click_in "$entry" 217 261 # one minute
sleep 0.3
import -window root entry.png
click_in "$entry" 359 308 # Continue
answer_box "Game Play" middle
echo "  the entry screen takes a name and a length"

ball=$(window "Clock")
board=$(window "Score Board")
window "Orvanta Basketball" >/dev/null # the hoop
sleep 1
import -window root game.png
xwininfo -shape -id "$ball" | grep -q "Window shape extents" || fail "the ball's window is not shaped"
read -r x y w h < <(geometry "$board")
screen_height=$(xwininfo -root | awk '/Height:/ {print $2}')
[ "$x" = 0 ] && [ $((y + h)) = "$screen_height" ] || fail "the board stands at $x,$y (${w}x$h)"
echo "  the game: the ball cut to its shape, the board bottom-left"

xdotool windowfocus "$ball"
sleep 0.2
xdotool key Escape
answer_box "Exit" right # no: the game goes on
echo "  Escape on the ball asks the exit question"

answer_box "Whats the score[?]" middle 80 # the minute played
end_screen=$(window "The End")
sleep 0.5
import -window root end.png
echo "  the game's end: the end screen"
click_in "$end_screen" 199 188 # Exit
answer_box "Exit" left # yes
for _ in $(seq 1 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$program_pid" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status: $(head -c 300 smoke.err)"
ls "$WINEPREFIX"/drive_c/users/*/AppData/Local/Orvanta/games >/dev/null 2>&1 ||
  fail "the game was not kept"
echo "  the program ends with status 0, its game kept"
