#!/usr/bin/env python3
"""Start-up benchmark: the program until its start window is shown, against a bare Tk window.

usage: startup.py --program BUILD/tesmir --resources DIR --out RESULT.json [--runs N]

Each run is timed from just before the process is started until it has ended, as wall time. The
program runs with TESMIR_EXIT_WHEN_MAPPED=1, so it ends as soon as its start window is visible;
`wish` runs a script that waits until its main window is visible and exits. Both run with the
program folder as working folder and the same temporary HOME (the program creates its data folder
<HOME>/QZ_fold/Tesmir_data there on the first, untimed, run). The two alternate, and the one that
goes first changes too, so that a slow spell of the machine hits both alike. For reference only, a
third command alternates with them: wish showing a line of bold Chinese text, which costs what any
window with CJK text costs (fontconfig and a CJK font).

Also recorded: the CPU time (user + system) of each run, which a busy machine disturbs less than
the wall time, though it leaves out the X server's share; and, every few rounds, the program's
very first start with an empty HOME.
"""

import argparse
import json
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WISH_SCRIPT = "tkwait visibility .\nexit\n"
# For reference only: a window with a line of bold Chinese text, which makes Tk load fontconfig and
# a CJK font as the program's start window does.
WISH_TEXT_SCRIPT = r"""ttk::label .l -text "\u82b1\u751f\u8f6e\u4f5c\u6280\u672f\u6307\u5bfc" -font [list "\u5fae\u8f6f\u96c5\u9ed1" 24 bold]
pack .l
tkwait visibility .
exit
"""


def find_wish() -> str:
    for name in ("wish8.6", "wish"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("startup.py: no wish found (it comes with the Debian package tk8.6)")


def timed(cmd, cwd, env, cpu=None) -> float:
    """Runs a command; returns its wall time and adds its CPU time (user + system) to `cpu`."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    r = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if cpu is not None:
        cpu.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
    if r.returncode != 0:
        sys.exit(f"startup.py: {cmd[0]} failed with status {r.returncode}:\n"
                 f"{r.stdout.decode(errors='replace')}{r.stderr.decode(errors='replace')}")
    return elapsed


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--first-runs", type=int, default=5)
    args = ap.parse_args()

    if not os.environ.get("DISPLAY"):
        sys.exit("startup.py: needs an X display (run it through scripts/with-display.sh)")
    program = os.path.abspath(args.program)
    resources = os.path.abspath(args.resources)
    wish = find_wish()

    with tempfile.TemporaryDirectory(prefix="tesmir-bench-home-") as tmp:
        script = os.path.join(tmp, "bare_window.tcl")
        with open(script, "w", encoding="utf-8") as f:
            f.write(WISH_SCRIPT)
        text_script = os.path.join(tmp, "text_window.tcl")
        with open(text_script, "w", encoding="utf-8") as f:
            f.write(WISH_TEXT_SCRIPT)
        home = os.path.join(tmp, "home")
        os.mkdir(home)
        env = dict(os.environ, HOME=home, TESMIR_EXIT_WHEN_MAPPED="1")
        commands = {"tesmir": [program], "wish": [wish, script], "wish_text": [wish, text_script]}
        names = list(commands)
        # The program sets FC_LANG=zh-cn for itself; the reference gets the same.
        envs = {"tesmir": env, "wish": env, "wish_text": dict(env, FC_LANG="zh-cn")}

        data_folder = os.path.join(home, "QZ_fold", "Tesmir_data")

        # Untimed warm-up, which also creates the data folder in HOME.
        for _ in range(2):
            for name in names:
                timed(commands[name], resources, envs[name])
        if not os.path.isdir(data_folder):
            sys.exit(f"startup.py: the program did not create {data_folder}")

        times = {name: [] for name in names}
        cpu = {name: [] for name in names}
        first = []
        every = max(1, args.runs // max(1, args.first_runs))
        for k in range(args.runs):
            # Each in turn, starting with a different one each round.
            for name in names[k % len(names):] + names[:k % len(names)]:
                times[name].append(timed(commands[name], resources, envs[name], cpu[name]))
            # Now and then, the program's first start: an empty HOME each time.
            if k % every == every - 1 and len(first) < args.first_runs:
                fresh = os.path.join(tmp, f"fresh{k}")
                os.mkdir(fresh)
                first.append(timed(commands["tesmir"], resources, dict(env, HOME=fresh)))

    result = {
        "wish": wish,
        "runs": args.runs,
        "seconds": times,
        "cpu_seconds": cpu,
        "first_start_seconds": first,
        "median_tesmir": statistics.median(times["tesmir"]),
        "median_wish": statistics.median(times["wish"]),
    }
    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
