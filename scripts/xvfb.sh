# Sourced: start_xvfb starts a private Xvfb on a display number the server picks itself (so two
# scripts starting at once never race for the same number) and sets DISPLAY and xvfb_pid.
#   XVFB_SCREEN   the screen, "1280x1024x24" unless set
#   XFT_DPI       when set, the dots per inch fonts get (the Xft.dpi resource a desktop at 125 % or
#                 150 % sets), merged before anything else connects; the server then runs with
#                 -noreset, or it would drop the resource when xrdb disconnects.
start_xvfb() {
  local fd_file
  fd_file=$(mktemp)
  local noreset=()
  [ -n "${XFT_DPI:-}" ] && noreset=(-noreset)
  Xvfb -displayfd 9 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp "${noreset[@]}" 9>"$fd_file" >/dev/null 2>&1 &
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
    if xdpyinfo >/dev/null 2>&1; then
      [ -z "${XFT_DPI:-}" ] && return 0
      echo "Xft.dpi: ${XFT_DPI}" | xrdb -nocpp -merge && return 0
      echo "xrdb could not set Xft.dpi on ${DISPLAY}"
      return 1
    fi
    sleep 0.1
  done
  echo "Xvfb on ${DISPLAY} does not answer"
  return 1
}
