#!/usr/bin/env python3
"""Prints how many CPUs the rest of the machine keeps busy, over one second of doing nothing.

usage: busy.py [--wait SECONDS]

Read from /proc/stat before and after a one-second sleep. With --wait, samples again while the
figure is above 0.25 CPUs (for a build that is just ending, say), for at most that many seconds,
and prints the last one. report.py warns when it is above 0.25.
"""

import argparse
import os
import time

THRESHOLD = 0.25


def busy_and_total():
    with open("/proc/stat", encoding="ascii") as f:
        fields = [int(x) for x in f.readline().split()[1:]]
    idle = fields[3] + fields[4]  # idle, iowait
    return sum(fields[:8]) - idle, sum(fields[:8])


def busy_cpus() -> float:
    b0, t0 = busy_and_total()
    time.sleep(1.0)
    b1, t1 = busy_and_total()
    return (os.cpu_count() or 1) * (b1 - b0) / max(1, t1 - t0)


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--wait", type=float, default=0.0)
    args = ap.parse_args()
    deadline = time.monotonic() + args.wait
    busy = busy_cpus()
    while busy > THRESHOLD and time.monotonic() < deadline:
        busy = busy_cpus()
    print(f"{busy:.2f}")


if __name__ == "__main__":
    main()
