#!/usr/bin/env python3
""""下一张" on ordinary photos: ours against a Python program with Tkinter and Pillow.

Nine 12-megapixel photo-like JPEGs (4000 x 3000, quality 92, as in pictures.py). Ours: a real
content window (tesmir_hostile_picture_bench --mode=next) pressed through them once, so that each
is shown when first seen, left between presses until it has nothing more to do (as a reader looks
at a picture), the event loop waiting as the program's main loop does. Python:
next_picture_py.py, the same presses in a Tkinter window of the same size, decoding with Pillow
on the event loop (plain, and with Image.draft). The sides take turns in rounds.

usage: next_picture.py --build BUILD --work DIR [--rounds N] [--presses N] [--tk-python PY] [--ours BIN]
(--ours: another tesmir_hostile_picture_bench than BUILD's, a build of an older version, say)
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))


def run_json(cmd, cwd=None):
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, cwd=cwd).stdout
    return json.loads(out.strip().splitlines()[-1])


def photo(work, name, seed):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        subprocess.run(["convert", "-seed", str(seed), "-size", "4000x3000", "plasma:fractal", "-blur", "0x1.2",
                        "-quality", "92", path], check=True)
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--presses", type=int, default=8)
    ap.add_argument("--tk-python", default="/usr/bin/python3")
    ap.add_argument("--ours")
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    bench = os.path.abspath(a.ours or os.path.join(a.build, "bench", "tesmir_hostile_picture_bench"))
    photos = [os.path.abspath(photo(a.work, f"photo-{i + 1}.jpg", 7 + i)) for i in range(9)]
    first, second = photos[0], photos[1]

    ours, passes, plain, draft = [], [], [], []
    area = shown = None
    for _ in range(a.rounds):
        r = run_json([bench, "--mode=next", "--first=" + first, "--picture=" + second, f"--presses={a.presses}"] + photos,
                     cwd=os.path.join(here, "..", "resources"))  # the program folder, as the program runs in
        ours += r["next_ms"]
        passes += r["passes"]
        area, shown = r["area"], r["shown"]
        for way, out in (("plain", plain), ("draft", draft)):
            p = run_json([a.tk_python, os.path.join(here, "next_picture_py.py"), "--area", f"{area[0]}x{area[1]}",
                          f"--presses={a.presses}", f"--way={way}"] + photos)
            if p["shown"] != shown:
                print(f"next_picture.py: Python showed {p['shown']}, ours {shown}", file=sys.stderr)
            out += p["next_ms"]

    med = statistics.median
    o = med(ours)
    lines = [f"Nine 4000 x 3000 JPEGs (quality 92) into a picture area of {area[0]} x {area[1]} (shown "
             f"{shown[0]} x {shown[1]}); {a.rounds} rounds of {a.presses} presses each side.", "",
             "| \"下一张\" until the picture is in the area | median ms | best ms | ours/this |",
             "|---|---:|---:|---:|",
             f"| ours (decoded off the event loop; {med(passes):.0f} event-loop passes a press) | **{o:.1f}** | "
             f"{min(ours):.1f} | |",
             f"| Python + Tkinter + Pillow, `Image.draft` (reduced JPEG decode) | {med(draft):.1f} | {min(draft):.1f} | "
             f"**{o / med(draft):.2f}** |",
             f"| Python + Tkinter + Pillow, plain `Image.open` + `resize` | {med(plain):.1f} | {min(plain):.1f} | "
             f"{o / med(plain):.2f} |"]
    text = "\n".join(lines)
    print(text)
    with open(os.path.join(a.work, "next.md"), "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
