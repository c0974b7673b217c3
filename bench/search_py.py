#!/usr/bin/env python3
"""One keystroke's search done in Python, the comparison side of tesmir_search_bench.

The same texts in the same order (the peanut record's "栽培技术", "生育期", "除草剂"), folded the
same way once before timing: one str.translate table turns the full-width ASCII forms
(U+FF01..U+FF5E) and U+3000 into ASCII and A-Z into a-z. Each keystroke folds and trims the query,
scans every folded name and text with `in`, keeps the first 200 matches and cuts their excerpts
(12 characters either side of the first match, line breaks and tabs as spaces, "…" where cut).
The number of matches must equal ours for every keystroke; the table compares the medians.

usage: search_py.py --store STORE.json --keystrokes LINES.txt --ours RESULT.json [--repeat N] [--markdown OUT]
"""

import argparse
import json
import statistics
import sys
import time

SHOWN = 200
CONTEXT = 12
FOLD = {c: c - 0xFF01 + 0x21 for c in range(0xFF01, 0xFF5F)}
FOLD[0x3000] = 0x20
FOLD = {k: (v + 32 if 0x41 <= v <= 0x5A else v) for k, v in FOLD.items()}
FOLD.update({c: c + 32 for c in range(0x41, 0x5B)})
LINE = str.maketrans({"\n": " ", "\r": " ", "\t": " "})


def excerpt(text: str, folded: str, q: str) -> str:
    m = folded.find(q)
    if m < 0:
        start, end = 0, min(len(text), 2 * CONTEXT)
    else:
        start, end = max(0, m - CONTEXT), min(len(text), m + len(q) + CONTEXT)
    return ("…" if start > 0 else "") + text[start:end].replace("\r\n", "\n").translate(LINE) + ("…" if end < len(text) else "")


def keystroke(index, query: str):
    q = query.translate(FOLD).strip(" ")
    if not q:
        return 0, []
    hits = [i for i, (_, _, fname, ftext) in enumerate(index) if q in fname or q in ftext]
    rows = [excerpt(index[i][1], index[i][3], q) for i in hits[:SHOWN]]
    return len(hits), rows


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--store", required=True)
    ap.add_argument("--keystrokes", required=True)
    ap.add_argument("--ours", required=True)
    ap.add_argument("--repeat", type=int, default=50)
    ap.add_argument("--markdown")
    a = ap.parse_args()
    with open(a.store, encoding="utf-8") as f:
        peanut = json.load(f)["花生"]
    t0 = time.perf_counter()
    index = [(name, text, name.translate(FOLD), text.translate(FOLD))
             for kind in ("栽培技术", "生育期", "除草剂") for name, text in peanut[kind].items() if isinstance(text, str)]
    build_ms = (time.perf_counter() - t0) * 1000
    with open(a.keystrokes, encoding="utf-8") as f:
        keys = f.read().split("\n")[:-1]
    with open(a.ours, encoding="utf-8") as f:
        ours = json.load(f)

    rows = []
    for key, our in zip(keys, ours["keystrokes"], strict=True):
        times = []
        for _ in range(a.repeat):
            t = time.perf_counter()
            total, _ = keystroke(index, key)
            times.append((time.perf_counter() - t) * 1e6)
        if total != our["total"]:
            sys.exit(f"search_py.py: FAILED: {key!r}: Python finds {total}, ours {our['total']}")
        rows.append((key, total, our["median_us"], statistics.median(times)))

    ours_mean = statistics.mean(r[2] for r in rows)
    py_mean = statistics.mean(r[3] for r in rows)
    lines = [f"{len(index)} texts; index built: ours {ours['build_ms']:.1f} ms, Python {build_ms:.1f} ms", "",
             "| keystroke | matches | ours µs | Python µs | ours/Python |", "|---|---:|---:|---:|---:|"]
    for key, total, o, p in rows:
        lines.append(f"| `{key}` | {total} | {o:.0f} | {p:.0f} | {o / p:.2f} |")
    lines.append(f"| **mean of {len(rows)} keystrokes** | | **{ours_mean:.0f}** | **{py_mean:.0f}** | **{ours_mean / py_mean:.2f}** |")
    text = "\n".join(lines)
    print(text)
    if a.markdown:
        with open(a.markdown, "w", encoding="utf-8") as f:
            f.write(text + "\n")
    if ours_mean >= py_mean:
        sys.exit("search_py.py: ours is not faster than Python")


if __name__ == "__main__":
    main()
