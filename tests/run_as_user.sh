#!/bin/bash
# Runs a test program as an ordinary user: file permissions do not bind the superuser, so the tests
# of unreadable files and folders only mean something this way. Run as an ordinary user already,
# it just runs the program. The program is copied to a folder every user can reach, since the
# build folder may lie under one that only its owner can enter.
set -eu
if [ "$(id -u)" != 0 ]; then
  exec "$@"
fi
program=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$program" "$dir/"
chmod 755 "$dir" "$dir/$(basename "$program")"
cd "$dir"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME=/nonexistent TMPDIR=/tmp \
  "$dir/$(basename "$program")" "$@"
