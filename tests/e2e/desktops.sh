# Helpers for running the game on real desktops: a window manager on a private Xvfb, or a
# headless Wayland session with XWayland. Sourced by the tests after x11.sh.

# Starts `dbus-run-session -- "$@"` in the background; its pid and that of the program it
# runs are stopped when the test ends. The program's pid is in $session_program_pid.
start_session() {
  local log=$1
  shift
  dbus-run-session -- "$@" >"$log" 2>&1 &
  local session=$!
  cleanup_pids+=("$session")
  local deadline=$((SECONDS + 10))
  session_program_pid=
  while [ -z "$session_program_pid" ] && [ $SECONDS -le $deadline ]; do
    session_program_pid=$(pgrep -P "$session" -x "$(basename "$1")" || true)
    [ -n "$session_program_pid" ] || sleep 0.05
  done
  [ -n "$session_program_pid" ] || fail "$1 did not start: $(tail -n 5 "$log")"
  # Stopped before its session, so that the session ends with it.
  cleanup_pids=("$session_program_pid" "${cleanup_pids[@]}")
}

# Starts the desktop panel $1 in a session of its own and waits until its window named $2
# is mapped (its struts are set before).
start_panel() {
  local log=$XDG_CONFIG_HOME/$1.log
  start_session "$log" "$1"
  (wait_window "$2" 15 >/dev/null) || fail "$1 showed no panel: $(tail -n 5 "$log")"
}

# Waits until a window manager has taken the X server's screen (EWMH's check window).
wait_window_manager() {
  local deadline=$((SECONDS + 15))
  while [ $SECONDS -le $deadline ]; do
    prints 'window id' xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no window manager took the screen: $(tail -n 5 "$1")"
}

# Settings of a desktop's own (KWin's kwinrc among them) from a private folder, so that
# the tests see each manager as it comes.
private_settings() {
  export XDG_CONFIG_HOME
  XDG_CONFIG_HOME=$(mktemp -d)
  cleanup_dirs+=("$XDG_CONFIG_HOME")
}

# A private Xvfb of size $2 with the X11 window manager $1 (mutter, xfwm4, kwin_x11, i3,
# awesome, muffin, marco, openbox, fluxbox, icewm, compiz or slow) on it; kwin_wayland,
# sway and weston give Wayland sessions with XWayland instead (own_kwin_wayland_session,
# own_sway_session, own_weston_session).
own_window_manager() {
  local manager=$1 size=$2 log
  case $manager in
    kwin_wayland) own_kwin_wayland_session "$size"; return ;;
    sway) own_sway_session "$size"; return ;;
    weston) own_weston_session "$size"; return ;;
  esac
  own_xvfb "$size"
  private_settings
  log=$(mktemp)
  case $manager in
    mutter) start_session "$log" mutter --x11 --replace ;;
    xfwm4) start_session "$log" xfwm4 --replace --compositor=on ;;
    kwin_x11) start_session "$log" kwin_x11 --replace ;;
    # A manager that carries out each move 30 ms (three ticks) late: $SLOW_WM names it.
    slow) start_session "$log" "${SLOW_WM:?}" 30 ;;
    i3)
      # i3 will not start without a configuration; its bar comes with the defaults.
      printf 'font pango:monospace 8\nbar {\n}\n' >"$XDG_CONFIG_HOME/i3.conf"
      start_session "$log" i3 -c "$XDG_CONFIG_HOME/i3.conf"
      ;;
    # awesome as it comes: its default configuration, a bar at the top.
    awesome) start_session "$log" awesome -c /etc/xdg/awesome/rc.lua ;;
    # Cinnamon's manager; Cinnamon's panel is part of its shell, which needs OpenGL.
    muffin) start_session "$log" muffin --replace ;;
    # MATE: marco with mate-panel at the top and the bottom.
    marco)
      start_session "$log" marco --replace
      wait_window_manager "$log"
      start_panel mate-panel "Bottom Panel"
      ;;
    # LXQt: openbox with lxqt-panel along the bottom.
    openbox)
      start_session "$log" openbox --replace
      wait_window_manager "$log"
      start_panel lxqt-panel "LXQt Panel"
      ;;
    # fluxbox and icewm, each with its own bar along the bottom.
    fluxbox | icewm) start_session "$log" "$manager" ;;
    compiz) start_session "$log" compiz --replace ccp ;;
    *) fail "unknown window manager $manager" ;;
  esac
  wait_window_manager "$log"
}

