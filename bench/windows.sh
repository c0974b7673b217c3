#!/usr/bin/env bash
# Start-up of the Windows edition under Wine against the Linux edition (see bench/windows.py).
#
# usage: bash bench/windows.sh [LINUX_BUILD_DIR]      (default build/bench, as `make bench` makes it)
#
# Needs `make windows` (the installer and the cross-built Tcl/Tk) and a Linux build of the program.
# Runs under the caller's display or a private Xvfb, with openbox started when no window manager
# runs; the Wine prefix is a scratch one in build/windows/bench-wine (made on the first run, kept).
# Knobs: WINDOWS_RUNS (15) runs of each case.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build/bench}" && pwd)
version=$(awk '/^project/ {print $3}' "$root/CMakeLists.txt")
installer="$root/build/windows/Tesmir-$version-setup.exe"
wish="$root/build/windows/tcltk/bin/wish86.exe"
for f in "$build/tesmir" "$installer" "$wish"; do
  [ -e "$f" ] || { echo "windows.sh: $f is missing (make bench / make windows first)" >&2; exit 1; }
done

if [ -z "${DISPLAY:-}" ]; then
  exec bash "$root/scripts/with-display.sh" bash "$here/windows.sh" "$build"
fi
wm_pid=""
scratch="$root/build/windows/bench-wine"
work="$build/bench-work/windows"
mkdir -p "$scratch" "$work"
cleanup() {
  WINEPREFIX="$scratch/prefix" wineserver -k 2>/dev/null || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
}
trap cleanup EXIT
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
fi
bash "$root/scripts/windows/wine-env.sh" "$scratch" python3 "$here/windows.py" --linux "$build/tesmir" \
  --resources "$root/resources" --installer "$installer" --wish "$wish" --work "$work" \
  --out "$work/windows.json" --runs "${WINDOWS_RUNS:-15}" 2> >(grep -v setlocale >&2)
echo "(results in $work/windows.json)"
