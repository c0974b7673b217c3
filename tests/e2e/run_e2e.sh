#!/bin/bash
# The real program under X, driven from outside with real X input: pick a crop, open the guidance
# window, press a technique button, close the windows as a user does, and check what it wrote.
set -uo pipefail
tesmir="$1" wm_close="$2" resources="$3"
home=$(mktemp -d)
log="$home/tesmir.log"
trap 'kill $pid 2>/dev/null; rm -rf "$home"' EXIT
fail() { echo "FAIL: $*"; echo "--- program output:"; cat "$log"; exit 1; }
visible() {  # the visible windows titled exactly $1 (xdotool's own pattern match misses Chinese)
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w"
  done
}
wait_for() {  # wait_for NAME COUNT
  for _ in $(seq 1 100); do
    [ "$(visible "$1" | wc -l)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "no window \"$1\" (wanted $2)"
}
store="$home/QZ_fold/Tesmir_data/data_bank_dict.txt"
dates="$home/QZ_fold/Tesmir_data/peanut_seeding_date.txt"

cd "$resources" || exit 1
HOME="$home" "$tesmir" >"$log" 2>&1 &
pid=$!
wait_for Corvane 1
start=$(visible Corvane | head -1)
eval "$(xdotool getwindowgeometry --shell "$start")"

# A second copy on the same data folder says so, writes nothing and ends; the first goes on.
folder="$home/QZ_fold/Tesmir_data"
before=$(ls -la --time-style=full-iso "$folder")
HOME="$home" "$tesmir" >"$home/second.log" 2>&1 &
second=$!
wait_for "Tesmir 已在运行" 1
xdotool key Return
for _ in $(seq 1 100); do kill -0 $second 2>/dev/null || break; sleep 0.1; done
kill -0 $second 2>/dev/null && { kill $second; fail "the second copy did not end"; }
wait $second
status=$?
[ $status -eq 0 ] || { cat "$home/second.log"; fail "second copy: exit status $status"; }
[ "$(ls -la --time-style=full-iso "$folder")" = "$before" ] || fail "the second copy wrote into the data folder"
kill -0 $pid 2>/dev/null || fail "the first copy ended when the second started"

# Crop two sits in the right-hand column; the keyboard opens its list and picks the next crop.
xdotool mousemove $((X + 716)) $((Y + HEIGHT * 62 / 100)) click 1
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Down Return
wait_for OK 1
xdotool key Return   # the advisory's OK button
for _ in $(seq 1 50); do [ "$(visible OK | wc -l)" -eq 0 ] && break; sleep 0.1; done
grep -q '"\\u8f6e\\u79cd\\u4f5c\\u7269": "\\u7389\\u7c73"' "$store" || fail "the crop choice was not saved: $(cat "$store" 2>/dev/null)"

# "技术指导" spans the bottom row.
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 88 / 100)) click 1
wait_for 智能管理助手 1
sleep 1   # the content window lays itself out and shows its first picture
guide=$(visible Corvane | head -1)
xdotool windowmove "$(visible 智能管理助手 | head -1)" 0 2000   # out of the way
xdotool windowfocus --sync "$guide"
# Eight fields of the planting panel, then the first technique button.
xdotool key --delay 100 Tab Tab Tab Tab Tab Tab Tab Tab Tab
sleep 0.3
xdotool key space
wait_for 智能管理助手 2
grep -q 'Quillet3' "$store" || fail "opening the guidance window did not save the planting record"

# Closing the guidance window brings back a fresh start window; closing that ends the program.
"$wm_close" "$guide"
for _ in $(seq 1 100); do [ -f "$dates" ] && break; sleep 0.1; done
[ -f "$dates" ] || fail "the seeding-date file was not written"
for _ in $(seq 1 100); do [ "$(visible 智能管理助手 | wc -l)" -eq 0 ] && break; sleep 0.1; done
[ "$(cat "$dates")" = '["", ""]' ] || fail "seeding-date file: $(cat "$dates")"
[ "$(visible 智能管理助手 | wc -l)" -eq 0 ] || fail "content windows outlived the guidance window"
wait_for Corvane 1
"$wm_close" "$(visible Corvane | head -1)"
for _ in $(seq 1 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the program did not end when its start window closed"
wait $pid
status=$?
[ $status -eq 0 ] || fail "exit status $status"
echo "end-to-end run passed"
