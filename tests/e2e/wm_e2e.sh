#!/usr/bin/env bash
# A whole game under a real window manager (mutter, xfwm4 or KWin on a private Xvfb, or a
# headless KWin or sway Wayland session): frameless windows exactly where the model puts
# them, the framed entry screen's frame there too, only the ball on the taskbar, the game's
# windows still shown while another program is active, the ball knocked up to the top
# edge, Escape on the ball reaching it, and every question and the end screen above the
# game's windows. sway floats and centres the windows it manages and refuses their moves:
# there the game's frameless windows stand unmanaged, and sway has no taskbar.
# usage: wm_e2e.sh <mutter|xfwm4|kwin_x11|kwin_wayland|sway> <orvanta binary> <ball lifter>
#                  <artefacts folder>
set -euo pipefail
source "$(dirname "$0")/x11.sh"
source "$(dirname "$0")/desktops.sh"
arguments manager game ball_lifter artefacts -- "$@"
own_window_manager "$manager" 1024x768

unmanaged=false
[ "$manager" = sway ] && unmanaged=true

# A picture of the screen: sway's own (grim), or of window $1 alone where XWayland has
# none of its root.
shot() {
  if [ -n "${SWAYSOCK:-}" ]; then
    grim "$2" || fail "grim took no picture"
  elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
    window_shot "$1" "$2"
  else
    screenshot "$2"
  fi
}

# Window $1 is mapped and shown: not iconic, not hidden by the window manager; or, where
# the game's windows stand unmanaged, mapped past any manager's reach.
expect_shown() {
  local window=$1 what=$2 state
  prints IsViewable xwininfo -id "$window" || fail "$what is not viewable"
  if $unmanaged; then
    prints 'Override Redirect State: yes' xwininfo -id "$window" || fail "$what is managed"
    return 0
  fi
  state=$(xprop -id "$window" WM_STATE _NET_WM_STATE)
  grep -q 'window state: Normal' <<<"$state" && ! grep -q _NET_WM_STATE_HIDDEN <<<"$state" ||
    fail "$what is hidden by the window manager: $state"
}

# Window $1 is stacked above every window of the game that is still mapped, by the window
# manager's account (which may lag a moment behind the mapping). Where xfwm4 publishes no
# such account (seen at game over, the message box its only window left), the window must
# be the one under the pointer at its own centre.
expect_on_top() {
  local window=$1 what=$2 stacking id seen below deadline=$((SECONDS + 3))
  if ! prints 0x xprop -root _NET_CLIENT_LIST_STACKING; then
    geometry "$window"
    [ "$(window_at $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" = "$window" ] ||
      fail "$what is not the window under the pointer at its centre"
    return 0
  fi
  while :; do
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING)
    seen=false
    below=
    for id in $(grep -o '0x[0-9a-f]*' <<<"$stacking" || true); do
      if [ $((id)) = $((window)) ]; then
        seen=true
        below=
      elif $seen && prints '"orvanta"' xprop -id "$id" WM_CLASS 2>/dev/null &&
        prints IsViewable xwininfo -id "$id"; then
        below=$id
      fi
    done
    $seen && [ -z "$below" ] && return 0
    [ $SECONDS -le $deadline ] || break
    sleep 0.1
  done
  $seen || fail "$what ($window) is not among the window manager's windows: $stacking"
  fail "$what is below $(xprop -id "$below" WM_NAME)"
}

loading_then_entry() {
  echo "The loading screen has no frame and stands where the model puts it"
  loading=$(wait_window "Form Loading" 8)
  expect_geometry "$loading" 347 275 330 218 "the loading screen"

  entry=$(wait_window "Orvanta Basketball" 8)
  if $unmanaged; then
    echo "The entry screen's frame stands as under the other managers, its corner where its client area is centred"
    # sway centres the window with the title bar it draws itself, which X does not see;
    # the game then has it moved through sway's socket.
    local frame=
    for _ in $(seq 1 30); do
      frame=$(swaymsg -t get_tree -r | jq -r '.. | objects |
        select(.name? == "Orvanta Basketball") | "\(.rect.x) \(.deco_rect.y)"')
      case $frame in "263 189" | "264 189") break ;; esac
      sleep 0.1
    done
    geometry "$entry"
    case $frame in "263 189" | "264 189") ;; *) false ;; esac && [ "$WIDTH $HEIGHT" = "497 390" ] ||
      fail "the entry screen's frame is at $frame, size ${WIDTH}x$HEIGHT, not round a centred client area"
    shot "$entry" "$artefacts/1-entry.png"
    # sway gives a window the keyboard a moment after mapping it, and takes none from X.
    local deadline=$((SECONDS + 5))
    until [ "$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -n 1)" = "$(printf '0x%x' "$entry")" ]; do
      [ $SECONDS -le $deadline ] || fail "sway did not give the entry screen the keyboard"
      sleep 0.05
    done
    return 0
  fi
  echo "The entry screen's frame stands where the model puts it, around its client area"
  sleep 0.3 # the frame is added once the window is mapped
  frame_extents "$entry"
  geometry "$entry"
  [ "$TOP_EDGE" -gt 0 ] || fail "the window manager gave the entry screen no title bar"
  [ "$((X - LEFT_EDGE)) $((Y - TOP_EDGE)) $WIDTH $HEIGHT" = "264 189 497 390" ] ||
    fail "the entry screen's frame is at $((X - LEFT_EDGE)),$((Y - TOP_EDGE)) around ${WIDTH}x$HEIGHT"
  shot "$entry" "$artefacts/1-entry.png"
}
start_playing --on-the-way loading_then_entry "$game"

