#!/usr/bin/env bash
# The screen shrinks during a game (the monitor changes its mode) and grows back: the ball
# keeps to the new floor, a window that the smaller screen would not show at all is
# brought onto it, and when the screen is large again every window is back where the
# model has it. An open question that the smaller screen would not show comes onto it.
# The game's recording holds each change where the game saw it, and replays headless.
# usage: screen_change_e2e.sh <orvanta binary> <orvanta-sim> <artefacts folder>
set -euo pipefail
source "$(dirname "$0")/x11.sh"
arguments game sim artefacts -- "$@"
own_xvfb 1024x768

start_playing "$game" --record "$artefacts/game.replay"
expect_place "$board" 0 679 "the score board"

echo "The screen becomes 800 x 600: the board, docked at the old bottom, comes onto it"
xrandr --newmode small 40 800 840 968 1056 600 601 605 628
xrandr --addmode screen small
xrandr --output screen --mode small
expect_place "$board" 0 511 "the score board"
expect_place "$hoop" 408 128 "the hoop"
sleep 1 # the ball falls to the new floor
geometry "$ball"
[ $((Y + HEIGHT)) -le 600 ] && [ $((X + WIDTH)) -le 800 ] ||
  fail "the ball is at $X,$Y, off the 800 x 600 screen"
screenshot "$artefacts/small.png"

echo "Back to 1024 x 768: the board is where the model has it again"
xrandr --output screen --mode 1024x768
expect_place "$board" 0 679 "the score board"

echo "The exit question, left where only the large screen shows it, comes onto the small one"
geometry "$ball"
xdotool mousemove $((X + 32)) $((Y + 32))
xdotool key Escape
question=$(wait_window "Exit" 5)
xdotool windowmove "$question" 900 300
xrandr --output screen --mode small
deadline=$((SECONDS + 3))
while geometry "$question" && [ $((X + WIDTH)) -gt 800 ] && [ $SECONDS -le $deadline ]; do sleep 0.05; done
[ $((X + WIDTH)) -le 800 ] && [ $((Y + HEIGHT)) -le 600 ] ||
  fail "the question is at $X,$Y size ${WIDTH}x$HEIGHT, off the 800 x 600 screen"
answer_box "Exit" Return # No, the default: the game goes on
sleep 0.5
kill -0 "$game_pid" 2>/dev/null || fail "the game ended at No"
xrandr --output screen --mode 1024x768
# Ended only once the game has seen the change: one the game never saw is in no recording.
expect_place "$board" 0 679 "the score board"
sleep 0.2
kill -TERM "$game_pid"
expect_exit 3 0

echo "The recording holds the changes of the screen, in order, and replays to its end"
changes=$(awk '$2 == "screen" {print $3 "x" $4}' "$artefacts/game.replay" | paste -sd ' ')
[ "$changes" = "800x600 1024x768 800x600 1024x768" ] ||
  fail "the recording's changes of the screen are '$changes'"
"$sim" --replay "$artefacts/game.replay" >"$artefacts/replayed.json" ||
  fail "the recording does not replay: $(cat "$artefacts/replayed.json")"
echo "PASS"
