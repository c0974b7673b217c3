#!/bin/bash
# The program's printed content page and the rotation plan's report, rendered by headless Chromium:
# the PDF's text holds the Chinese title, text, field and crop names, and the screenshot shows the
# page's picture where it stands (and nothing where the page is empty).
#   check_pages.sh <browser_pages program> <work folder>
set -uo pipefail

tool=$1
work=$2
here=$(dirname -- "$(realpath -- "$0")")
rm -rf -- "$work"
mkdir -p -- "$work"
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

"$tool" pages "$work" || { echo "the pages could not be written" >&2; exit 1; }
for page in printed report; do
    bash "$here/render.sh" "$work/$page.html" "$work/$page" || { echo "$page.html did not render" >&2; exit 1; }
    pdftotext -enc UTF-8 "$work/$page.pdf" "$work/$page.txt" || fail "pdftotext could not read $page.pdf"
done

# What the PDF's text must hold, the page's name first.
contains() {
    local page=$1
    shift
    local text
    for text in "$@"; do
        grep -qF -- "$text" "$work/$page.txt" || fail "$page.pdf has no \"$text\""
    done
}
contains printed "花生 · 选地整地" "选择土层深厚、排水良好的沙壤土。" "起垄覆膜，垄距八十五厘米。" "红色样图.png"
contains report "东大块" "河滩地" "花生" "玉米" "大豆" "冬小麦" "芝麻"
# Markup in a text is text: the page's text holds it whole (the printed page's last line, the
# report's field name as its heading).
markup="<script>x()</script></style><!-- ]]> --> & \"'</svg>"
contains printed "$markup"
contains report "$markup"
# Each line ended by "\r\n" or a lone "\r" is one line: none doubled, none run into the next.
follows() {
    local page=$1 first=$2 second=$3
    awk -v a="$first" -v b="$second" 'prev == a && $0 == b { found = 1 } { prev = $0 } END { exit !found }' \
        "$work/$page.txt" || fail "$page.pdf: \"$second\" is not the line right after \"$first\""
}
follows printed "选择土层深厚、排水良好的沙壤土。" "前茬收获后及时深耕，耕深二十五厘米以上。"
follows printed "前茬收获后及时深耕，耕深二十五厘米以上。" "起垄覆膜，垄距八十五厘米。"
follows report "备注：甲行" "乙行"
follows report "乙行" "丙行"

# Whether a box of a screenshot holds drawing (region.sh's arguments after the PNG).
region() {
    "$tool" region "$@" >/dev/null
}
# The printed page's 640×320 picture, set in the middle of a 1000-pixel-wide screen below the
# title and three lines of text: its middle part is the picture's own colour.
region "$work/printed.png" 340 300 320 150 --colour c81818 || fail "printed.png: the picture is not drawn where it stands"
# The right margin beside it holds nothing.
region "$work/printed.png" 920 0 70 1600 --at-least 0.0001 && fail "printed.png: something is drawn in the right margin"

# The report's rotation chart, under its legend: the fixture's cells in their families' colours
# (cereals, other legumes, peanut), none of which the page's text uses.
for colour in f5de7a 6fbf73 d9822b; do
    region "$work/report.png" 130 300 400 90 --colour "$colour" --at-least 0.01 ||
        fail "report.png: the chart's cells of colour #$colour are not drawn below the legend"
done

exit $((failures > 0))
