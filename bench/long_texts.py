#!/usr/bin/env python3
"""Long texts: keystrokes in the editor after a large paste, a content window opening on 40 MB, and a
search keystroke over 40 MB (tesmir_editor_bench), against the targets below. Prints a Markdown
table; exits with status 1 when a run fails (not when a target is missed: the table says so)."""
import argparse
import json
import os
import statistics
import subprocess
import sys

# Targets: the program never freezes. A key in the editor answers within 0.1 s after a 200 kB
# paste and 0.5 s after 1 MB; after 5 MB (shown read-only in part) a key costs nothing; a content
# window on 40 MB opens within 3 s and answers a resize or a scroll within 0.5 s; a search keystroke
# over 40 MB takes at most 0.5 s.
KEY_TARGET_MS = {200: 100, 1000: 500, 5000: 50}
OPEN_TARGET_MS, EVENT_TARGET_MS, SEARCH_TARGET_MS = 3000, 500, 500


def run(bench, resources, args, timeout):
    out = subprocess.run([os.path.abspath(bench), *args], cwd=resources, capture_output=True, text=True, timeout=timeout)
    if out.returncode != 0:
        sys.exit(f"long_texts.py: {' '.join(args)} failed: {out.stderr}")
    return json.loads(out.stdout.strip().splitlines()[-1])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bench", required=True)
    p.add_argument("--resources", required=True)
    p.add_argument("--markdown")
    a = p.parse_args()
    rows = ["| | measured | target | |", "|---|---:|---:|---|"]

    def row(what, ms, target):
        rows.append(f"| {what} | {ms:,.1f} ms | {target:,} ms | {'met' if ms <= target else '**missed**'} |")

    for kb, target in KEY_TARGET_MS.items():
        r = run(a.bench, a.resources, ["--mode=editor", f"--kb={kb}", "--keys=5"], 600)
        row(f"editor: paste {kb:,} kB of one line (once)", r["paste_ms"], 10 * target if kb < 5000 else 3000)
        row(f"editor: one key after it (median of 5)", statistics.median(r["key_ms"]), target)
    r = run(a.bench, a.resources, ["--mode=content", "--mb=40"], 600)
    row("content window: open on 40 MB of one line", r["open_ms"], OPEN_TARGET_MS)
    row("content window: resize", r["resize_ms"], EVENT_TARGET_MS)
    row("content window: scroll", r["scroll_ms"], EVENT_TARGET_MS)
    r = run(a.bench, a.resources, ["--mode=search", "--mb=40"], 600)
    for query, ms in r["keystroke_ms"].items():
        row(f"search over 40 MB: `{query}`", ms, SEARCH_TARGET_MS)
    table = "\n".join(rows)
    print(table)
    if a.markdown:
        with open(a.markdown, "w", encoding="utf-8") as f:
            f.write(table + "\n")


if __name__ == "__main__":
    main()