if $unmanaged; then
  echo "Hoop, board and ball stand where they belong, unmanaged from their first map on"
  expect_unmanaged "$hoop" "$board" "$ball"
  expect_play_layout
  for window in "$hoop" "$board" "$ball"; do
    expect_shown "$window" "$(xprop -id "$window" WM_NAME)"
  done
else
  echo "Hoop, board and ball stand where they belong; only the ball is on the taskbar"
  expect_play_layout
  for window in "$hoop" "$board"; do
    prints SKIP_TASKBAR xprop -id "$window" _NET_WM_STATE ||
      fail "$(xprop -id "$window" WM_NAME) is on the taskbar"
  done
  ! prints SKIP_TASKBAR xprop -id "$ball" _NET_WM_STATE || fail "the ball is off the taskbar"
  prints "$(printf '0x%x' "$ball")" xprop -root _NET_CLIENT_LIST ||
    fail "the window manager does not list the ball"
fi
shot "$hoop" "$artefacts/2-game.png"
# The ball at rest on a screen of X's own, for a look round it after the game.
if [ -z "${WAYLAND_DISPLAY:-}" ]; then
  sleep 3 # the ball settles on the floor
  picture_of_the_ball "$ball" "$artefacts/2-ball.png" 4 screenshot
  ball_at_rest="$X $Y $WIDTH $HEIGHT"
fi

# Escape on the ball, then the question answered. Unmanaged, the ball has the keyboard
# from sway when it maps, and from the game when the question goes.
escape_asks() {
  xdotool key Escape
  box=$(wait_window "Exit" 5)
  sleep 0.3
  expect_on_top "$box" "the exit question"
  shot "$box" "$artefacts/3-exit$1.png"
  xdotool key n
  wait_gone "Exit"
}
if $unmanaged; then
  echo "Escape on the ball asks, and asks again once the question has gone"
  escape_asks -first
  sleep 0.3
  escape_asks -again
fi

echo "Another program's window is activated: the hoop, the board and the ball stay shown"
xmessage -geometry +600+300 "Another program" &
other_pid=$!
cleanup_pids+=("$other_pid")
other=$(wait_window xmessage 5)
active_is() {
  local active
  active=$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -n 1)
  [ $((${active:-0})) = $(($1)) ]
}
# A click on its text, as a player would. KWin on X11 refuses a pager's request while the
# ball is modal; under XWayland the compositor sees no click from the X test extension,
# but takes the request.
settled_geometry "$other"
xdotool mousemove $((X + 10)) $((Y + 5)) sleep 0.2 click 1
sleep 0.3
active_is "$other" || xdotool windowactivate --sync "$other"
sleep 0.5 # what a manager hides, it hides once the other program is active
active_is "$other" ||
  fail "the other program's window did not become active: $(xprop -root _NET_ACTIVE_WINDOW), not $other"
for window in "$ball" "$hoop" "$board"; do
  expect_shown "$window" "$(xprop -id "$window" WM_NAME)"
done
shot "$board" "$artefacts/2-other-program.png"
kill "$other_pid"

# Both window managers keep a window that a program moves on the screen once it has been
# wholly on it, mutter wholly, xfwm4 in part; only docks, desktops and windows they do not
# manage escape that, and those have no taskbar entry. So the ball reaches the top edge
# and no further: the test checks that it gets there, and records how far it got.
echo "Knocked up again and again, the ball reaches the top of the screen"
"$ball_lifter" "$ball" 6 >"$artefacts/lift.txt" || true
highest=$(awk '/highest/ {print $2}' "$artefacts/lift.txt")
echo "The ball's window got as high as y $highest"
[ -n "$highest" ] && [ "$highest" -le 0 ] || fail "the ball did not reach the top: $highest"
xdotool mousemove 1000 300

# sway gives an unmanaged window the keyboard only when it maps it, and lets a program
# move X's keyboard focus only among its own windows while one of them has it: once
# another program has had the keyboard, the ball cannot take it back.
if ! $unmanaged; then
  echo "Escape on the ball reaches it: the exit question opens above the game"
  sleep 0.6 # the ball takes the keyboard after the last touch
  escape_asks ""
fi

echo "When the time is up the game-over message and then the end screen are on top"
wait_window "Whats the score?" 70 >/dev/null
[ $((SECONDS - game_started)) -ge 59 ] || fail "the game ended after only $((SECONDS - game_started))s"
sleep 0.3
expect_on_top "$(wait_window "Whats the score?" 1)" "the game-over message"
shot "$(wait_window "Whats the score?" 1)" "$artefacts/4-game-over.png"
xdotool key Return
end=$(wait_window "The End" 5)
sleep 0.3
# Where the model has it: sway, which centres it as it maps it, moves it at the game's
# command through its socket.
expect_place "$end" 255 209 "the end screen"
expect_geometry "$end" 255 209 424 216 "the end screen"
expect_on_top "$end" "the end screen"
shot "$end" "$artefacts/5-end.png"
kill -TERM "$game_pid"
expect_exit 3 0
if [ -n "${ball_at_rest:-}" ]; then
  echo "Nothing was drawn round the ball: no shadow, no frame"
  screenshot "$artefacts/6-ground.png"
  expect_nothing_round_the_ball "$ball_at_rest" "$artefacts/2-ball.png" "$artefacts/6-ground.png"
fi
echo "PASS"
