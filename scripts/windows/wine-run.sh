#!/bin/bash
# Runs a Windows program built here under Wine, in the scratch Wine setting of wine-env.sh, with the
# cross-built Tcl/Tk's DLLs on its path and its script libraries named: the test programs' emulator.
#   wine-run.sh SCRATCH_DIR TCLTK_PREFIX PROGRAM.exe [ARGS...]
# The program's exit code is this script's.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
scratch=$1
tcltk=$(realpath "$2")
shift 2
# Wine's Z: drive is the Unix root.
winpath() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
export WINEPATH="$(winpath "$tcltk/bin")"
export TCL_LIBRARY="$(winpath "$tcltk/lib/tcl8.6")" TK_LIBRARY="$(winpath "$tcltk/lib/tk8.6")"
exec bash "$here/wine-env.sh" "$scratch" wine "$@"
