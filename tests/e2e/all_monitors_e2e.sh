#!/usr/bin/env bash
# A game on all monitors in a Wayland session (headless mutter, its X manager) through
# XWayland: a 1024 x 768 primary monitor on the left and an 800 x 600 one on its right,
# whose bottom leaves a corner where no monitor is. Knocked up and right, the ball's
# window crosses onto the second monitor, turns at its far edge and comes back; every
# place X gives it is one the recording's replay has, so it turns where the model says;
# when the second monitor is unplugged the ball comes back onto the primary at once.
# usage: all_monitors_e2e.sh <orvanta> <x_watch> <orvanta-sim> <ball_lifter> <artefacts>
set -euo pipefail
source "$(dirname "$0")/x11.sh"
source "$(dirname "$0")/desktops.sh"
arguments game x_watch sim ball_lifter artefacts -- "$@"
own_wayland_session 1024x768 800x600
xrandr --output XWAYLAND0 --primary
primary_monitor
[ "$MONITOR_X $MONITOR_Y $MONITOR_WIDTH $MONITOR_HEIGHT" = "0 0 1024 768" ] ||
  fail "the primary monitor is ${MONITOR_WIDTH}x$MONITOR_HEIGHT+$MONITOR_X+$MONITOR_Y"

watch_ball "$x_watch"
# Scales of Qt's own for each screen, as a desktop sets where its displays differ: the game
# leaves them aside and counts every monitor at the X server's one scale.
QT_SCREEN_SCALE_FACTORS='1;2' start_playing --stderr "$artefacts/stderr.txt" "$game" \
  --all-monitors --record "$artefacts/all.replay"
grep -qF "QT_SCREEN_SCALE_FACTORS ('1;2') is left aside" "$artefacts/stderr.txt" ||
  fail "the game did not say it leaves Qt's screen factors aside: $(cat "$artefacts/stderr.txt")"
grep -q '^orvanta-replay 1 screen 1024x768 monitors 1024x768+0+0,800x600+1024+0 program ' \
  "$artefacts/all.replay" || fail "the recording begins: $(head -n 1 "$artefacts/all.replay")"

echo "Knocked up and right, again and again, the ball crosses onto the second monitor"
"$ball_lifter" "$ball" 20 1700 >"$artefacts/lift.txt" ||
  fail "the ball never crossed onto the second monitor ($(cat "$artefacts/lift.txt"))"
xdotool mousemove 600 300
window_shot "$ball" "$artefacts/on-the-second-monitor.png"

echo "It turns at the second monitor's far edge"
farthest=0
deadline=$((SECONDS + 8))
while [ $SECONDS -le $deadline ]; do
  geometry "$ball"
  [ "$X" -le "$farthest" ] || farthest=$X
  [ "$X" -ge $((farthest - 100)) ] || break # well on its way back
  sleep 0.05
done
[ "$farthest" -ge $((1824 - 64 - 40)) ] && [ "$farthest" -le $((1824 - 64)) ] ||
  fail "the ball went as far as x $farthest; the second monitor ends at 1824"
[ "$X" -lt "$farthest" ] || fail "the ball did not turn back from x $farthest"

echo "The second monitor unplugged: the ball comes back onto the primary at once"
geometry "$ball"
if [ "$X" -lt 1030 ]; then # on its way back: knocked over to the second once more
  "$ball_lifter" "$ball" 20 1424 >>"$artefacts/lift.txt" || true
  geometry "$ball"
fi
unplugged=0
if [ "$X" -ge 1030 ]; then
  unplugged=$(date +%s%N)
  apply_monitors "[(0, 0, 1.0, 0, true, [('Meta-0', '1024x768@60.000', @a{sv} {})])]"
  deadline=$((SECONDS + 3))
  until [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 1" ] || [ $SECONDS -gt $deadline ]; do
    sleep 0.05
  done
  sleep 0.3
  geometry "$ball"
  [ "$X" -le $((1024 - 64 + 7)) ] || fail "the ball stays at $X,$Y, on no monitor"
else
  echo "  (the ball did not go back onto the second monitor: not unplugged)"
fi
sleep 1
kill -TERM "$game_pid"
expect_exit 5 0

echo "What X showed is what the recording replays"
summary=$(replay_summary "$sim" "$artefacts/all.replay" "$artefacts/replay-trace.txt")
expect_summary "$summary" ended '"signal"'
# Before the unplugging the windows stand within both monitors, after it within the
# primary. mutter moves a window off a monitor that goes onto another itself, before the
# game hears of the change and puts the ball where the model has it: X's places in the
# half second after the unplugging are the manager's as much as the game's.
changed=$(awk '$2 == "monitors" { print $1; exit }' "$artefacts/all.replay")
[ "$unplugged" = 0 ] || [ -n "$changed" ] || fail "the recording holds no change of the monitors"
awk -v at="${changed:-1e18}" 'match($0, /^\{"t":[0-9]+/) && substr($0, 6, RLENGTH - 5) + 0 < at + 0' \
  "$artefacts/replay-trace.txt" >"$artefacts/trace-before.txt"
awk -v at="${changed:-1e18}" 'match($0, /^\{"t":[0-9]+/) && substr($0, 6, RLENGTH - 5) + 0 >= at + 0' \
  "$artefacts/replay-trace.txt" >"$artefacts/trace-after.txt"
awk -v at="$unplugged" '!(at > 0 && $1 == "move" && $2 >= at)' "$artefacts/watch.txt" \
  >"$artefacts/watch-before.txt"
awk -v at="$((unplugged + 500000000))" '$1 == "move" && $2 > at' "$artefacts/watch.txt" \
  >"$artefacts/watch-after.txt"
moves=$(expect_ball_path "$artefacts/watch-before.txt" "$artefacts/trace-before.txt" 1 1824x768)
if [ "$unplugged" != 0 ] && [ -s "$artefacts/watch-after.txt" ]; then
  moves="$moves + $(expect_ball_path "$artefacts/watch-after.txt" "$artefacts/trace-after.txt")"
fi
echo "$moves places of the ball seen by X are the replay's"
# Low on the primary, beside the corner where no monitor is, the ball never went right of
# the primary's edge (further than a tick takes it), as the floor and the walls left it.
awk '/"h":"clock.Timer3"/ && match($0, /"x":-?[0-9]+,"y":-?[0-9]+/) {
       split(substr($0, RSTART, RLENGTH), part, /[:,]/)
       if (part[4] > 600 - 64 && part[2] > 1024 - 64 + 7) { print part[2] "," part[4]; exit 1 }
     }' "$artefacts/replay-trace.txt" >"$artefacts/corner.txt" ||
  fail "the model had the ball over the corner where no monitor is, at $(cat "$artefacts/corner.txt")"
echo "PASS"