# A headless KWin Wayland session of one monitor of size $1 with XWayland; DISPLAY and
# WAYLAND_DISPLAY point at it. KWin hands its X display only to the program it runs for
# the session, which passes it on here and then waits.
own_kwin_wayland_session() {
  local size=$1 kwin log found
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  private_settings
  # The binary carries a file capability, which a container may refuse to exec; a copy
  # without it runs (under its own name: KWin finds its plug-ins by it).
  kwin=$(command -v kwin_wayland)
  if ! "$kwin" --version >/dev/null 2>&1; then
    mkdir "$XDG_RUNTIME_DIR/bin"
    cp "$kwin" "$XDG_RUNTIME_DIR/bin/kwin_wayland"
    kwin=$XDG_RUNTIME_DIR/bin/kwin_wayland
  fi
  export WAYLAND_DISPLAY="orvanta-test-$$"
  log=$XDG_RUNTIME_DIR/kwin.log
  found=$XDG_RUNTIME_DIR/session.env
  start_session "$log" "$kwin" --virtual --xwayland --width "${size%x*}" --height "${size#*x}" \
    --socket "$WAYLAND_DISPLAY" --exit-with-session \
    "sh -c 'echo \"\$DISPLAY \$XAUTHORITY\" >$found.new && mv $found.new $found && exec sleep 1d'"
  local deadline=$((SECONDS + 20))
  until [ -s "$found" ] || [ $SECONDS -gt $deadline ]; do sleep 0.1; done
  [ -s "$found" ] || fail "KWin named no X display: $(tail -n 5 "$log")"
  read -r DISPLAY XAUTHORITY <"$found" || true
  export DISPLAY XAUTHORITY
  [ -n "$XAUTHORITY" ] || unset XAUTHORITY
  export QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1}
  deadline=$((SECONDS + 20))
  until xdpyinfo >/dev/null 2>&1 || [ $SECONDS -gt $deadline ]; do sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "XWayland on $DISPLAY does not answer"
  wait_window_manager "$log"
}

# A headless Wayland session (mutter) with one virtual monitor per size given, side by
# side from the left, and XWayland; DISPLAY, XAUTHORITY and WAYLAND_DISPLAY point at it.
own_wayland_session() {
  local monitors=() size log display
  for size in "$@"; do monitors+=(--virtual-monitor "$size"); done
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export WAYLAND_DISPLAY="orvanta-test-$$"
  log=$XDG_RUNTIME_DIR/mutter.log
  start_session "$log" mutter --wayland --headless "${monitors[@]}" --wayland-display="$WAYLAND_DISPLAY"
  local deadline=$((SECONDS + 20))
  display=
  while [ -z "$display" ] && [ $SECONDS -le $deadline ]; do
    display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$display" ] || sleep 0.1
  done
  [ -n "$display" ] || fail "mutter named no X display: $(tail -n 5 "$log")"
  export DISPLAY=$display
  export QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1}
  deadline=$((SECONDS + 20))
  while [ $SECONDS -le $deadline ]; do
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1 || true)
    export XAUTHORITY
    # XWayland answers before it has announced every monitor.
    [ -n "$XAUTHORITY" ] && [ "$(xrandr --listmonitors 2>/dev/null | head -n 1)" = "Monitors: $#" ] &&
      return 0
    sleep 0.1
  done
  fail "XWayland on $DISPLAY does not answer with $# monitors"
}

