#!/usr/bin/env bash
# Measures the Windows game under Wine on a private Xvfb, in a Wine prefix of its own,
# against bench/win32_mover.exe (a bare Win32 program moving one 64 x 64 pop-up 100 times a
# second, woken the way the game's timers are) in the same run. The game is the program
# players get: orvanta.exe as the installer and the zip ship it (stripped), its fonts beside.
# - CPU in five alternating phases, the game then the floor, each alone on the X server and
#   on the prefix's wineserver, so that what each costs those two is its own: the program's
#   process, the wineserver, Wine's other processes of the prefix (its services and desktop
#   process) and the X server, from /proc/<pid>/task/*/schedstat, over the same stretch
#   of each; medians of the phases and of their ratios. Every game phase replays the same
#   headless recording (orvanta-sim --script tests/windows/knocks.script --record), so
#   that the five play the same game, ball knocks and all, and none of them waits on
#   xdotool.
# - Tick p99 of the 10 ms timers from the game's own ORVANTA_TICK_STATS=1 report in each
#   game phase; the mover's from its own, the same way.
# - Start-up, cold page cache if allowed, from exec to the first window mapped and to its
#   first frame drawn (bench/x_watch), the mover and the game in turn, five times each, in
#   a prefix whose wineserver and services are up (as Windows' are).
# - Sizes: orvanta.exe as built (with debug information) and as shipped, what the
#   installer and the zip install, the installer, the zip.
# Prints Markdown tables.
# usage: bench/windows_game.sh [--load] [Linux build folder] [Windows build folder]
#   (from the repository root; build and build-windows if not given)
#   --load  keeps both cores busy with two other processes for the whole run
set -euo pipefail
load=no
if [ "${1:-}" = --load ]; then
  load=yes
  shift
fi
build=$(realpath "${1:-build}")
windows=$(realpath "${2:-build-windows}")
source "$(dirname "$0")/../scripts/lib.sh"
install_missing xvfb xdotool x11-utils libx11-dev libxi-dev libxdamage-dev wine64 wine
source "$(dirname "$0")/../tests/e2e/x11.sh"
source "$(dirname "$0")/figures.sh"
for program in bench/x_watch tools/orvanta_sim/orvanta-sim; do
  [ -x "$build/$program" ] || fail "build $program in $build first (scripts/test builds it)"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
installer=$windows/dist/orvanta-$version-windows-x64-setup.exe
zip=$windows/dist/orvanta-$version-windows-x64.zip
game=$windows/dist/stage/Orvanta/orvanta.exe
mover=$windows/bench/win32_mover.exe
for file in "$windows/app/orvanta.exe" "$game" "$mover" "$installer" "$zip"; do
  [ -f "$file" ] || fail "no $file: run scripts/build-windows first"
done
knocks=$(realpath "$(dirname "$0")/../tests/windows/knocks.script")
artefacts=$(mktemp -d)

fresh_wine_prefix
trap 'end_wine_prefix; rm -rf "$artefacts"; cleanup' EXIT
own_xvfb 1024x768
wineboot -i >/dev/null 2>&1
# Wine's first start leaves programs of its own running for a while; then a server that
# stays, with the services it starts, as Windows has them before any program starts.
timeout 120 wineserver -w || fail "Wine's start-up programs still ran after 120 s"
wineserver -p
# Wine hands windows with a caption (the boxes, the entry screen) to the window manager,
# and each time it shows or hides one it waits up to 2 s for the manager to say so: with
# none on Xvfb the program stands still for 2 s at each (a replay fell 6 s behind by the
# first tick). Unmanaged, Wine maps and unmaps them itself, as Windows does.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null

# CPU time of all the threads of the given processes, in ns (the scheduler's own count,
# finer than the clock ticks of /proc/<pid>/stat). Past 2^31 mawk prints a number in
# e-notation and clamps %d: whole numbers that large are printed with %.0f.
cpu_ns() {
  local pid
  for pid in "$@"; do cat /proc/"$pid"/task/*/schedstat 2>/dev/null || true; done |
    awk '{s += $1} END {printf "%.0f\n", s}'
}
# Wine's processes of this prefix: Wine's own programs whose environment names it (this
# script's other children have it too).
wine_processes() {
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == /usr/lib/wine/* ]] &&
      grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null; then
      echo "$pid"
    fi
  done
}
wineserver_pid=$(for pid in $(wine_processes); do
  if [[ $(readlink "/proc/$pid/exe") == */wineserver* ]]; then echo "$pid"; fi
