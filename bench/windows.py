#!/usr/bin/env python3
"""Start-up of the Windows edition under Wine against the Linux edition on the same machine.

usage: windows.py --linux BUILD/tesmir --resources DIR --installer SETUP.exe --wish wish86.exe
                  --work DIR --out RESULT.json [--runs N]

Four things are timed for each edition, as wall time from just before the process starts until it
has ended, N runs each, taking turns so that a slow spell of the machine hits all alike:
  start     the program until its start window is shown (TESMIR_EXIT_WHEN_MAPPED=1);
  picture   the start window, then 技术指导 to the guidance window and its first content window
            showing a 12-megapixel JPEG (TESMIR_EXIT_WHEN_MAPPED=guidance; the picture sits in the
            data folder's picture folder of every growth stage, so whichever stage today is in
            shows it);
  wish      a bare Tk window (wish running `tkwait visibility .; exit`): the same Tk 8.6, so the
            Windows/Linux difference of this one is what Wine and Tk's Windows port cost together;
  process   a process that does nothing (`cmd /c exit` under Wine, `/bin/true` on Linux): Wine's
            own price for starting any Windows process.
The Windows edition is installed from its installer into a scratch Wine prefix (made by
scripts/windows/wine-env.sh) and started from its program folder as its shortcut does, with a
running `wineserver -p` (so the prefix is warm, as it is on a machine in use). Wine passes the
Unix environment on, TESMIR_EXIT_WHEN_MAPPED included.

Run through scripts/windows/wine-env.sh (the Wine variables set) under an X display with a window
manager; bench/windows.sh does all that.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STAGES = ["播种岀苗期", "幼苗期", "开花下针期", "结荚期", "饱果成熟期", "收获期"]
WISH_SCRIPT = "tkwait visibility .\nexit\n"


def output_of(cmd, cwd=None, env=None, timeout=120):
    """Runs a command; returns its status, output and wall time in ms. The output goes through a file:
    Wine's helper processes (services.exe and the like) inherit it and would hold a pipe open."""
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        status = subprocess.run(cmd, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                timeout=timeout).returncode
        elapsed = (time.perf_counter() - start) * 1000.0
        out.seek(0)
        return status, out.read().decode(errors="replace"), elapsed


def timed(cmd, cwd=None, env=None):
    status, text, elapsed = output_of(cmd, cwd, env)
    if status != 0:
        sys.exit(f"windows.py: {cmd} failed with status {status}:\n{text}")
    return elapsed


def run(cmd, timeout=300):
    status, text, _ = output_of(cmd, timeout=timeout)
    if status != 0:
        sys.exit(f"windows.py: {cmd} failed with status {status}:\n{text}")
    return text.strip()


def place_picture(photo, data_folder):
    for stage in STAGES:
        folder = os.path.join(data_folder, "技术图片", "花生", stage)
        os.makedirs(folder, exist_ok=True)
        shutil.copy(photo, os.path.join(folder, "photo-12mp.jpg"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--linux", required=True)
    ap.add_argument("--resources", required=True)
    ap.add_argument("--installer", required=True)
    ap.add_argument("--wish", required=True, help="wish86.exe of the cross-built Tcl/Tk")
    ap.add_argument("--work", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--runs", type=int, default=15)
    a = ap.parse_args()
    if "WINEPREFIX" not in os.environ:
        sys.exit("windows.py: run it through scripts/windows/wine-env.sh (bench/windows.sh does)")
    os.makedirs(a.work, exist_ok=True)

    photo = os.path.join(a.work, "photo-12mp.jpg")
    if not os.path.exists(photo):
        # The same photo-like picture as bench/pictures.py: fractal texture, softened, camera quality.
        run(["convert", "-seed", "7", "-size", "4000x3000", "plasma:fractal", "-blur", "0x1.2", "-quality", "92", photo])

    drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
    instdir = os.path.join(drive_c, "Program Files", "Tesmir")
    if not os.path.exists(os.path.join(instdir, "bin", "Tesmir.exe")):
        run(["wine", a.installer, "/S"])
        run(["wineserver", "-w"], timeout=120)
    # wish86.exe beside the program's own Tcl/Tk DLLs finds the installed script library.
    tcltk_bin = os.path.join(instdir, "bin")
    shutil.copy(a.wish, os.path.join(tcltk_bin, "wish86.exe"))
    # A warm prefix: a wineserver that stays, as on a Windows machine the system is already up.
    run(["wineserver", "-p"])
    target = "C:\\Program Files\\Tesmir\\bin\\Tesmir.exe"
    profile_unix = run(["winepath", "-u", run(["wine", "cmd", "/c", "echo %USERPROFILE%"]).splitlines()[-1].strip()])

    wish_exe = "C:\\Program Files\\Tesmir\\bin\\wish86.exe"
    with tempfile.TemporaryDirectory(prefix="tesmir-winbench-") as tmp:
        script = os.path.join(tmp, "bare_window.tcl")
        with open(script, "w") as f:
            f.write(WISH_SCRIPT)
        home = os.path.join(tmp, "home")
        os.mkdir(home)
        env = dict(os.environ, HOME=home)
        linux = os.path.abspath(a.linux)
        resources = os.path.abspath(a.resources)
        wish = shutil.which("wish8.6") or shutil.which("wish")
        script_win = run(["winepath", "-w", script])
        cases = {
            "linux_start": ([linux], resources, dict(env, TESMIR_EXIT_WHEN_MAPPED="1")),
            "linux_picture": ([linux], resources, dict(env, TESMIR_EXIT_WHEN_MAPPED="guidance")),
            "linux_wish": ([wish, script], tmp, env),
            "linux_process": (["/bin/true"], tmp, env),
            "wine_start": (["wine", target], instdir, dict(os.environ, TESMIR_EXIT_WHEN_MAPPED="1")),
            "wine_picture": (["wine", target], instdir, dict(os.environ, TESMIR_EXIT_WHEN_MAPPED="guidance")),
            "wine_wish": (["wine", wish_exe, script_win], tcltk_bin, os.environ),
            "wine_process": (["wine", "cmd", "/c", "exit"], tmp, os.environ),
        }
        # First runs (untimed): data folders created, then the picture put in place, caches warm.
        for name in ("linux_start", "wine_start"):
            cmd, cwd, e = cases[name]
            timed(cmd, cwd, e)
        place_picture(photo, os.path.join(home, "QZ_fold", "Tesmir_data"))
        place_picture(photo, os.path.join(profile_unix, "QZ_fold", "Tesmir_data"))
        names = list(cases)
        for name in names:
            timed(*cases[name])
        times = {name: [] for name in names}
        for k in range(a.runs):
            for name in names[k % len(names):] + names[:k % len(names)]:
                times[name].append(timed(*cases[name]))

    med = {name: statistics.median(v) for name, v in times.items()}
    result = {"runs": a.runs, "ms": times, "median_ms": med,
              "wine": run(["wine", "--version"]).splitlines()[0]}
    with open(a.out, "w", encoding="utf-8") as f:
        json.dump(result, f, indent=1, ensure_ascii=False)
    for name in names:
        print(f"{name:15s} median {med[name]:8.1f} ms")


if __name__ == "__main__":
    main()
