#!/bin/bash
# Regenerates src/store/digit_table.hpp, the table of Unicode decimal digits, from the ICU on this
# machine. Both editions read digits from that table, so the Windows edition needs no ICU; a unit
# test checks the table against ICU on Linux.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -o "$tmp/gen" scripts/gen_digit_table.cpp $(pkg-config --cflags --libs icu-uc)
"$tmp/gen" >"$tmp/digit_table.hpp"
mv "$tmp/digit_table.hpp" src/store/digit_table.hpp
echo "src/store/digit_table.hpp: $(grep -o '0x' src/store/digit_table.hpp | wc -l) runs"
