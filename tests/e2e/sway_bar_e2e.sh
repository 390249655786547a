#!/usr/bin/env bash
# A game under sway with its bar along the bottom. sway tells X clients of no work area;
# the game asks sway itself: its screen is the output less the bar, so the board docks on
# the bar's top edge and the lowest place X gives the ball is the floor of the game's own
# replay, the bar's top edge less the ball. The ball's cut-away corners show what lies under
# them. The exit question stands centred in the free area. A click on the ball ends the game.
# usage: sway_bar_e2e.sh <orvanta binary> <window_track> <orvanta-sim> <artefacts folder>
set -euo pipefail
source "$(dirname "$0")/x11.sh"
source "$(dirname "$0")/desktops.sh"
arguments game window_track sim artefacts -- "$@"
own_sway_session 1024x768 bottom

echo "sway's bar takes the bottom of the output"
deadline=$((SECONDS + 10))
until free=$(swaymsg -t get_workspaces -r |
  jq -r '.[] | select(.visible) | .rect | select(.x == 0 and .y == 0 and .width == 1024) | .height') &&
  [ -n "$free" ] && [ "$free" -lt 768 ]; do
  [ $SECONDS -le $deadline ] || fail "sway's bar takes no room: $(swaymsg -t get_workspaces -r)"
  sleep 0.1
done
echo "The free area is 1024x$free"

start_playing "$game" --record "$artefacts/game.replay"
expect_unmanaged "$hoop" "$board" "$ball"
"$window_track" "$ball" 4 >"$artefacts/ball.txt" &
tracker=$!
cleanup_pids+=("$tracker")
expect_place "$board" 0 $((free - 89)) "the score board"
expect_place "$hoop" 408 128 "the hoop"
grim "$artefacts/game.png" || fail "grim took no picture"
wait "$tracker" || fail "the ball's window could not be followed"

echo "The ball's corners, outside its shape, show what lies under it: sway draws no shapes"
expect_ball_seen "$ball" "$artefacts/ball-corners.png" "1000 10" grim

echo "Escape asks; the question stands where the other desktops put it, not where sway does"
# sway centres a window it maps on the whole output; the game has it moved through sway's
# socket so that its frame's corner stands where its client area would be centred in the
# free area, as under the other managers.
xdotool key Escape
wait_window "Exit" 5 >/dev/null
for _ in $(seq 1 20); do
  read -r x y width height < <(swaymsg -t get_tree -r | jq -r '.. | objects |
    select(.name? == "Exit") | "\(.rect.x) \(.deco_rect.y) \(.window_rect.width) \(.window_rect.height)"')
  across=$((x - (1024 - width) / 2)) down=$((y - (free - height) / 2))
  [ "${across#-}" -gt 1 ] || [ "${down#-}" -gt 1 ] || break
  sleep 0.1
done
[ "${across#-}" -le 1 ] && [ "${down#-}" -le 1 ] ||
  fail "the exit question's frame stands at $x,$y (${width}x$height), not where its client area is centred in 1024x$free"
answer_box "Exit" n

echo "A click on the unmanaged ball ends the game"
# At its very centre a touch gives the ball no speed: it stays under the pointer.
geometry "$ball"
xdotool mousemove $((X + 32)) $((Y + 32)) click 1
expect_exit 3 0

echo "The lowest the ball went on the screen is the replay's floor: the bar's top edge"
replay_summary "$sim" "$artefacts/game.replay" "$artefacts/game.trace" >/dev/null
seen=$(sort -n -k2 "$artefacts/ball.txt" | tail -n 1 | cut -d' ' -f2)
in_game=$(lowest_in_trace "$artefacts/game.trace")
[ -n "$seen" ] && [ -n "$in_game" ] || fail "no ball positions to compare"
[ "$seen" = "$in_game" ] || fail "X put the ball no lower than y $seen; the game had it down to $in_game"
[ "$seen" = $((free - 64)) ] || fail "the ball's floor is y $seen, not $((free - 64))"
echo "PASS"
