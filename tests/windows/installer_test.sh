#!/usr/bin/env bash
# The Windows installer and the zip under Wine, in a fresh prefix. A silent install puts
# the zip's very files in %LOCALAPPDATA%\Programs\Orvanta, with uninstall.exe, two
# Start-menu shortcuts (the second with --all-monitors) and the uninstall key's values; it
# refuses the kept games' folder as its own (silent, with a line and status 2).
# The key's QuietUninstallString takes the program, the shortcuts and the key away and
# leaves the player's kept games. Given the certificate of a signed build, the installer,
# the program and the uninstaller it installs each carry a signature that it verifies.
# usage: installer_test.sh <installer.exe> <zip> <version> [<signer's certificate>]
set -euo pipefail
installer=$(realpath "$1") zip=$(realpath "$2") version=$3 signer=${4:-}

source "$(dirname "$0")/../../scripts/lib.sh"
fresh_wine_prefix
work=$(mktemp -d)
trap 'end_wine_prefix; rm -rf "$work"' EXIT

# The uninstaller copies itself to %TEMP% and runs from there, so that it can delete
# itself: the program started returns at once. Waiting for the prefix's last process
# (wineserver -w) is waiting for the uninstall to end. Bounded, in case one hangs.
wait_for_wine() {
  timeout 300 wineserver -w || fail "Wine's programs were still running after 300 s"
}
# A folder that Windows names with an environment variable, as a path here.
unix_folder() { winepath -u "$(wine cmd /c echo "%$1%" | tr -d '\r')"; }
windows_path() { winepath -w "$1"; }

wineboot -i >/dev/null 2>&1
wait_for_wine
local_app_data=$(unix_folder LOCALAPPDATA)
install_folder="$local_app_data/Programs/Orvanta"
start_menu="$(unix_folder APPDATA)/Microsoft/Windows/Start Menu/Programs"
shortcut="$start_menu/Orvanta Basketball.lnk"
all_monitors="$start_menu/Orvanta Basketball — all monitors.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvanta'

echo "The player's kept games, there before the install"
kept="$local_app_data/Orvanta"
mkdir -p "$kept"
printf 'a kept game\n' >"$kept/game-20240601-120000-7.replay.gz"

echo "The kept games' folder, and any folder in it, is refused as the install folder"
mkdir -p "$kept/Sub"
for folder in "$kept" "$kept/Sub" "$kept/new"; do
  status=0
  said=$(wine "$installer" /S "/D=$(windows_path "$folder")" 2>&1 | tr -d '\r') || status=$?
  [ "$status" = 2 ] || fail "installing into $folder gave status $status, not 2;" \
    "it said: $said; the folder holds: $(ls -A "$folder" 2>&1)"
  [ "$said" = "$(windows_path "$folder") keeps your games; choose another folder." ] ||
    fail "installing into $folder silently said: $said"
done
[ "$(find "$kept" | sort | tr '\n' ' ')" = "$kept $kept/Sub $kept/game-20240601-120000-7.replay.gz " ] ||
  fail "the refused installs left files among the kept games: $(find "$kept")"
rmdir "$kept/Sub"

echo "Silent install, per user"
started=$(date +%s%N)
wine "$installer" /S || fail "the silent install failed with status $?"
echo "  installed in $((($(date +%s%N) - started) / 1000000)) ms"

echo "The installed files are the zip's, with uninstall.exe"
(cd "$work" && cmake -E tar xf "$zip")
[ -f "$work/Orvanta/orvanta.exe" ] && [ -f "$work/Orvanta/README.txt" ] &&
  [ -f "$work/Orvanta/licences/orvanta.copyright.txt" ] ||
  fail "the zip lacks orvanta.exe, README.txt or the game's licence: $(cmake -E tar tf "$zip")"
[ -f "$install_folder/uninstall.exe" ] || fail "no uninstall.exe in $install_folder"
diff -r --exclude=uninstall.exe "$work/Orvanta" "$install_folder" >"$work/differences" ||
  fail "the installed files differ from the zip's: $(head -c 600 "$work/differences")"

