#!/bin/bash
# The layers' direction, as the build sees it: each probe is compiled with one layer's include
# folder only (the one its library gets); the allowed includes compile, the forbidden ones fail for
# want of the header.
# Usage: check_layers.sh <c++ compiler> <build folder> <probe folder>
set -u
cxx=$1 build=$2 probes=$3
status=0
compile() {  # layer probe
    "$cxx" -std=c++20 -fsyntax-only -I "$build/layers/$1" "$probes/$2" 2>&1
}
expect_ok() {
    if out=$(compile "$1" "$2"); then echo "ok: $2 compiles in the $1 layer"; else
        echo "FAIL: $2 should compile in the $1 layer:"; echo "$out"; status=1; fi
}
expect_missing() {  # layer probe header
    if out=$(compile "$1" "$2"); then echo "FAIL: $2 compiles in the $1 layer"; status=1
    elif grep -q "$3: No such file" <<<"$out"; then echo "ok: $2 does not compile in the $1 layer ($3 not found)"
    else echo "FAIL: $2 fails in the $1 layer for another reason:"; echo "$out"; status=1; fi
}
expect_ok core core_alone.cpp
expect_ok windows window_on_core.cpp
expect_missing core toolkit_from_core.cpp tk/tk.hpp
expect_missing windows shell_from_window.cpp app/app.hpp
exit $status
