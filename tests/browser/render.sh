#!/bin/bash
# Renders a page with Debian's headless Chromium, as a reader's browser would show and print it:
#   render.sh <page.html> <out-prefix> [width,height]
# writes <out-prefix>.pdf (printed on A4 with the page's own print style) and <out-prefix>.png (the
# page on a screen of width × height, 1000,1600 unless given). Each run has a fresh profile of its
# own and is ended after RENDER_LIMIT seconds (180 unless set): Chromium is waited for, never a fixed
# time. --no-sandbox lets it run as root (CI) as well as an ordinary user.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: render.sh <page.html> <out-prefix> [width,height]" >&2
    exit 2
fi
page=$(realpath -- "$1")
prefix=$2
size=${3:-1000,1600}
limit=${RENDER_LIMIT:-180}

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

run_chromium() {
    local profile
    profile=$(mktemp -d -p "$work")
    # Chromium's own files (its profile, caches, crash reports) stay in the run's folder.
    HOME=$profile XDG_CONFIG_HOME=$profile XDG_CACHE_HOME=$profile \
        timeout -k 10 "$limit" chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync --disable-default-apps \
        --disable-extensions --hide-scrollbars --mute-audio --user-data-dir="$profile" "$@" "$page" \
        >"$profile.log" 2>&1 || {
        local status=$?
        echo "chromium failed ($status) for $page:" >&2
        cat "$profile.log" >&2
        return 1
    }
}

rm -f -- "$prefix.pdf" "$prefix.png"
run_chromium --no-pdf-header-footer --print-to-pdf="$prefix.pdf"
run_chromium --window-size="$size" --screenshot="$prefix.png"
for made in "$prefix.pdf" "$prefix.png"; do
    if [ ! -s "$made" ]; then
        echo "chromium wrote no $made" >&2
        exit 1
    fi
done
