#!/bin/bash
# The Windows installer end to end under Wine, in a scratch prefix of its own:
#   install_test.sh INSTALLER.exe
# installs silently, starts the program as its Start-menu shortcut does (target and working folder
# read from the .lnk), checks that the start window is shown and that a crop choice is saved in the
# store's byte form under %USERPROFILE%\QZ_fold\Tesmir_data, then uninstalls silently and checks that
# nothing of the program is left (files, Start-menu entries, uninstall key) while the user's data
# folder stays. Needs an X display (DISPLAY); starts openbox on it when no window manager runs.
# TESMIR_WINE_SCRATCH=DIR keeps the prefix in DIR (made once, reused); otherwise a temporary one.
set -uo pipefail
if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "usage: install_test.sh INSTALLER.exe" >&2
  exit 2
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
installer=$(realpath "$1")
[ -n "${DISPLAY:-}" ] || { echo "FAIL: install_test.sh needs an X display (DISPLAY)"; exit 1; }

if [ -z "${TESMIR_WINE_INNER:-}" ]; then
  if [ -n "${TESMIR_WINE_SCRATCH:-}" ]; then
    scratch=$TESMIR_WINE_SCRATCH
    keep=1
  else
    scratch=$(mktemp -d /tmp/tesmir-install-test.XXXXXX)
    keep=0
  fi
  mkdir -p "$scratch"
  wm_pid=""
  # Without a window manager every Wine GUI process ends 2 s late and focus is unreliable.
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    openbox >/dev/null 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 50); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  TESMIR_WINE_INNER=1 timeout 600 bash "$here/wine-env.sh" "$scratch" bash "${BASH_SOURCE[0]}" "$installer" \
    2> >(grep -v 'setlocale' >&2)
  status=$?
  [ $status -eq 124 ] && echo "FAIL: the install test took longer than 600 s"
  # Whatever happened, no Wine process of this prefix outlives the test.
  WINEPREFIX="$scratch/prefix" timeout 30 wineserver -k >/dev/null 2>&1
  [ -n "$wm_pid" ] && { kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; }
  [ "$keep" = 1 ] || rm -rf "$scratch"
  exit $status
fi

# ---- Inside the scratch Wine setting (WINEPREFIX etc. set by wine-env.sh). ----
log="$HOME/tesmir.log"
prog_pid=""
fail() {
  echo "FAIL: $*"
  if [ -s "$log" ]; then echo "--- program output:"; shown "$log"; fi
  [ -n "$prog_pid" ] && kill "$prog_pid" 2>/dev/null
  timeout 30 wineserver -k >/dev/null 2>&1
  exit 1
}
# Console output of Windows programs comes in the Chinese code page (936).
shown() { iconv -f GBK -t UTF-8 -c "$1" 2>/dev/null || cat "$1"; }
# Wine leaves its helper processes (wineserver, winedevice) holding our output open: they get none.
winewait() { timeout "${1:-60}" wineserver -w </dev/null >/dev/null 2>&1; }
windows_of() {  # the visible X windows of Wine process class $1
  xdotool search --onlyvisible --class "$1" 2>/dev/null
}

drive_c="$WINEPREFIX/drive_c"
instdir="$drive_c/Program Files/Tesmir"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tesmir"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tesmir'
# A reused prefix starts clean: no earlier install, no earlier data folder.
profile_unix=$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null)
[ -n "$profile_unix" ] && [ -d "$profile_unix" ] || fail "no user profile folder in the prefix (%USERPROFILE%)"
data="$profile_unix/QZ_fold/Tesmir_data"
rm -rf "$profile_unix/QZ_fold"
[ -e "$instdir" ] && fail "the prefix already holds $instdir (an earlier run's install)"

echo "== Installing $(basename "$installer") silently"
timeout 120 wine "$installer" /S </dev/null >"$HOME/setup.log" 2>&1
status=$?
winewait 120
[ $status -eq 0 ] || fail "the installer exited with status $status: $(shown "$HOME/setup.log")"
for f in bin/Tesmir.exe bin/tcl86.dll bin/tk86.dll lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl data_bank_dict.txt \
         品种_table_list.txt 除草剂_dict.txt tb.ico Tesmir帮助.docx 技术图片 uninstall.exe; do
  [ -e "$instdir/$f" ] || fail "the install lacks $instdir/$f"
done
lnk="$menu/Tesmir.lnk"
[ -f "$lnk" ] || fail "no Start-menu shortcut $lnk"
[ -f "$menu/卸载 Tesmir.lnk" ] || fail "no Start-menu uninstall shortcut in $menu"
wine reg query "$key" /v UninstallString /reg:64 </dev/null >/dev/null 2>&1 || fail "no uninstall key $key"

