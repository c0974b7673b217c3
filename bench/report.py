#!/usr/bin/env python3
"""Prints the table of bench/run.sh from the results of the three timing programs.

usage: report.py --cpp CPP.json... --python PYTHON.json... --startup STARTUP.json [--markdown OUT.md]
                 [--busy BEFORE AFTER]

The samples of several rounds (one file of each side per round) are pooled.

Times are wall time per call in milliseconds: the median and the best of the samples. Ratios are
ours / theirs on the medians, so below 1 means ours is faster.
"""

import argparse
import datetime
import json
import os
import platform
import statistics
import sys


def cpu_model() -> str:
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def cpp_samples(data: dict) -> dict:
    samples = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        if b.get("error_occurred"):
            sys.exit(f"report.py: {b['run_name']} failed: {b.get('error_message')}")
        assert b["time_unit"] == "ms", b["time_unit"]
        samples.setdefault(b["run_name"].split("/iterations:")[0], []).append(b["real_time"] / 1000.0)
    return samples


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpp", nargs="+", required=True)
    ap.add_argument("--python", nargs="+", required=True)
    ap.add_argument("--startup", required=True)
    ap.add_argument("--markdown")
    ap.add_argument("--busy", nargs=2, type=float, help="output of busy.py before and after the run")
    args = ap.parse_args()

    ours, theirs, pys = {}, {}, []
    for path in args.cpp:
        with open(path, encoding="utf-8") as f:
            for name, samples in cpp_samples(json.load(f)).items():
                ours.setdefault(name, []).extend(samples)
    for path in args.python:
        with open(path, encoding="utf-8") as f:
            pys.append(json.load(f))
        for name, samples in pys[-1]["seconds"].items():
            theirs.setdefault(name, []).extend(samples)
    py = pys[0]
    with open(args.startup, encoding="utf-8") as f:
        st = json.load(f)

    lines = []
    out = lines.append

    def row(label, samples, against=None):
        med, best = statistics.median(samples) * 1e3, min(samples) * 1e3
        ratio = ""
        if against is not None:
            ratio = f"{statistics.median(against) / statistics.median(samples):10.2f}"
        out(f"| {label:<66} | {med:9.2f} | {best:9.2f} | {ratio:>10} |")

    now = datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")
    out(f"Measured {now} on {os.cpu_count()} CPUs, {cpu_model()}")
    if args.busy:
        out(f"Other work on the machine, in CPUs kept busy, just before and just after: "
            f"{args.busy[0]:.2f} and {args.busy[1]:.2f}")
        if max(args.busy) > 0.25:
            out("WARNING: the machine was not idle, so the wall times are unreliable: run again when it is.")
    out(f"Python: {py['python']}, C encoder: {py['c_encoder']}")
    out("")
    out(f"Saving and reading back a technique store: {py['saved_size']:,} bytes in the saved form. "
        f"{len(pys)} alternating rounds of {py['repetitions']} samples of the mean of {py['iterations']} calls, "
        f"for each side; wall time per call.")
    out("Ratio: ours / this row, on the medians (below 1: ours is faster).")
    out("")
    out(f"| {'':<66} | {'median ms':>9} | {'best ms':>9} | {'ours/this':>10} |")
    out(f"|{'-' * 68}|{'-' * 11}|{'-' * 11}|{'-' * 12}|")
    ser = ours["serialise/to_json_text"]
    row("(a) ours: store::to_json_text", ser)
    row("(a) Python: json.dumps", theirs["dumps"], ser)
    row("(a) for reference: nlohmann dump(-1, ' ', true)", ours["serialise/nlohmann_dump"], ser)
    save = ours["save/to_json_text+atomic"]
    row("(b) ours: to_json_text + write_file_atomic (fsync, rename)", save)
    row("(b) Python: json.dumps + open/write", theirs["save_write"], save)
    row("(b) Python: json.dumps + open/write + os.fsync", theirs["save_fsync"], save)
    row("(b) Python: json.dumps + temp file, fsync, os.replace, fsync dir", theirs["save_atomic"], save)
    load = ours["load/parse_json"]
    row("(c) ours: store::parse_json of the saved form", load)
    row("(c) Python: json.loads", theirs["loads"], load)
    row("(c) for reference: nlohmann ordered_json::parse", ours["load/nlohmann_parse"], load)
    out("")
    ser_ratio = statistics.median(ser) / statistics.median(theirs["dumps"])
    verdict = "met" if ser_ratio <= 1.0 else "NOT MET"
    out(f"Target, serialisation at least as fast as json.dumps: {verdict} "
        f"(ours takes {ser_ratio:.2f} x the time of json.dumps)")
    save_ratio = statistics.median(save) / statistics.median(theirs["save_atomic"])
    out(f"Whole save against the same steps in Python: ours takes {save_ratio:.2f} x the time")
    load_ratio = statistics.median(load) / statistics.median(theirs["loads"])
    out(f"Reading the store back against json.loads: ours takes {load_ratio:.2f} x the time")
    out("")

    t, w = st["seconds"]["tesmir"], st["seconds"]["wish"]
    out(f"Start-up until the start window is shown: {st['runs']} runs each, taking turns, "
        f"process start to exit, wall time.")
    out("")
    out("Ratios: this row / the bare Tk window, on the medians, the bests and the median CPU times.")
    out("")
    out(f"| {'':<58} | {'median ms':>9} | {'best ms':>9} | {'CPU ms':>7} | "
        f"{'median/wish':>11} | {'best/wish':>9} | {'CPU/wish':>8} |")
    out(f"|{'-' * 60}|{'-' * 11}|{'-' * 11}|{'-' * 9}|{'-' * 13}|{'-' * 11}|{'-' * 10}|")
    cpu = st.get("cpu_seconds", {})

    def srow(label, samples, cpu_samples=None):
        med = statistics.median(samples)
        cpu_med = f"{statistics.median(cpu_samples) * 1e3:7.1f}" if cpu_samples else ""
        cpu_ratio = (f"{statistics.median(cpu_samples) / statistics.median(cpu['wish']):8.2f}"
                     if cpu_samples and cpu.get("wish") else "")
        out(f"| {label:<58} | {med * 1e3:9.1f} | {min(samples) * 1e3:9.1f} | {cpu_med:>7} | "
            f"{med / statistics.median(w):11.2f} | {min(samples) / min(w):9.2f} | {cpu_ratio:>8} |")

    srow("tesmir (TESMIR_EXIT_WHEN_MAPPED=1)", t, cpu.get("tesmir"))
    srow(f"bare Tk window ({os.path.basename(st['wish'])}, tkwait visibility .)", w, cpu.get("wish"))
    if "wish_text" in st["seconds"]:
        srow("for reference: wish, a ttk::label of bold Chinese text", st["seconds"]["wish_text"],
             cpu.get("wish_text"))
    if st["first_start_seconds"]:
        srow(f"tesmir first start, empty HOME ({len(st['first_start_seconds'])} runs)", st["first_start_seconds"])
    out("")
    st_ratio = statistics.median(t) / statistics.median(w)
    verdict = "met" if st_ratio <= 1.3 else "NOT MET"
    out(f"Target, start-up within 1.3 x a bare Tk window: {verdict} (ratio of the medians {st_ratio:.2f})")

    text = "\n".join(lines)
    print(text)
    if args.markdown:
        with open(args.markdown, "w", encoding="utf-8") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    main()
