# Sourced: start_xvfb starts a private Xvfb on a display number the server picks itself (so two
# scripts starting at once never race for the same number) and sets DISPLAY and xvfb_pid.
start_xvfb() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  local num=""
  for _ in $(seq 1 300); do
    num=$(tr -dc '0-9' <"$fd_file")
    [ -n "$num" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$fd_file"
  [ -n "$num" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":${num}"
  for _ in $(seq 1 300); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb on ${DISPLAY} does not answer"
  return 1
}