# The shortcut as Explorer would start it: its target, in its working folder.
shortcut=$(python3 "$here/read_lnk.py" "$lnk") || fail "cannot read $lnk"
target=$(sed -n 's/^target=//p' <<<"$shortcut")
workdir=$(sed -n 's/^workdir=//p' <<<"$shortcut")
[ "$target" = 'C:\Program Files\Tesmir\bin\Tesmir.exe' ] || fail "the shortcut's target is \"$target\""
[ "$workdir" = 'C:\Program Files\Tesmir' ] || fail "the shortcut's working folder is \"$workdir\""
workdir_unix=$(winepath -u "$workdir" 2>/dev/null)
[ -d "$workdir_unix" ] || fail "the shortcut's working folder $workdir does not exist"

# Started as a double click in Explorer starts it: in its own folder, bin, not the program folder.
# It finds its files all the same, from where it is installed.
echo "== Starting $target in its own folder (as a double click in Explorer does)"
(cd "$instdir/bin" && exec wine "$target" </dev/null >"$log" 2>&1) &
prog_pid=$!
start=""
for _ in $(seq 1 300); do  # 30 s: a first start in a new prefix takes 5-6 s
  start=$(windows_of tesmir.exe | head -1)
  [ -n "$start" ] && [ "$(xdotool getwindowname "$start" 2>/dev/null)" = Corvane ] && break
  start=""
  kill -0 "$prog_pid" 2>/dev/null || fail "the program ended before showing its start window"
  sleep 0.1
done
[ -n "$start" ] || fail "no start window \"Corvane\" (class tesmir.exe) within 30 s"
[ -f "$data/data_bank_dict.txt" ] || [ -d "$data" ] || fail "the data folder $data was not created"
echo "start window shown: X window $start"
sleep 1  # the first layout settles
eval "$(xdotool getwindowgeometry --shell "$start")"

# Crop two sits in the right-hand column; the keyboard opens its list and picks the next crop.
xdotool windowactivate --sync "$start" 2>/dev/null || xdotool windowfocus "$start"
xdotool mousemove $((X + 716)) $((Y + HEIGHT * 62 / 100)) click 1
sleep 0.5
xdotool key Down
sleep 0.5
xdotool key Down Return
# The advisory is a native message box: a second window of the program.
box=""
for _ in $(seq 1 100); do
  box=$(windows_of tesmir.exe | grep -vx "$start" | head -1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no advisory message box after the crop choice"
sleep 0.3
xdotool windowfocus "$box"
sleep 0.2
xdotool key Return
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --class tesmir.exe 2>/dev/null | grep -qx "$box" || break
  sleep 0.1
done
store="$data/data_bank_dict.txt"
grep -q '"\\u8f6e\\u79cd\\u4f5c\\u7269": "\\u7389\\u7c73"' "$store" 2>/dev/null ||
  fail "the crop choice was not saved in $store: $(head -c 400 "$store" 2>/dev/null)"
# The shipped texts were found and saved with it (a start that missed the program folder would save
# a store holding the planting record alone, which would hide the shipped one from then on).
grep -q '"\\u9009\\u5730\\u6574\\u5730"' "$store" ||
  fail "the store saved from a start in bin lacks the shipped texts: $(head -c 400 "$store" 2>/dev/null)"
echo "crop choice saved in %USERPROFILE%\\QZ_fold\\Tesmir_data\\data_bank_dict.txt"

# Closing the start window (Alt+F4, which Wine turns into WM_CLOSE) ends the program.
xdotool windowactivate --sync "$start" 2>/dev/null || xdotool windowfocus "$start"
xdotool key alt+F4
for _ in $(seq 1 100); do kill -0 "$prog_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$prog_pid" 2>/dev/null && fail "the program did not end within 10 s of its start window closing"
wait "$prog_pid" 2>/dev/null
prog_pid=""
timeout 30 wineserver -k >/dev/null 2>&1
winewait 30

echo "== Uninstalling silently"
timeout 120 wine "$instdir/uninstall.exe" /S </dev/null >"$HOME/uninstall.log" 2>&1
status=$?
winewait 120  # the uninstaller runs on from a copy of itself in a temporary folder
[ $status -eq 0 ] || fail "the uninstaller exited with status $status: $(shown "$HOME/uninstall.log")"
[ -e "$instdir" ] && fail "the uninstall left $instdir behind: $(cd "$instdir" && find . | head -20)"
[ -e "$menu" ] && fail "the uninstall left the Start-menu folder $menu: $(ls "$menu")"
wine reg query "$key" /reg:64 </dev/null >/dev/null 2>&1 && fail "the uninstall left the registry key $key"
wine reg query 'HKLM\Software\Tesmir' /reg:64 </dev/null >/dev/null 2>&1 && fail "the uninstall left HKLM\\Software\\Tesmir"
[ -f "$store" ] || fail "the uninstall removed the user's data ($store)"
grep -q '"\\u8f6e\\u79cd\\u4f5c\\u7269": "\\u7389\\u7c73"' "$store" || fail "the user's store changed by the uninstall"
echo "install test passed"