# Lays the Wayland session's monitors out anew through mutter's display configuration
# (D-Bus), as the display settings would: $1 is the list of logical monitors, for example
# "[(0, 0, 1.0, 0, true, [('Meta-1', '800x600@60.000', @a{sv} {})])]" keeps only the
# second virtual monitor, at the desktop's corner, as the primary one.
apply_monitors() {
  local bus state serial
  bus=$(tr '\0' '\n' <"/proc/$session_program_pid/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
  local call=(gdbus call --address "$bus" --dest org.gnome.Mutter.DisplayConfig
    --object-path /org/gnome/Mutter/DisplayConfig)
  state=$("${call[@]}" --method org.gnome.Mutter.DisplayConfig.GetCurrentState) ||
    fail "mutter does not tell its monitors"
  serial=$(sed -n 's/^(uint32 \([0-9]*\),.*/\1/p' <<<"$state")
  "${call[@]}" --method org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig "$serial" 1 "$1" \
    "@a{sv} {}" >/dev/null || fail "mutter refused the monitors $1"
}

# The frame's extents that the window manager gives window $1: sets LEFT_EDGE and TOP_EDGE
# (0 for a window without a frame).
frame_extents() {
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  LEFT_EDGE=0
  TOP_EDGE=0
  if [ -z "$extents" ]; then
    # weston says nothing of its frames: its frame window round the client tells (a
    # shadow's margin included).
    local parent client
    parent=$(xwininfo -id "$1" -tree | awk '/Parent window id/ {print $4}')
    [ "$parent" != "$(xwininfo -root | awk '/Window id/ {print $4}')" ] || return 0
    client=$(xwininfo -id "$1" | awk '/Absolute upper-left [XY]/ {print $4}' | paste -sd ' ')
    read -r LEFT_EDGE TOP_EDGE <<<"$client"
    read -r parent <<<"$(xwininfo -id "$parent" | awk '/Absolute upper-left [XY]/ {print $4}' | paste -sd ' ')"
    LEFT_EDGE=$((LEFT_EDGE - ${parent% *})) TOP_EDGE=$((TOP_EDGE - ${parent#* }))
    return 0
  fi
  LEFT_EDGE=$(cut -d, -f1 <<<"$extents" | tr -d ' ')
  TOP_EDGE=$(cut -d, -f3 <<<"$extents" | tr -d ' ')
}

# The monitor that `xrandr` names primary: sets MONITOR_X, MONITOR_Y, MONITOR_WIDTH,
# MONITOR_HEIGHT.
primary_monitor() {
  local line
  line=$(xrandr --listmonitors | awk '$2 ~ /^\+\*/ {print $3}')
  [ -n "$line" ] || fail "xrandr names no primary monitor"
  # 800/212x600/159+1024+0
  MONITOR_WIDTH=$(sed 's|/.*||' <<<"$line")
  MONITOR_HEIGHT=$(sed 's|^[^x]*x||; s|/.*||' <<<"$line")
  MONITOR_X=$(cut -d+ -f2 <<<"$line")
  MONITOR_Y=$(cut -d+ -f3 <<<"$line")
}

# Windows $@ are unmanaged from their first map on: the game knows sway's refusal before it
# shows them, so sway never centres them.
expect_unmanaged() {
  local window
  for window in "$@"; do
    prints 'Override Redirect State: yes' xwininfo -id "$window" ||
      fail "$(xprop -id "$window" WM_NAME) was mapped for sway to centre"
  done
}

# The largest y of the ball in the replay's trace $1, in the model's pixels, after the
# physics ticks: a move tick may take it below the floor, but the physics tick of the same
# round puts it back before X sees it.
lowest_in_trace() {
  awk 'match($0, /"h":"clock\.Timer3".*"y":-?[0-9]+/) {
         y = substr($0, RSTART, RLENGTH); sub(/.*"y":/, "", y)
         if (!seen || y + 0 > lowest) lowest = y + 0; seen = 1
       }
       END { if (seen) print lowest }' "$1"
}

# A picture of window $1 alone: XWayland has no picture of its root window.
window_shot() { import -silent -window "$1" "$2" 2>/dev/null || fail "cannot take a picture of window $1"; }

# A headless sway session of one output of size $1 with XWayland, and sway's bar if $2 is
# given (top or bottom); DISPLAY, WAYLAND_DISPLAY (a path) and SWAYSOCK point at it. sway
# refuses to run as root: as root, it runs as a plain user made for the test and removed
# after it, and lets root's clients onto its X display.
# weston on its X11 backend in a private virtual X server of size $1, with its panel and its
# XWayland, which DISPLAY then names; SCREEN_DISPLAY names the server that shows weston's
# output. (Its headless backend crashes XWayland at the first
# pointer move that xdotool makes.)
own_weston_session() {
  local size=$1 log deadline=$((SECONDS + 20))
  own_xvfb "$size"
  # What the player sees is weston's output, a window on that server.
  export SCREEN_DISPLAY=$DISPLAY
  private_settings
  # As it comes but for a plain background, against which the pictures are checked.
  printf '[shell]\nbackground-color=0xff305070\n' >"$XDG_CONFIG_HOME/weston.ini"
  log=$XDG_CONFIG_HOME/weston.log
  weston --backend=x11-backend.so --xwayland --width="${size%x*}" --height="${size#*x}" \
    --socket="orvanta-weston-$$" --idle-time=0 >"$log" 2>&1 &
  cleanup_pids=("$!" "${cleanup_pids[@]}")
  until grep -q 'xserver listening on display' "$log" || [ $SECONDS -gt $deadline ]; do sleep 0.1; done
  DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log")
  [ -n "$DISPLAY" ] || fail "weston started no XWayland: $(tail -n 5 "$log")"
  export DISPLAY WAYLAND_DISPLAY="orvanta-weston-$$"
  until xdpyinfo >/dev/null 2>&1 || [ $SECONDS -gt $deadline ]; do sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "weston's XWayland on $DISPLAY does not answer"
  wait_window_manager "$log"
}

own_sway_session() {
  local size=$1 bar=${2:-} home log user= deadline
  home=$(mktemp -d)
  cleanup_dirs+=("$home")
  if [ "$(id -u)" = 0 ]; then
    user=orvanta-sway-$$
    # useradd refuses while another holds /etc/passwd: tests side by side take turns.
    flock /tmp/orvanta-test-users.lock useradd --system --no-create-home --home-dir "$home" \
      --user-group --shell /usr/sbin/nologin "$user" || fail "cannot add the user $user"
    cleanup_users+=("$user")
    chown "$user:" "$home"
  fi
  chmod 700 "$home"
  {
    echo "output HEADLESS-1 resolution $size"
    echo "xwayland enable"
    [ -z "$bar" ] || printf 'bar {\n  position %s\n  font monospace 10\n}\n' "$bar"
  } >"$home/config"
  log=$home/sway.log
  local run=(env -i HOME="$home" XDG_RUNTIME_DIR="$home" PATH=/usr/bin:/bin
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$home/config")
  if [ -n "$user" ]; then
    setpriv --reuid="$user" --regid="$user" --clear-groups "${run[@]}" >"$log" 2>&1 &
  else
    "${run[@]}" >"$log" 2>&1 &
  fi
  cleanup_pids=("$!" "${cleanup_pids[@]}")
  deadline=$((SECONDS + 20))
  export SWAYSOCK=
  until [ -S "$SWAYSOCK" ] || [ $SECONDS -gt $deadline ]; do
    sleep 0.1
    SWAYSOCK=$(ls "$home"/sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
  done
  [ -S "$SWAYSOCK" ] || fail "sway did not start: $(tail -n 5 "$log")"
  WAYLAND_DISPLAY=$(ls "$home"/wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' | head -n 1 || true)
  [ -S "$WAYLAND_DISPLAY" ] || fail "sway made no Wayland socket"
  export WAYLAND_DISPLAY
  # sway tells its X display only to the programs it starts.
  swaymsg exec "echo \"\$DISPLAY\" >$home/display.new && mv $home/display.new $home/display" \
    >/dev/null || fail "sway refuses to start a program"
  until [ -s "$home/display" ] || [ $SECONDS -gt $deadline ]; do sleep 0.1; done
  [ -s "$home/display" ] || fail "sway named no X display: $(tail -n 5 "$log")"
  read -r DISPLAY <"$home/display"
  export DISPLAY
  unset XAUTHORITY
  if [ -n "$user" ]; then
    swaymsg exec "xhost +si:localuser:root >$home/xhost.log 2>&1" >/dev/null
  fi
  export QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1}
  # The test's own programs keep a runtime folder of their own.
  export XDG_RUNTIME_DIR
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  cleanup_dirs+=("$XDG_RUNTIME_DIR")
  until xdpyinfo >/dev/null 2>&1 || [ $SECONDS -gt $deadline ]; do sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "XWayland on $DISPLAY does not answer: $(cat "$home/xhost.log" 2>/dev/null)"
  wait_window_manager "$log"
}

# The colour of the pixel at $2,$3 of the picture $1.
colour_at() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }

# A picture ($2) taken by the command after $3 while the ball ($1) moved at most $3
# pixels either way (it may still roll a little on the floor); sets X, Y, WIDTH and HEIGHT
# to where the ball stood.
picture_of_the_ball() {
  local ball=$1 picture=$2 tolerance=$3 before
  shift 3
  for attempt in 1 2 3 4 5; do
    geometry "$ball"
    before="$X $Y"
    "$@" "$picture" || fail "no picture taken"
    geometry "$ball"
    local moved_x=$((X - ${before% *})) moved_y=$((Y - ${before#* }))
    [ "${moved_x#-}" -gt "$tolerance" ] || [ "${moved_y#-}" -gt "$tolerance" ] || return 0
  done
  fail "the ball never stood still for a picture"
}

# What the player sees of the ball ($1): a picture ($2), taken by the command after $3,
# shows the ball where X has it, and its cut-away corners show the ground, whose colour
# is read at $3 ("x y"), where no window of the game stands. A compositor that draws no
# shapes shows black corners, and one that no longer follows an unmanaged window shows
# the ball where it was. The points checked lie a few pixels into the corners and the
# ball, which may roll a little while the picture is taken.
expect_ball_seen() {
  local ball=$1 picture=$2 ground_at=$3 ground seen inset=3
  shift 3
  picture_of_the_ball "$ball" "$picture" $inset "$@"
  ground=$(colour_at "$picture" $ground_at)
  seen=$(colour_at "$picture" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))
  [ "$seen" != "$ground" ] || fail "no ball is seen where X has it, at $X,$Y"
  for corner in "$((X + inset)) $((Y + inset))" "$((X + WIDTH - 1 - inset)) $((Y + inset))" \
    "$((X + inset)) $((Y + HEIGHT - 1 - inset))" \
    "$((X + WIDTH - 1 - inset)) $((Y + HEIGHT - 1 - inset))"; do
    seen=$(colour_at "$picture" $corner)
    [ "$seen" = "$ground" ] || fail "the ball's corner at $corner shows $seen, not the ground's $ground"
  done
}

# Nothing was drawn round the ball at rest (a compositor's shadow, a frame) in the picture
# $2, when the ball stood at $1 ("x y width height"): beside and above its window, from a
# few pixels out to 16, the picture is as the ground picture $3 shows the screen after the
# game (a desktop's own background, gradients included, to within a level or so of
# dithering; one taken before the game may show the desktop before it drew its background).
# Below, a panel may have changed meanwhile.
expect_nothing_round_the_ball() {
  local margin=16 gap=4 width height part differing x y ball_width ball_height
  read -r x y ball_width ball_height <<<"$1"
  width=$((ball_width + 2 * margin)) height=$((ball_height + margin))
  for part in "$2" "$3"; do
    convert "$part" -crop "${width}x$height+$((x - margin))+$((y - margin))" +repage \
      -fill black -draw "rectangle $((margin - gap)),$((margin - gap)) $((width - margin + gap - 1)),$height" \
      "$part.round.png"
  done
  differing=$(compare -metric AE -fuzz 2% "$2.round.png" "$3.round.png" null: 2>&1) ||
    fail "round the ball at $x,$y, $differing pixels differ from the ground: something is drawn there"
}
