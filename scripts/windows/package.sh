#!/bin/bash
# Stages the Windows edition and builds its installer:
#   package.sh PROGRAM_EXE TCLTK_PREFIX RESOURCES OUT_DIR VERSION
# leaves OUT_DIR/Tesmir-VERSION-setup.exe and the staged tree in OUT_DIR/stage.
set -euo pipefail
exe=$(realpath "$1") tcltk=$(realpath "$2") resources=$(realpath "$3") out=$(realpath -m "$4") version=$5
here=$(cd "$(dirname "$0")" && pwd)
stage="$out/stage"
rm -rf "$stage"
mkdir -p "$stage/bin" "$stage/lib" "$stage/program"
cp "$exe" "$stage/bin/Tesmir.exe"
x86_64-w64-mingw32-strip "$stage/bin/Tesmir.exe"
cp "$tcltk/bin/tcl86.dll" "$tcltk/bin/tk86.dll" "$tcltk/bin/zlib1.dll" "$stage/bin/"
cp -r "$tcltk/lib/tcl8" "$tcltk/lib/tcl8.6" "$tcltk/lib/tk8.6" "$stage/lib/"
# The program folder: the shipped data, pictures, help and icon (the Linux icon sizes stay out).
(cd "$resources" && tar --exclude=./icons -cf - .) | (cd "$stage/program" && tar -xf -)
python3 "$here/nsis_lists.py" "$stage" "$out"
cp "$here/../../packaging/windows/tesmir.nsi" "$out/tesmir.nsi"
makensis -V2 -INPUTCHARSET UTF8 -DSTAGE="$stage" -DVERSION="$version" \
  -DOUTFILE="$out/Tesmir-$version-setup.exe" "$out/tesmir.nsi"
echo "$out/Tesmir-$version-setup.exe"
