#!/usr/bin/env bash
# Runs the benchmarks against a build made with -DTESMIR_BENCH=ON (see `make bench`).
#
# usage: bash bench/run.sh BUILD_DIR
#
# 1. Saving a technique store of about 5 MB: the program's writer and save against Python's
#    json.dumps, after checking that both write the very same bytes.
# 2. Start-up until the start window is shown, against a bare Tk window (needs an X display; a
#    private Xvfb is started when DISPLAY is unset).
# 3. Pictures: showing one, "下一张" onto costly ones, and "下一张" on ordinary photos against a
#    Python program with Tkinter and Pillow.
# 4. One keystroke's search, against Python.
# 5. Long texts: keys in the editor after a large paste, a content window and a search on 40 MB.
#
# Knobs (environment): SAVE_ROUNDS (3) rounds of SAVE_REPETITIONS (5) samples of the mean of
# SAVE_ITERATIONS (5) calls, for each side; STARTUP_RUNS (30) runs of each; BUSY_WAIT (30) seconds
# at most to wait for an idle machine; PYTHON (python3); NEXT_ROUNDS (3) rounds of NEXT_PRESSES (8)
# presses of "下一张" each side, the Python side run by TK_PYTHON (/usr/bin/python3, Debian's, which has
# python3-tk and python3-pil).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
if [ $# -ne 1 ]; then
  echo "usage: bash bench/run.sh BUILD_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)

# The start-up benchmark needs a display: run the whole script under one.
if [ -z "${DISPLAY:-}" ]; then
  if [ -n "${TESMIR_BENCH_DISPLAY_TRIED:-}" ]; then
    echo "run.sh: no X display even under scripts/with-display.sh" >&2
    exit 1
  fi
  export TESMIR_BENCH_DISPLAY_TRIED=1
  exec bash "$root/scripts/with-display.sh" bash "$here/run.sh" "$build"
fi

python=${PYTHON:-python3}
iterations=${SAVE_ITERATIONS:-5}
repetitions=${SAVE_REPETITIONS:-5}
rounds=${SAVE_ROUNDS:-3}
startup_runs=${STARTUP_RUNS:-30}

save_bench="$build/bench/tesmir_save_bench"
program="$build/tesmir"
for f in "$save_bench" "$program" "$build/bench/tesmir_search_bench" "$build/bench/tesmir_editor_bench" \
         "$build/bench/tesmir_field_plan_bench"; do
  if [ ! -x "$f" ]; then
    echo "run.sh: $f is missing; build with -DTESMIR_BENCH=ON first (make bench)" >&2
    exit 1
  fi
done

# Other work on the machine spoils the wall times: wait a little for it to calm down (the build
# that `make bench` has just run, say), and note how busy the machine is before and after.
echo "== Waiting (at most ${BUSY_WAIT:-30} s) for other work on the machine to calm down"
busy_before=$("$python" "$here/busy.py" --wait "${BUSY_WAIT:-30}")
echo "other work keeps $busy_before CPUs busy"

work="$build/bench-work"
rm -rf "$work"
mkdir -p "$work/save"

echo "== Generating the technique store"
"$python" "$here/gen_store.py" "$work/store_input.json"

echo "== Checking that our writer and json.dumps write the same bytes"
"$save_bench" --input="$work/store_input.json" --emit="$work/ours.json"
"$python" - "$work/store_input.json" "$work/python.json" <<'EOF'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    store = json.load(f)
with open(sys.argv[2], "w", encoding="utf-8") as f:
    f.write(json.dumps(store))
EOF
same_bytes() {
  if ! cmp -s "$1" "$2"; then
    echo "run.sh: FAILED: $1 and $2 differ:" >&2
    cmp "$1" "$2" >&2 || true
    "$python" - "$1" "$2" <<'EOF' >&2
import sys
a, b = (open(p, "rb").read() for p in sys.argv[1:3])
i = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
print(f"sizes {len(a)} and {len(b)}; first difference at byte {i}:")
print("  ours:   ", a[max(0, i - 60):i + 60])
print("  python: ", b[max(0, i - 60):i + 60])
EOF
    exit 1
  fi
}
same_bytes "$work/ours.json" "$work/python.json"
echo "identical: $(wc -c <"$work/ours.json") bytes"

# Ours and Python's take turns, in rounds, so that a busy spell of the machine hits both alike.
cpp_results=() py_results=()
for round in $(seq 1 "$rounds"); do
  echo "== Serialising and saving, round $round of $rounds: ours (Google Benchmark)"
  "$save_bench" --input="$work/store_input.json" --save-dir="$work/save" \
    --iterations="$iterations" --repetitions="$repetitions" \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$work/cpp_$round.json" --benchmark_out_format=json
  same_bytes "$work/save/store.json" "$work/python.json"
  cpp_results+=("$work/cpp_$round.json")

  echo "== Serialising and saving, round $round of $rounds: Python"
  "$python" "$here/save_py.py" --input "$work/store_input.json" --save-dir "$work/save" \
    --out "$work/python_$round.json" --iterations "$iterations" --repetitions "$repetitions"
  same_bytes "$work/save/store_py.json" "$work/python.json"
  py_results+=("$work/python_$round.json")
done

echo "== Start-up until the start window is shown (DISPLAY=$DISPLAY)"
"$python" "$here/startup.py" --program "$program" --resources "$root/resources" \
  --out "$work/startup.json" --runs "$startup_runs"

echo "== Pictures and the guidance window"
"$python" "$here/pictures.py" --build "$build" --resources "$root/resources" --work "$work/pictures" \
  --runs "${PICTURE_RUNS:-20}"

echo "== Pressing \"下一张\" onto costly pictures"
"$python" "$here/hostile_pictures.py" --build "$build" --work "$work/hostile" --runs "${HOSTILE_RUNS:-5}"

echo "== \"下一张\" on ordinary photos: ours, then Python with Tkinter and Pillow"
"$python" "$here/next_picture.py" --build "$build" --work "$work/next" --rounds "${NEXT_ROUNDS:-3}" \
  --presses "${NEXT_PRESSES:-8}" --tk-python "${TK_PYTHON:-/usr/bin/python3}"

echo "== One keystroke's search on 20,000 texts: ours, then Python"
mkdir -p "$work/search"
"$python" "$here/search_data.py" "$work/search/store.json" "$work/search/keystrokes.txt"
"$build/bench/tesmir_search_bench" --store="$work/search/store.json" --keystrokes="$work/search/keystrokes.txt" \
  --out="$work/search/ours.json" --repeat="${SEARCH_REPEAT:-50}"
"$python" "$here/search_py.py" --store "$work/search/store.json" --keystrokes "$work/search/keystrokes.txt" \
  --ours "$work/search/ours.json" --repeat "${SEARCH_REPEAT:-50}" --markdown "$work/search/search.md"

echo "== Long texts: the editor, a content window and the search on texts of up to 40 MB"
"$python" "$here/long_texts.py" --bench "$build/bench/tesmir_editor_bench" --resources "$root/resources" \
  --markdown "$work/long_texts.md"

echo "== The rotation plan: 1,000 fields × 20 seasons opened, checked and reported"
intervals=()
[ -f "$root/resources/除草剂后茬表.txt" ] && intervals=(--intervals="$root/resources/除草剂后茬表.txt")
"$build/bench/tesmir_field_plan_bench" --store="$root/resources/data_bank_dict.txt" "${intervals[@]}" \
  --work="$work/field_plan" --repeat="${PLAN_REPEAT:-5}" | tee "$work/field_plan.txt"

echo "== The rotation chart: the plan window's chart of 1,000 fields × 20 seasons drawn and scrolled"
(cd "$root/resources" && "$build/bench/tesmir_editor_bench" --mode=chart) | tee "$work/rotation_chart.json"

busy_after=$("$python" "$here/busy.py")

echo
"$python" "$here/report.py" --cpp "${cpp_results[@]}" --python "${py_results[@]}" \
  --startup "$work/startup.json" --markdown "$work/results.md" \
  --busy "$busy_before" "$busy_after"
echo
echo "(results also in $work/results.md, $work/pictures/pictures.md, $work/hostile/hostile.md, $work/next/next.md, $work/search/search.md and $work/long_texts.md)"
