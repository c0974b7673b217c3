#!/usr/bin/env python3
"""Pressing "下一张" onto a costly picture: the window held, before and after.

Makes the pictures (a photo to start from; a progressive JPEG of 4000 x 4000 with 2,647 scans; one
of 4000 x 4000 with 100 scans, the most we still decode; an interlaced 16-bit PNG of 15800 x 15800),
then for each: `before`, the picture shown on the event loop as the window used to (one run: they
are slow), and `after`, a real content window pressed onto it (--runs runs, medians).

usage: hostile_pictures.py --build BUILD --work DIR [--runs N]
"""
import argparse
import json
import os
import statistics
import struct
import subprocess
import sys
import zlib


def run_json(cmd, cwd=None):
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, cwd=cwd).stdout
    return json.loads(out.strip().splitlines()[-1])


def jpeg_with_scans(work, name, size, scans):
    """A flat picture coded as DC + three AC scans, the first AC scan then repeated: each repeat
    is a few bytes (end-of-band runs) and makes libjpeg go over every block of the picture again."""
    path = os.path.join(work, name)
    if os.path.exists(path):
        return path
    ppm = os.path.join(work, f"flat-{size}.ppm")
    subprocess.run(["convert", "-size", f"{size}x{size}", "xc:#6a8040", f"ppm:{ppm}"], check=True)
    script = os.path.join(work, "scans.txt")
    with open(script, "w") as f:
        f.write("0 1 2: 0 0 0 0;\n0: 1 63 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n")
    coded = os.path.join(work, f"flat-{size}.jpg")
    subprocess.run(["cjpeg", "-quality", "80", "-scans", script, "-outfile", coded, ppm], check=True)
    os.remove(ppm)
    d = open(coded, "rb").read()
    i, segments, scan_list = 2, [], []
    while d[i + 1] != 0xD9:
        marker, length = d[i + 1], (d[i + 2] << 8) | d[i + 3]
        j = i + 2 + length
        if marker == 0xDA:
            while not (d[j] == 0xFF and d[j + 1] != 0 and not 0xD0 <= d[j + 1] <= 0xD7):
                j += 1
            scan_list.append(d[i:j])
        else:
            segments.append(d[i:j])
        i = j
    body = b"".join(segments) + b"".join(scan_list) + scan_list[1] * (scans - len(scan_list))
    with open(path, "wb") as f:
        f.write(b"\xff\xd8" + body + b"\xff\xd9")
    return path


def interlaced_png16(work, name, size):
    """A flat 16-bit RGB picture, Adam7-interlaced, written directly (zlib streams it)."""
    path = os.path.join(work, name)
    if os.path.exists(path):
        return path
    pixel = struct.pack(">HHH", 0x6a6a, 0x8080, 0x4040)
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
    z = zlib.compressobj(9)
    chunks = []
    for x0, y0, dx, dy in passes:
        w = (size - x0 + dx - 1) // dx if size > x0 else 0
        h = (size - y0 + dy - 1) // dy if size > y0 else 0
        if w == 0 or h == 0:
            continue
        row = b"\x00" + pixel * w
        for _ in range(h):
            chunks.append(z.compress(row))
    chunks.append(z.flush())

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 16, 2, 0, 0, 1)))
        f.write(chunk(b"IDAT", b"".join(chunks)))
        f.write(chunk(b"IEND", b""))
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=5)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    bench = os.path.abspath(os.path.join(a.build, "bench", "tesmir_hostile_picture_bench"))

    # The window runs in the program folder, as the program does; the files are named from anywhere.
    program = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    a.work = os.path.abspath(a.work)
    first = os.path.join(a.work, "photo.jpg")
    if not os.path.exists(first):
        subprocess.run(["convert", "-seed", "7", "-size", "1600x1200", "plasma:fractal", "-quality", "90", first],
                       check=True)
    cases = [
        ("progressive JPEG, 4000 x 4000, 2,647 scans", jpeg_with_scans(a.work, "scans2647-4000.jpg", 4000, 2647)),
        ("progressive JPEG, 4000 x 4000, 100 scans (still decoded)", jpeg_with_scans(a.work, "scans100-4000.jpg", 4000, 100)),
        ("interlaced 16-bit PNG, 15800 x 15800", interlaced_png16(a.work, "interlaced16-15800.png", 15800)),
    ]
    lines = ["| picture (file size) | before: window held | before: peak memory | after: window answers | "
             "after: longest event-loop pass | after: answer in the area | after: peak memory | shown |",
             "|---|---:|---:|---:|---:|---:|---:|---|"]
    for title, path in cases:
        before = run_json([bench, "--mode=before", "--picture=" + path])
        after = [run_json([bench, "--mode=after", "--first=" + first, "--picture=" + path], cwd=program) for _ in range(a.runs)]
        med = lambda key: statistics.median(r[key] for r in after)
        shown = "picture" if after[0]["shown"] else ("refused, reason shown" if after[0]["refused"] else "empty")
        size_mb = os.path.getsize(path) / 1e6
        lines.append(f"| {title} ({size_mb:.2f} MB) | {before['held_ms'] / 1000:.1f} s | {before['peak_mb']} MB | "
                     f"{med('answers_ms'):.1f} ms | {med('longest_pass_ms'):.1f} ms | {med('done_ms'):.0f} ms | "
                     f"{int(med('peak_mb'))} MB | {shown} |")
        print(lines[-1], flush=True)
    text = "\n".join(lines)
    print()
    print(text)
    with open(os.path.join(a.work, "hostile.md"), "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