done | head -n 1)
[ -n "$wineserver_pid" ] || fail "cannot find this prefix's wineserver"

[ "$load" = no ] || keep_both_cores_busy
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)

# Ends a Wine program started here: it is given 2 s to go on SIGTERM.
end_program() {
  kill -TERM "$1" 2>/dev/null || true
  for _ in $(seq 1 40); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

watch_ball "$build/bench/x_watch"
frames=yes
grep -q 'no frames' "$artefacts/watch.txt" && frames=no && echo "x_watch cannot see drawing: no first frames" >&2
# The first start of a GUI program brings up Wine's desktop process: once, before anything
# is measured, so that every start measured finds it there.
wine "$mover" --seconds 1 2>/dev/null
wine_others=$(wine_processes | grep -vx "$wineserver_pid" | tr '\n' ' ')

# Start-up from exec to the first window mapped, and to its first frame drawn, with a cold
# page cache if allowed: the bare window and the game in turn, five times, so that both
# see the same machine.
cache=warm
drop_caches() { sync && echo 3 >/proc/sys/vm/drop_caches 2>/dev/null; }
drop_caches && cache=cold
stamp_after() { # kind, ns, window name: the first such stamp of that window after ns
  awk -v kind="$1" -v a="$2" -v name="$3" \
    '$1 == kind && $2 >= a && substr($0, index($0, $3)) == name {print $2; exit}' "$artefacts/watch.txt"
}
startup_ms() { # name of the window mapped first, program and its arguments; prints "map frame" in ms
  local name=$1 exec_ns map_ns frame_ns="" pid
  shift
  drop_caches || true
  exec_ns=$(now_ns)
  wine "$@" 2>/dev/null &
  pid=$!
  wait_window "$name" 20 >/dev/null
  for _ in $(seq 1 250); do
    frame_ns=$(stamp_after frame "$exec_ns" "$name")
    [ -n "$frame_ns" ] || [ "$frames" = no ] && break
    sleep 0.02
  done
  end_program "$pid"
  map_ns=$(stamp_after map "$exec_ns" "$name")
  echo "$(((map_ns - exec_ns) / 1000000)) $([ -n "$frame_ns" ] && echo $(((frame_ns - exec_ns) / 1000000)) || echo –)"
}
for _ in 1 2 3 4 5; do
  startup_ms "Win32 mover" "$mover" >>"$artefacts/bare_startup.txt"
  startup_ms "Form Loading" "$game" >>"$artefacts/game_startup.txt"
done
bare_ms=$(cut -d' ' -f1 "$artefacts/bare_startup.txt" | median)
game_ms=$(cut -d' ' -f1 "$artefacts/game_startup.txt" | median)
bare_frame_ms=$(cut -d' ' -f2 "$artefacts/bare_startup.txt" | median)
game_frame_ms=$(cut -d' ' -f2 "$artefacts/game_startup.txt" | median)

# The game every game phase replays: 20 s of it (15.5 s of play), the ball knocked three times.
"$build/tools/orvanta_sim/orvanta-sim" --script "$knocks" --until 20000 \
  --record "$artefacts/game.replay" >/dev/null || fail "orvanta-sim cannot record the game"
replay=$(winepath -w "$artefacts/game.replay")

# One phase: the program started (the command after the first four arguments, its stderr
# to $4), the window named $2 waited for, a second more, then its CPU and that of the
# others over $measured_s, appended to $1 as "program wineserver others X wall start end"
# in ns; the program is then waited for (up to $3 seconds) to end of itself.
measured_s=10
phase() {
  local notes=$1 name=$2 seconds=$3 stderr=$4 pid start_ns end_ns
  local -a before after
  shift 4
  # Not left to the cleanup, which might find its pid reused: the prefix's end ends it.
  "$@" 2>"$stderr" &
  pid=$!
  wait_window "$name" 30 >/dev/null
  sleep 1
  start_ns=$(now_ns)
  # shellcheck disable=SC2086 # the others are a list of pids
  before=("$(cpu_ns "$pid")" "$(cpu_ns "$wineserver_pid")" "$(cpu_ns $wine_others)" "$(cpu_ns "$xvfb_pid")")
  sleep "$measured_s"
  # shellcheck disable=SC2086
  after=("$(cpu_ns "$pid")" "$(cpu_ns "$wineserver_pid")" "$(cpu_ns $wine_others)" "$(cpu_ns "$xvfb_pid")")
  end_ns=$(now_ns)
  echo "$((after[0] - before[0])) $((after[1] - before[1])) $((after[2] - before[2])) $((after[3] - before[3])) $((end_ns - start_ns)) $start_ns $end_ns" >>"$notes"
  local deadline=$((SECONDS + seconds))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -le $deadline ]; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$name's program still ran ${seconds}s after its phase"
  wait "$pid" || fail "$name's program ended with status $?"
}
for round in 1 2 3 4 5; do
  phase "$artefacts/game_phases.txt" Clock 40 "$artefacts/game_stats_$round.txt" \
    env ORVANTA_TICK_STATS=1 wine "$game" --replay "$replay"
  phase "$artefacts/floor_phases.txt" "Win32 mover" 10 "$artefacts/floor_stats_$round.txt" \
    wine "$mover" --seconds $((measured_s + 4))
