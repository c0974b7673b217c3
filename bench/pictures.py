#!/usr/bin/env python3
"""Pictures and the guidance window, measured side by side.

1. Showing a 12-megapixel photo-like JPEG in a 500 x 300 picture area (decode, scale, hand to Tk)
   against `djpeg -scale 1/8` on the same file, libjpeg-turbo's own reduced decode (the floor).
2. A sash drag: 30 size reports of that picture between 300 and 890 pixels wide, against one show
   and against Tk's own floor (the 30 pictures ready in memory, only handed to the photo).
3. Opening the guidance window with its first content window (its picture shown), against the
   start window's own start.

usage: pictures.py --build BUILD --resources DIR --work DIR [--runs N]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time


def timed(cmd, env=None, cwd=None):
    start = time.perf_counter()
    subprocess.run(cmd, env=env, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000.0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--runs", type=int, default=20)
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)

    photo = os.path.join(a.work, "photo-12mp.jpg")
    if not os.path.exists(photo):
        # A photo-like picture: fractal texture, softened, at camera quality.
        subprocess.run(["convert", "-seed", "7", "-size", "4000x3000", "plasma:fractal", "-blur", "0x1.2",
                        "-quality", "92", photo], check=True)
    size_mb = os.path.getsize(photo) / 1e6

    # 1 and 2: djpeg and our show take turns in rounds.
    djpeg = []
    ours_show, ours_drag, ours_sharp, tk_floor, ours_drag_shown = [], [], [], [], []
    for _ in range(3):
        for _ in range(a.runs):
            djpeg.append(timed(["djpeg", "-scale", "1/8", "-outfile", os.devnull, photo]))
        out = os.path.join(a.work, "picture_bench.json")
        subprocess.run([os.path.abspath(os.path.join(a.build, "bench", "tesmir_picture_bench")), "--picture=" + photo,
                        "--benchmark_repetitions=5", "--benchmark_out=" + out, "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") != "iteration":
                    continue
                ms = b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6
                name = b["name"]
                # The drag and Tk's floor run into a photo no widget shows (/0, as the show) and into
                # one a label shows (/1): the floor is compared with the shown one.
                if name.startswith("BM_TkFloor30/0"):
                    continue
                (ours_show if name.startswith("BM_ShowPicture")
                 else ours_sharp if name.startswith("BM_SharpAfterDrag")
                 else tk_floor if name.startswith("BM_TkFloor30/1")
                 else ours_drag_shown if name.startswith("BM_SashDrag30/1") else ours_drag).append(ms)

    # 3: the program itself, exiting when its start window is shown, or after "技术指导" has opened
    # the guidance window and its first content window shows its picture.
    home = tempfile.mkdtemp(prefix="tesmir-bench-")
    env = dict(os.environ, HOME=home)
    program = os.path.abspath(os.path.join(a.build, "tesmir"))
    for mode in ("1", "guidance"):  # warm-up, and the data folder created
        timed([program], env=dict(env, TESMIR_EXIT_WHEN_MAPPED=mode), cwd=a.resources)
    start_runs, guide_runs = [], []
    for i in range(a.runs):
        order = [("1", start_runs), ("guidance", guide_runs)]
        if i % 2:
            order.reverse()
        for mode, runs in order:
            runs.append(timed([program], env=dict(env, TESMIR_EXIT_WHEN_MAPPED=mode), cwd=a.resources))

    med = statistics.median
    show, drag, floor, tk_drag = med(ours_show), med(ours_drag), med(djpeg), med(tk_floor)
    drag_shown = med(ours_drag_shown)
    start, guide = med(start_runs), med(guide_runs)
    opening = guide - start
    rows = [
        ("show a 12 MP JPEG in 500 x 300: ours (decode, scale, to Tk)", show, f"{show / floor:.2f} x djpeg", 1.5, show / floor),
        ("`djpeg -scale 1/8` on the same file (process included)", floor, "", None, None),
        ("sash drag: 30 size reports, 300 to 890 px", drag, f"{drag / show:.2f} x one show", 3.0, drag / show),
        ("the same drag into a shown photo, against Tk's floor", drag_shown, f"{drag_shown / tk_drag:.2f} x Tk's floor",
         1.5, drag_shown / tk_drag),
        ("Tk's floor: the 30 pictures ready, handed to the shown photo", tk_drag, "", None, None),
        ("the sharp picture once the drag stops (890 px)", med(ours_sharp), f"{med(ours_sharp) / show:.2f} x one show",
         None, None),
        ("program start to start window shown", start, "", None, None),
        ("start window, then 技术指导 to its first content window with picture", guide, "", None, None),
        ("opening the guidance window and content window (difference)", opening,
         f"{opening / start:.2f} x start", 2.0, opening / start),
    ]
    lines = [f"Photo: {photo} ({size_mb:.1f} MB, 4000 x 3000); {a.runs} runs x 3 rounds each side.", "",
             "| | median ms | ratio | target | met |", "|---|---:|---:|---:|---|"]
    for name, ms, ratio, target, value in rows:
        met = "" if target is None else ("yes" if value <= target else "NO")
        lines.append(f"| {name} | {ms:.1f} | {ratio} | {'' if target is None else f'<= {target}'} | {met} |")
    text = "\n".join(lines)
    print(text)
    with open(os.path.join(a.work, "pictures.md"), "w") as f:
        f.write(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
