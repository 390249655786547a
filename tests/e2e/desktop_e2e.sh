#!/usr/bin/env bash
# The short check of one desktop from the table of desktops: under the window manager $1,
# as it comes, the game's frameless windows stand undecorated where the game has them in
# the work area $2 (what its panels leave free: "x y width height"), the ball cut to its
# shape with nothing drawn round it and touched, the entry screen and the exit question
# centred, and Escape asks.
# usage: desktop_e2e.sh <manager> <work area> <orvanta binary> <artefacts folder>
set -euo pipefail
source "$(dirname "$0")/x11.sh"
source "$(dirname "$0")/desktops.sh"
arguments manager work_area game artefacts -- "$@"
read -r area_x area_y area_width area_height <<<"$work_area"
own_window_manager "$manager" 1024x768

# Window $1's client area is centred in the work area, to within the frame the manager
# gives it: the game puts the frame's corner where the client area would be centred, before
# the manager says how wide its frame is. $2 says which window.
expect_centred() {
  settled_geometry "$1"
  frame_extents "$1"
  local across=$((X - LEFT_EDGE / 2 + WIDTH / 2 - area_x - area_width / 2))
  local down=$((Y - TOP_EDGE / 2 + HEIGHT / 2 - area_y - area_height / 2))
  [ "${across#-}" -le $((LEFT_EDGE / 2 + 1)) ] && [ "${down#-}" -le $((TOP_EDGE / 2 + 2)) ] ||
    fail "$2 is at $X,$Y size ${WIDTH}x$HEIGHT, not centred in the work area $work_area"
}

# Window $1 has no frame of the manager's: unmanaged, or framed by nothing.
expect_unframed() {
  prints 'Override Redirect State: yes' xwininfo -id "$1" && return 0
  frame_extents "$1"
  [ "$LEFT_EDGE $TOP_EDGE" = "0 0" ] || fail "$2 has a frame: $(xprop -id "$1" _NET_FRAME_EXTENTS)"
}

entry_centred() {
  expect_centred "$(wait_window "Orvanta Basketball" 8)" "the entry screen"
}
start_playing --on-the-way entry_centred "$game"

echo "Hoop, board and ball stand undecorated where the game has them in the work area"
expect_place "$hoop" $((area_x + 408)) $((area_y + 128)) "the hoop"
expect_place "$board" "$area_x" $((area_y + area_height - 89)) "the score board"
for window in "$hoop" "$board" "$ball"; do
  expect_unframed "$window" "$(xprop -id "$window" WM_NAME)"
done
sleep 3 # the ball settles near the floor
screenshot "$artefacts/play.png"
picture_of_the_ball "$ball" "$artefacts/round.png" 4 screenshot
ball_at_rest="$X $Y $WIDTH $HEIGHT"

# After the game: nothing was drawn round the ball, compared with the ground it left.
nothing_was_round_the_ball() {
  echo "Nothing was drawn round the ball: no shadow, no frame"
  screenshot "$artefacts/ground.png"
  expect_nothing_round_the_ball "$ball_at_rest" "$artefacts/round.png" "$artefacts/ground.png"
}
if [ "$manager" = weston ]; then
  echo "weston draws the ball where X has it, see-through outside its shape"
  expect_ball_seen "$ball" "$artefacts/ball.png" "1000 400" screenshot
fi

echo "The ball, cut to its shape, is touched"
expect_knock_by_pointer
if [ "$manager" = weston ]; then
  # weston's X manager gives the keyboard only to windows it manages, and it places
  # those itself: in play no window of the game has the keyboard. A click on the ball
  # ends the game.
  echo "A click on the ball ends the game"
  sleep 1
  geometry "$ball"
  xdotool mousemove $((X + 32)) $((Y + 32)) click 1
  expect_exit 5 0
  nothing_was_round_the_ball
  echo "PASS"
  exit 0
fi
echo "Escape on the ball asks, centred, whether to exit"
geometry "$ball"
xdotool mousemove $((X + 32)) $((Y + 32))
sleep 0.2
xdotool key Escape
question=$(wait_window "Exit" 5)
expect_centred "$question" "the exit question"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
answer_box "Exit" y
expect_exit 10 0
nothing_was_round_the_ball
echo "PASS"