done

# A phase's CPU in % of one core: field $1 of its line, or the sum of the first four.
percent() { awk -v f="$1" '{c = f ? $f : $1 + $2 + $3 + $4; printf "%.3f\n", 100 * c / $5}' "$2"; }
phase_median() { percent "$1" "$2" | median | awk '{printf "%.2f", $1}'; }
ratios() { paste <(percent "$1" "$artefacts/game_phases.txt") <(percent "$1" "$artefacts/floor_phases.txt") |
  awk '{printf "%.3f\n", $2 ? $1 / $2 : 0}'; }
ratio_cell() {
  [ "$(phase_median "$1" "$artefacts/floor_phases.txt")" != 0.00 ] || { echo –; return; }
  printf '%s× (%s×)' "$(ratios "$1" | median | awk '{printf "%.2f", $1}')" \
    "$(ratios "$1" | sort -n | awk 'NR == 1 {low = $1} {high = $1} END {printf "%.2f–%.2f", low, high}')"
}
cpu_row() { # field (0: all four), what
  echo "| CPU, % of one core: $2 | $(phase_median "$1" "$artefacts/game_phases.txt") | $(phase_median "$1" "$artefacts/floor_phases.txt") | $(ratio_cell "$1") |"
}

# Tick statistics: the worst p99 (and the lowest fidelity) of the 10 ms timers that ran
# through the phase, per phase.
tick_figure() { # field, worst (max or min), stats files
  local field=$1 worst=$2
  shift 2
  awk -v field="$field" -v worst="$worst" '
    FNR == 1 && NR > 1 { print w; w = "" }
    $2 == "timer" && / interval_ms=10 / {
      for (i = 4; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
      sub(/%/, "", v[field])
      if (v["ticks"] > 100 && (w == "" || (worst == "max" ? v[field] > w : v[field] < w))) w = v[field]
    }
    END { print w }' "$@"
}
game_p99s=$(tick_figure p99_ms max "$artefacts"/game_stats_*.txt)
floor_p99s=$(tick_figure p99_ms max "$artefacts"/floor_stats_*.txt)
game_fidelities=$(tick_figure fidelity min "$artefacts"/game_stats_*.txt)
floor_fidelities=$(tick_figure fidelity min "$artefacts"/floor_stats_*.txt)
of_phases() { printf '%s (%s)' "$(median <<<"$1")" "$(sort -n <<<"$1" | awk 'NR == 1 {l = $1} {h = $1} END {printf "%s–%s", l, h}')"; }
# How often X saw the ball move in the measured stretches.
x_moves_per_s=$(awk 'NR == FNR {a[NR] = $6; b[NR] = $7; n = NR; next}
  $1 == "move" { for (i = 1; i <= n; i++) if ($2 >= a[i] && $2 <= b[i]) { m++; break } }
  END { for (i = 1; i <= n; i++) s += (b[i] - a[i]) / 1e9; printf "%.1f", s ? m / s : 0 }' \
  "$artefacts/game_phases.txt" "$artefacts/watch.txt")

size_mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN {printf "%.2f MB", b / 1e6}'; }

echo "Both cores loaded by two other processes: $load. Load average at the start: $load_at_start; at the end: $(cut -d' ' -f1-3 /proc/loadavg). Wine $(wine --version)."
echo
echo "| Figure | orvanta.exe | floor | ratio |"
echo "|---|---|---|---|"
cpu_row 0 "the program, the wineserver, Wine's other processes and the X server, medians of 5 alternating phases of ${measured_s} s (floor: bench/win32_mover.exe, 100 moves/s); the ratio is the median phase's, lowest–highest after it"
cpu_row 1 "the program's own process"
cpu_row 2 "the prefix's wineserver"
cpu_row 3 "Wine's other processes of the prefix ($(wc -w <<<"$wine_others"))"
cpu_row 4 "the X server"
echo "| Start-up to the first window mapped, median of 5, ${cache} cache (floor: the mover's window) | ${game_ms} ms | ${bare_ms} ms | $(ratio "$game_ms" "$bare_ms")× |"
echo "| Start-up to the first window's first frame drawn, the same starts | ${game_frame_ms} ms | ${bare_frame_ms} ms | $(ratio "$game_frame_ms" "$bare_frame_ms")× |"
echo "| Worst p99 interval of the 10 ms timers, median of the 5 phases (lowest–highest) | $(of_phases "$game_p99s") ms | $(of_phases "$floor_p99s") ms | |"
echo "| Lowest tick fidelity of the 10 ms timers, median of the 5 phases (lowest–highest); the game's is the replay's pace: a replay plays every tick recorded, those due together at once | $(of_phases "$game_fidelities") % | $(of_phases "$floor_fidelities") % | |"
echo "| Ball positions seen by X per second, in the measured stretches | ${x_moves_per_s} | | |"
echo
# A bare > in a print list is a redirection to POSIX awk: the comparison is bracketed.
runs() { awk '{printf "%s%s/%s", (NR > 1) ? ", " : "", $1, $2}' "$1"; }
echo "Start-up runs, map/frame (ms): bare $(runs "$artefacts/bare_startup.txt"); game $(runs "$artefacts/game_startup.txt")."
echo "CPU phases, % of one core, game/floor, all four (ratio): $(paste <(percent 0 "$artefacts/game_phases.txt") <(percent 0 "$artefacts/floor_phases.txt") <(ratios 0) |
  awk '{printf "%s%.2f/%.2f (%.2f×)", (NR > 1) ? ", " : "", $1, $2, $3}')."
echo
echo "| File | Size |"
echo "|---|---|"
echo "| orvanta.exe as built (static, with debug information) | $(size_mb "$windows/app/orvanta.exe") |"
echo "| orvanta.exe as shipped (stripped) | $(size_mb "$game") |"
echo "| What either installs: the program, its fonts, licences and README | $(du -sb "$(dirname "$game")" | awk '{printf "%.2f MB", $1 / 1e6}') |"
echo "| The installer, $(basename "$installer") | $(size_mb "$installer") |"
echo "| The portable zip, $(basename "$zip") | $(size_mb "$zip") |"
echo "| The floor, win32_mover.exe (static, with debug information) | $(size_mb "$mover") |"
echo
echo "| Timer (game phase 3) | Interval | Ticks | Nominal | Fidelity | p99 interval | Longest interval |"
echo "|---|---|---|---|---|---|---|"
awk '$2 == "timer" {
  for (i = 4; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
  printf "| %s | %s ms | %s | %s | %s | %s ms | %s ms |\n", $3, v["interval_ms"], v["ticks"], v["nominal"], v["fidelity"], v["p99_ms"], v["max_ms"]
}' "$artefacts/game_stats_3.txt" "$artefacts/floor_stats_3.txt"
