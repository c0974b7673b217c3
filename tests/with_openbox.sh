#!/bin/bash
# Runs a command on a desktop of its own: a private Xvfb with the openbox window manager on it, so
# that stacking, focus, minimising and closing behave as they do for a user.
set -u
. "$(dirname "$0")/../scripts/xvfb.sh"
xvfb_pid=
wm_pid=
# openbox with no user configuration (its defaults), its own files kept out of the user's home.
wm_home=$(mktemp -d)
trap 'kill $wm_pid $xvfb_pid 2>/dev/null; wait 2>/dev/null; rm -rf "$wm_home"' EXIT
start_xvfb || exit 1
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# A loaded machine can be slow to bring openbox up; one that died is started again.
for attempt in 1 2 3; do
  HOME="$wm_home" XDG_CONFIG_HOME="$wm_home" XDG_CACHE_HOME="$wm_home" \
    openbox --sm-disable >"$wm_home/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 200); do
    wm_running && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  wm_running && break
done
wm_running || { echo "openbox did not start"; cat "$wm_home/openbox.log"; exit 1; }
"$@"
