#!/bin/bash
# Cross-builds Tcl/Tk 8.6 for 64-bit Windows with mingw-w64, from Debian's own source packages,
# into PREFIX. The result is kept: a later run with the same PREFIX does nothing.
#   build-tcltk.sh PREFIX WORK
set -euo pipefail
prefix=$(realpath -m "$1")
work=$(realpath -m "$2")
stamp="$prefix/.tesmir-tcltk-built"
[ -f "$stamp" ] && exit 0

mkdir -p "$work"
cd "$work"
if ! ls tcl8.6_*.orig.tar.gz >/dev/null 2>&1 || ! ls tk8.6_*.orig.tar.gz >/dev/null 2>&1; then
  # The sources come from the Debian archive the machine already uses.
  if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    sudo=$([ "$(id -u)" = 0 ] || echo sudo)
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' |
        $sudo tee /etc/apt/sources.list.d/tesmir-deb-src.sources >/dev/null
    else
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $sudo tee /etc/apt/sources.list.d/tesmir-deb-src.list >/dev/null
    fi
    $sudo apt-get update -qq
  fi
  apt-get source --download-only tcl8.6 tk8.6 >/dev/null
fi
rm -rf src && mkdir src
tar -xzf tcl8.6_*.orig.tar.gz -C src
tar -xzf tk8.6_*.orig.tar.gz -C src
tcl=$(ls -d src/tcl8.6*/ | head -1)
tk=$(ls -d src/tk8.6*/ | head -1)
jobs=$(nproc)

mkdir -p build-tcl build-tk
(cd build-tcl && "$work/$tcl/win/configure" --host=x86_64-w64-mingw32 --enable-64bit --enable-threads \
   --prefix="$prefix" >configure.log && make -j"$jobs" >make.log 2>&1 && make install >install.log 2>&1)
(cd build-tk && "$work/$tk/win/configure" --host=x86_64-w64-mingw32 --enable-64bit --enable-threads \
   --prefix="$prefix" --with-tcl="$work/build-tcl" >configure.log && make -j"$jobs" >make.log 2>&1 &&
   make install >install.log 2>&1)
# The program links zlib through Tcl; the DLL sits beside Tcl's.
cp "$work/$tcl/compat/zlib/win64/zlib1.dll" "$prefix/bin/" 2>/dev/null || true
touch "$stamp"