if [ -n "$signer" ]; then
  echo "Signed: the installer, the program and the uninstaller"
  for program in "$installer" "$install_folder/orvanta.exe" "$install_folder/uninstall.exe"; do
    osslsigncode verify -CAfile "$signer" "$program" >"$work/verified" 2>&1 ||
      fail "${program##*/} carries no signature that verifies: $(tail -3 "$work/verified")"
  done
fi

echo "While the game runs, a silent install or uninstall says so, stops with status 3, and changes nothing"
wine "$install_folder/orvanta.exe" --no-keep &
game=$!
deadline=$((SECONDS + 60))
until xdotool search --name '^Form Loading$' >/dev/null 2>&1; do
  [ $SECONDS -le $deadline ] || fail "the game showed no loading screen in 60 s"
  sleep 0.2
done
files_before=$(cd "$install_folder" && find . -type f -exec md5sum {} + | sort)
# The uninstaller runs a copy of itself from %TEMP% and returns at once, unless it is told
# to run where it is (_?=<its folder>, as NSIS documents for callers that want its status).
for command in "$installer /S" "$install_folder/uninstall.exe /S _?=$(windows_path "$install_folder")"; do
  status=0
  read -r -a words <<<"$command"
  said=$(wine "${words[@]}" 2>&1 | tr -d '\r') || status=$?
  [ "$status" = 3 ] || fail "${words[0]##*/} /S while the game ran ended with status $status, not 3"
  [ "$said" = "Orvanta Basketball is running: close it, then try again." ] ||
    fail "${words[0]##*/} /S while the game ran said: $said"
done
[ "$(cd "$install_folder" && find . -type f -exec md5sum {} + | sort)" = "$files_before" ] ||
  fail "the installed files changed while the game ran"
wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall key went while the game ran"
kill "$game"
wait_for_wine

echo "The uninstall key"
folder=$(windows_path "$install_folder")
folder=${folder%\\}
bytes=$(find "$work/Orvanta" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
wine reg query "$key" | tr -d '\r' >"$work/key" || fail "no uninstall key $key"
while IFS='|' read -r name type value; do
  grep -qxF "    $name    $type    $value" "$work/key" ||
    fail "$name is not $type $value: $(grep -F "    $name " "$work/key" || echo missing)"
done <<EOF_VALUES
DisplayName|REG_SZ|Orvanta Basketball
DisplayIcon|REG_SZ|$folder\\orvanta.exe,0
DisplayVersion|REG_SZ|$version
Publisher|REG_SZ|Orvanta developers
InstallLocation|REG_SZ|$folder
UninstallString|REG_SZ|"$folder\\uninstall.exe"
QuietUninstallString|REG_SZ|"$folder\\uninstall.exe" /S
EstimatedSize|REG_DWORD|$(printf '0x%x' $(((bytes + 1023) / 1024)))
NoModify|REG_DWORD|0x1
NoRepair|REG_DWORD|0x1
EOF_VALUES

echo "The Start-menu shortcuts start the installed program, the second on every monitor"
for link in "$shortcut" "$all_monitors"; do
  [ -f "$link" ] || fail "no shortcut at $link"
  grep -qaF "$folder\\orvanta.exe" "$link" || fail "${link##*/} does not name $folder\\orvanta.exe"
done
# its arguments in UTF-16
tr -d '\0' <"$all_monitors" | grep -qaF -- "--all-monitors" ||
  fail "the shortcut for every monitor does not give --all-monitors"
tr -d '\0' <"$shortcut" | grep -qaF -- "--all-monitors" && fail "the game's own shortcut gives --all-monitors"

echo "Silent uninstall, as the installed apps' list runs it"
quiet=$(sed -n 's/^    QuietUninstallString    REG_SZ    //p' "$work/key")
uninstaller=$(sed 's/^"\(.*\)" \/S$/\1/' <<<"$quiet")
wine "$uninstaller" /S || fail "the uninstaller failed with status $?"
wait_for_wine
[ ! -e "$install_folder" ] || fail "the uninstall left $(find "$install_folder" | head -5)"
[ ! -e "$shortcut" ] && [ ! -e "$all_monitors" ] || fail "the uninstall left a shortcut"
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstall left the key $key"
[ "$(cat "$kept/game-20240601-120000-7.replay.gz")" = "a kept game" ] ||
  fail "the uninstall took the kept games away"
echo "PASS"
