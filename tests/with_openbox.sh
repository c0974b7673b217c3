#!/bin/bash
# Runs a command on a desktop of its own: a private Xvfb with the openbox window manager on it, so
# that stacking, focus, minimising and closing behave as they do for a user.
set -u
for n in $(seq 150 220); do
  [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || { num=$n; break; }
done
Xvfb ":${num}" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":${num}"
for _ in $(seq 1 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
# openbox with no user configuration (its defaults), its own files kept out of the user's home.
wm_home=$(mktemp -d)
HOME="$wm_home" XDG_CONFIG_HOME="$wm_home" XDG_CACHE_HOME="$wm_home" openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
trap 'kill $wm_pid $xvfb_pid 2>/dev/null; wait $wm_pid $xvfb_pid 2>/dev/null; rm -rf "$wm_home"' EXIT
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start"; exit 1; }
"$@"
