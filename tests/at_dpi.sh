#!/bin/bash
# Runs a command on a private Xvfb (2880×1620) whose fonts get DPI dots per inch, as on a desktop
# set to 125 % (120) or 150 % (144) scaling, which sets the Xft.dpi resource:
#   at_dpi.sh DPI COMMAND...
# The window tests read the DPI they should find from TESMIR_TEST_DPI.
set -u
dpi=$1
shift
unset DISPLAY
export XFT_DPI=$dpi XVFB_SCREEN=2880x1620x24 TESMIR_TEST_DPI=$dpi
exec bash "$(dirname "$0")/../scripts/with-display.sh" "$@"
