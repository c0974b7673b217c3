#!/bin/bash
# Runs a command with an X display: the caller's own, or a private Xvfb started for it.
set -u
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
. "$(dirname "$0")/xvfb.sh"
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill $xvfb_pid 2>/dev/null; wait 2>/dev/null' EXIT
start_xvfb || exit 1
"$@"
