#!/usr/bin/env bash
# The Windows game as a player gets it, under Wine on a private Xvfb, in a fresh prefix:
# the installer installs it silently; the installed orvanta.exe is played whole with
# xdotool (loading screen, entry screen, the play windows where the model has them, the
# ball cut to its shape and knocked by the pointer, Escape's question answered No, the game
# run out, the end screen, Exit, Yes, status 0); the game it kept replays headless on
# Linux to what the program filed, with every place X saw the ball on the replay's path; a
# recording made headless replays in the installed program's real windows tick for tick;
# --games lists the game played; the silent uninstaller takes the program and leaves the
# kept games. Screenshots land in the artefacts folder.
# usage: installed_game.sh <installer.exe> <orvanta-sim (Linux)> <x_watch> <artefacts folder>
set -euo pipefail
source "$(dirname "$0")/../e2e/x11.sh"
arguments installer sim x_watch artefacts -- "$@"
installer=$(realpath "$installer")
sim=$(realpath "$sim")
x_watch=$(realpath "$x_watch")
artefacts=$(realpath "$artefacts")
script_folder=$(realpath "$(dirname "$0")")

fresh_wine_prefix
trap 'end_wine_prefix; cleanup' EXIT
focus_by_hand=true
# Windows holds no window on the screen: the ball's window goes where the ball goes, a few
# pixels below the floor at a bounce.
ball_past_edges=true

own_xvfb 1024x768
wineboot -i >/dev/null 2>&1
# Wine's first start leaves programs of its own running for a while. Then a server that
# stays to the end: one that quits 3 s after its last program resets a client that connects
# as it goes (a winepath between two games got "recvmsg: Connection reset by peer").
timeout 120 wineserver -w || fail "Wine's start-up programs still ran after 120 s"
wineserver -p
# Waits up to $2 seconds until x_watch has seen the first drawing into the window named $1.
wait_drawn() {
  local deadline=$((SECONDS + $2))
  until grep -q "^frame [0-9]* $1\$" "$artefacts/watch.txt"; do
    [ $SECONDS -le $deadline ] || fail "nothing drawn into '$1' after $2 s"
    sleep 0.05
  done
}
unix_folder() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
local_app_data=$(unix_folder LOCALAPPDATA)
program="$local_app_data/Programs/Orvanta/orvanta.exe"
kept="$local_app_data/Orvanta"

echo "The installer installs silently"
# NSIS installs in the installer's own process: the command returns when it is done.
wine "$installer" /S || fail "the silent install ended with status $?"
[ -f "$program" ] || fail "no $program after the install"

echo "The installed program, played whole"
loading_then_entry() {
  loading=$(wait_window "Form Loading" 20) # Wine's own start comes first
  expect_geometry "$loading" 347 275 330 218 "the loading screen"
  screenshot "$artefacts/1-loading.png"
  local entry
  entry=$(wait_window "Orvanta Basketball" 8)
  wait_gone "Form Loading"
  screenshot "$artefacts/2-entry.png"
  # The name box as a Windows player tries it: full, Home, two more characters (refused),
  # then Ctrl+A and Delete; the replay has each text the box held.
  settled_geometry "$entry"
  xdotool mousemove $((X + 40)) $((Y + 40))
  xdotool windowfocus --sync "$entry"
  xdotool key --clearmodifiers alt+p
  xdotool type --delay 20 ABCDEFGHIJ
  xdotool key --clearmodifiers Home z z ctrl+a Delete
}
watch_ball "$x_watch"
# Played without --record: a recorded game is not kept, and this one must be; the program
# records a kept game into the kept games' folder as it goes.
start_playing --stderr "$artefacts/game.err" --on-the-way loading_then_entry wine "$program"

echo "  hoop and board where they belong; the ball cut to its shape"
expect_play_layout
prints "Window shape extents" xwininfo -shape -id "$ball" || fail "X reports no shape for the ball"
sleep 3 # let the ball settle near the floor
screenshot "$artefacts/3-game.png"

echo "  the pointer over a cut-away corner misses the ball; over the ball it knocks it"
expect_knock_by_pointer

echo "  Escape on the ball asks whether to exit; No plays on"
xdotool windowfocus --sync "$ball" # the pointer stays away: over the ball it knocks it
xdotool key Escape
answer_box "Exit" Return # No, the default

echo "  after a minute the game-over message, then the end screen; Exit, Yes: status 0"
wait_window "Whats the score?" 70 >/dev/null
[ $((SECONDS - game_started)) -ge 59 ] || fail "the game ended after only $((SECONDS - game_started))s"
for name in Clock "Score Board" "Orvanta Basketball"; do
  if xdotool search --onlyvisible --name "$(exactly "$name")" >/dev/null 2>&1; then
    for w in $(xdotool search --onlyvisible --name "$(exactly "$name")"); do xwininfo -shape -id $w; done
    fail "'$name' is still visible at game over"
  fi
