# Shared by scripts/run and scripts/test: what the game needs from Debian, and how to get it.

# Building the game (stb_image: the one PNG decoder of every platform, header-only).
build_packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins libgl-dev libx11-dev libxcb1-dev
  zlib1g-dev libstb-dev)
# The free fonts that stand in for the ones the windows name.
font_packages=(fonts-roboto-slab fonts-bebas-neue fonts-texgyre fonts-leckerli-one
  fonts-liberation2 fonts-dejavu-core)
# Testing: a virtual X server and the tools that drive and inspect it; valgrind; the
# source of the comma locale that a test generates for itself; real desktops: GNOME's,
# Xfce's and KDE's window managers (KWin with its usual window frames), i3, awesome (a
# manager that frames every window and publishes no work area), Cinnamon's muffin and
# MATE's marco (with the settings schemas they will not start without), mate-panel,
# openbox with lxqt-panel, fluxbox, icewm, compiz; weston on its X11 backend; headless Wayland sessions
# with XWayland (and gdbus, to lay out mutter's monitors; sway, with grim for its
# pictures, run as a user made for the test); the X input and damage
# extensions, for the benchmark's touch and first frame stamps; the shape extension's, for
# following what of a window shows; mawk, Debian's own awk, that the scripts run on.
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick
  valgrind locales x11-xserver-utils dbus mutter xwayland xfwm4 kwin-x11 kwin-wayland
  kwin-style-breeze i3-wm awesome sway grim jq passwd util-linux libglib2.0-bin libxi-dev
  libxdamage-dev libxext-dev mawk muffin cinnamon-settings-daemon marco mate-settings-daemon-common
  mate-panel openbox lxqt-panel fluxbox icewm compiz weston)
# The Windows build (scripts/build-windows): the mingw-w64 cross compiler, zlib for it and
# GoogleTest's sources; NSIS makes the installer; Wine runs what it builds; dpkg-query
# finds the font files that ship beside the program (font_packages); osslsigncode signs
# them, and openssl makes the throwaway certificate that the tests sign with; Droid Sans
# Fallback is the Chinese and Japanese face the tests put among a Wine prefix's fonts.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest
  libstb-dev nsis wine64 wine dpkg osslsigncode openssl fonts-droid-fallback)
# Fuzzing: clang with libFuzzer (scripts/test --fuzz, and CI).
fuzz_packages=(clang libclang-rt-14-dev)
# Making and checking the Debian package.
package_packages=(dpkg-dev lintian desktop-file-utils appstream groff-base binutils)

# Every program that scripts/test and the tests call, as program:package. scripts/test
# installs these packages with the lists above and checks each program before any test
# runs, so that a missing one is named at once rather than failing deep inside a test.
# A script or a test that starts to call a program adds it here.
test_programs=(cmake:cmake ctest:cmake cpack:cmake ninja:ninja-build g++:g++
  Xvfb:xvfb xdpyinfo:x11-utils xwininfo:x11-utils xprop:x11-utils xdotool:xdotool
  import:imagemagick identify:imagemagick convert:imagemagick compare:imagemagick valgrind:valgrind localedef:libc-bin
  dpkg-deb:dpkg lintian:lintian desktop-file-validate:desktop-file-utils
  appstreamcli:appstream groff:groff-base zcat:gzip readelf:binutils
  stream:imagemagick xrandr:x11-xserver-utils dbus-run-session:dbus gdbus:libglib2.0-bin
  mutter:mutter Xwayland:xwayland xfwm4:xfwm4 kwin_x11:kwin-x11 kwin_wayland:kwin-wayland
  i3:i3-wm awesome:awesome muffin:muffin marco:marco mate-panel:mate-panel openbox:openbox
  lxqt-panel:lxqt-panel fluxbox:fluxbox icewm:icewm compiz:compiz-core xmessage:x11-utils pgrep:procps mawk:mawk sway:sway swaymsg:sway grim:grim jq:jq weston:weston
  xhost:x11-xserver-utils useradd:passwd userdel:passwd setpriv:util-linux flock:util-linux
  x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix makensis:nsis wine:wine wineboot:wine
  wineserver:wine winepath:wine dpkg-query:dpkg mktemp:coreutils timeout:coreutils
  script:bsdutils osslsigncode:osslsigncode openssl:openssl)
fuzz_programs=(clang++:clang)

# The packages that bring the given program:package entries.
packages_of() {
  local entry
  for entry in "$@"; do echo "${entry#*:}"; done | sort -u
}

# Fails with one line naming the first missing program and its package.
require_programs() {
  local entry
  for entry in "$@"; do
    command -v "${entry%%:*}" >/dev/null 2>&1 && continue
    echo "Missing program: ${entry%%:*} (Debian package ${entry#*:})" >&2
    return 1
  done
}

# Installs the packages that are missing, and nothing when all are there.
install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Configures (once) and builds the given targets in build/.
build() {
  local build_type=${BUILD_TYPE:-RelWithDebInfo}
  if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${CMAKE_ARGS[@]}" >/dev/null
  fi
  cmake --build build "$@"
}

# Ends the script with one line naming what failed. A test that keeps its files in
# $artefacts leaves a picture of its screen there.
fail() {
  echo "FAIL: $*" >&2
  if [ -n "${artefacts:-}" ] && [ -n "${DISPLAY:-}" ] && command -v import >/dev/null; then
    import -silent -window root "$artefacts/failure.png" 2>/dev/null
  fi
  exit 1
}

# Starts a private X server of the given size (WxH) on a display of its own, points
# DISPLAY at it and sets $xvfb_pid; the caller stops it. A private runtime folder if none
# is set, and Qt at scale 1 unless asked otherwise.
start_xvfb() {
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 number <"$fifo" || { rm -f "$fifo"; fail "Xvfb did not start"; }
  rm -f "$fifo"
  export DISPLAY=":$number"
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
  fi
  export QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1}
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
}

# What the tests run in: a private virtual X server (stopped when the calling script
# exits), Qt at scale 1, and mawk as awk, as on a fresh Debian machine, also where gawk
# took the name.
start_test_display() {
  export QT_SCALE_FACTOR=1
  start_xvfb 1024x768
  trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true' EXIT
  mkdir -p build/mawk
  ln -sf "$(command -v mawk)" build/mawk/awk
  export PATH="$PWD/build/mawk:$PATH"
}

# Wine as the tests and benches run it: saying nothing of itself, and asking to install
# neither .NET nor the HTML engine.
quiet_wine() { export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="; }
# A Wine prefix of its own for this run, in $WINEPREFIX; end_wine_prefix ends its programs
# and removes it (call it on exit).
fresh_wine_prefix() {
  quiet_wine
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d)
}
end_wine_prefix() {
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
