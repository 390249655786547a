#!/usr/bin/env bash
# What other programs do to the game's windows while it plays, with no window manager to
# stand between: a window moved away (as `xdotool windowmove` or a manager's Alt+drag
# moves it) goes back where the game has it, one put far off the screen too; a window
# unmapped (`xdotool windowunmap`) shows again where the game has it, the ball (moved past
# Qt's books) too, still cut to its shape and still touched; one held mapped in another
# client's unmapped window, where X shows nothing of it, is taken back and shows again. A question left open when time
# runs out stays above the end screen, and answers.
# usage: other_clients_e2e.sh <orvanta binary> <hold_unseen> <artefacts folder>
set -euo pipefail
source "$(dirname "$0")/x11.sh"
arguments game hold_unseen artefacts -- "$@"
own_xvfb 1024x768

# Waits up to 3 s until window $1 is on the screen again; $2 says which.
expect_viewable() {
  local deadline=$((SECONDS + 3))
  while [ $SECONDS -le $deadline ]; do
    xwininfo -id "$1" | grep -q "Map State: IsViewable" && return 0
    sleep 0.05
  done
  fail "$2 is not shown again: $(xwininfo -id "$1" | grep 'Map State')"
}

start_playing "$game"
expect_play_layout
# The hoop and the board have stood still a while (Qt hears of them again), and the game
# no longer looks where a window manager put them after the map (some seconds).
sleep 7

echo "The hoop and the board, moved away by another client, go back where the game has them"
moves=(
  "$hoop 100 300 408 128 the hoop"
  "$hoop -500 -500 408 128 the hoop, put far off the screen"
  "$board 600 100 0 679 the score board"
)
for move in "${moves[@]}"; do
  read -r window x y home_x home_y what <<<"$move"
  xdotool windowmove "$window" "$x" "$y"
  expect_place "$window" "$home_x" "$home_y" "$what"
done

echo "Windows unmapped by another client show again where the game has them"
ball_shape=$(xwininfo -shape -id "$ball" | grep "Window shape extents")
xdotool windowunmap "$hoop"
expect_viewable "$hoop" "the hoop"
expect_place "$hoop" 408 128 "the hoop"
xdotool windowunmap "$board"
expect_viewable "$board" "the score board"
expect_place "$board" 0 679 "the score board"
# The ball, which the game moves every tick, is missed for up to a second.
xdotool windowunmap "$ball"
expect_viewable "$ball" "the ball"
[ "$(xwininfo -shape -id "$ball" | grep "Window shape extents")" = "$ball_shape" ] ||
  fail "the ball came back unshaped: $(xwininfo -shape -id "$ball" | grep 'Window shape extents')"

echo "Windows held unseen in another client's unmapped window are taken back and shown"
for held in "$hoop 408 128 the hoop" "$ball - - the ball"; do
  read -r window home_x home_y what <<<"$held"
  "$hold_unseen" "$window" 20 >"$artefacts/hold.txt" &
  cleanup_pids+=("$!")
  deadline=$((SECONDS + 5))
  until grep -q held "$artefacts/hold.txt"; do
    [ $SECONDS -le $deadline ] || fail "hold_unseen did not hold $what"
    sleep 0.05
  done
  expect_viewable "$window" "$what"
  [ "$home_x" = - ] || expect_place "$window" "$home_x" "$home_y" "$what"
done
screenshot "$artefacts/after.png"
expect_knock_by_pointer

echo "Time runs out while the exit question is open: the question stays above the end screen"
# Asked 6 s before the end of the one-minute game.
sleep $((game_started + 54 - SECONDS))
geometry "$ball"
xdotool mousemove $((X + 32)) $((Y + 32))
xdotool key Escape
question=$(wait_window "Exit" 5)
times_up=$(wait_window "Whats the score?" 15)
geometry "$times_up"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
answer_box "Whats the score?" Return
end=$(wait_window "The End" 5)
sleep 0.5
geometry "$question"
[ "$(window_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" = "$question" ] ||
  fail "the exit question is hidden under another window"
screenshot "$artefacts/question-above-the-end.png"
answer_box "Exit" Return # No, the default
echo "The end screen then answers: Exit asks, Yes ends the game"
geometry "$end"
xdotool mousemove $((X + 200)) $((Y + 184)) click 1
geometry "$(wait_window "Exit" 5)"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
answer_box "Exit" y
expect_exit 10 0
echo "PASS"