done
screenshot "$artefacts/4-game-over.png"
answer_box "Whats the score?" Return
end=$(wait_window "The End" 5)
expect_geometry "$end" 255 209 424 216 "the end screen"
# Under Wine the ball's X window is mapped again some 15 ms after the end screen's, and the
# end screen's first drawing comes about 2 s after its map: with no window manager on the
# X server, Wine holds the program up to 2 s each time it shows or hides a window with a
# caption, waiting for a manager to take it (Windows has no such wait). The end screen's
# timer hides the ball at its first tick. So the ball must be gone once the end screen is
# drawn.
wait_drawn "The End" 10
wait_gone Clock 2
screenshot "$artefacts/5-end.png"
xdotool mousemove $((255 + 200)) $((209 + 180)) click 1
answer_box "Exit" y
expect_exit 5 0

echo "--games lists the game just played"
# A program of the Windows subsystem has no console; on Windows, a pipe or a file that its
# starter hands it as standard output gets what it prints. Wine hands it the Unix
# process's own descriptors, so the pipe here works the same way. Lines end in CR LF, as
# the C runtime writes text on Windows.
wine "$program" --games --json | tr -d '\r' >"$artefacts/games.json" ||
  fail "--games --json ended with status $?"
[ "$(grep -c '"rank"' "$artefacts/games.json")" = 1 ] ||
  fail "--games lists other than one game: $(cat "$artefacts/games.json")"
field() { sed -E "s/.*\"$1\": (\"[^\"]*\"|[^,}]*).*/\\1/" <<<"$(grep '"rank"' "$artefacts/games.json")"; }
[ "$(field player)" = '"Ann"' ] && [ "$(field state)" = '"finished"' ] ||
  fail "--games lists $(cat "$artefacts/games.json")"
kept_replay=$(winepath -u "$(field replay | tr -d '"' | sed 's/\\\\/\\/g')")
[ -f "$kept_replay" ] || fail "the listed replay $kept_replay is not there"

echo "The name box's texts, as the kept game has them: the full box took no z"
typed=$(zcat "$kept_replay" | sed -n 's/^[0-9]* type frmSplash1 text1 =//p' | tr '\n' ' ')
[ "$typed" = "A AB ABC ABCD ABCDE ABCDEF ABCDEFG ABCDEFGH ABCDEFGHI ABCDEFGHIJ  A An Ann " ] ||
  fail "the name box held, in turn: $typed"

echo "The kept game replays headless to what the program filed, and X saw the replay's path"
summary=$(replay_summary "$sim" "$kept_replay" "$artefacts/replay-trace.txt")
expect_summary "$summary" name '"Ann"'
expect_summary "$summary" seconds "\"$(field seconds)\""
expect_summary "$summary" baskets "$(field baskets)"
expect_summary "$summary" ended '"exit"'
moves=$(expect_ball_path "$artefacts/watch.txt" "$artefacts/replay-trace.txt")
echo "  $moves places of the ball seen by X are the replay's"

echo "A headless recording, replayed in the installed program's windows, tick for tick"
"$sim" --script "$script_folder/knocks.script" --until 16000 \
  --record "$artefacts/headless.replay" >/dev/null || fail "orvanta-sim cannot record the game"
"$sim" --replay "$artefacts/headless.replay" --trace >"$artefacts/headless-trace.txt" ||
  fail "orvanta-sim cannot replay its own recording"
watch_ball "$x_watch" "$artefacts/headless-watch.txt"
headless_replay=$(winepath -w "$artefacts/headless.replay") || fail "winepath ended with status $?"
start_game wine "$program" --replay "$headless_replay"
expect_exit 40 0
moves=$(expect_ball_path "$artefacts/headless-watch.txt" "$artefacts/headless-trace.txt")
echo "  $moves places of the ball seen by X are the headless game's"

echo "The silent uninstaller takes the program and leaves the kept games"
wine "$(dirname "$program")/uninstall.exe" /S || fail "the uninstaller ended with status $?"
# The uninstaller copies itself to %TEMP% and runs from there, so that it can delete
# itself: the program started returns at once; the folder goes when its files have gone.
deadline=$((SECONDS + 120))
while [ -e "$(dirname "$program")" ] && [ $SECONDS -le $deadline ]; do sleep 0.2; done
[ ! -e "$(dirname "$program")" ] || fail "the uninstall left $(find "$(dirname "$program")" | head -5)"
[ -f "$kept/games" ] && [ -f "$kept_replay" ] || fail "the uninstall took the kept games away"
echo "PASS"
