#!/usr/bin/env python3
"""The Python side of the save benchmark: json.dumps with its defaults, and saving with it.

usage: save_py.py --input STORE.json --save-dir DIR --out RESULT.json [--emit OUT.json]
                  [--iterations N] [--repetitions N]

The input is loaded once, outside the timing. --emit writes json.dumps(store) to a file for the
byte comparison with the program's writer. Each measurement is `repetitions` samples of the mean
wall time of `iterations` calls (timeit), the same scheme as the Google Benchmark side.

Timed:
  dumps          json.dumps(store)
  save_write     json.dumps + open/write
  save_fsync     json.dumps + open/write + flush + os.fsync
  save_atomic    json.dumps + temp file, write, os.fsync, os.replace, fsync of the folder: the same
                 steps as platform::write_file_atomic
  loads          json.loads of the saved form: reading the store back
"""

import argparse
import json
import os
import platform
import sys
import tempfile
import timeit


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--input", required=True)
    ap.add_argument("--save-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--emit")
    ap.add_argument("--iterations", type=int, default=5)
    ap.add_argument("--repetitions", type=int, default=15)
    args = ap.parse_args()

    with open(args.input, encoding="utf-8") as f:
        store = json.load(f)
    saved_text = json.dumps(store)
    saved_size = len(saved_text)

    if args.emit:
        with open(args.emit, "w", encoding="utf-8") as f:
            f.write(json.dumps(store))

    path = os.path.join(args.save_dir, "store_py.json")

    def dumps():
        json.dumps(store)

    def save_write():
        text = json.dumps(store)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def save_fsync():
        text = json.dumps(store)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())

    def save_atomic():
        text = json.dumps(store)
        fd, tmp = tempfile.mkstemp(prefix=".store_py.json.", dir=args.save_dir)
        try:
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                f.write(text)
                f.flush()
                os.fsync(f.fileno())
            os.replace(tmp, path)
        except BaseException:
            os.unlink(tmp)
            raise
        dfd = os.open(args.save_dir, os.O_RDONLY | os.O_DIRECTORY)
        try:
            os.fsync(dfd)
        finally:
            os.close(dfd)

    def loads():
        json.loads(saved_text)

    results = {
        "python": f"{platform.python_implementation()} {platform.python_version()} ({sys.executable})",
        "c_encoder": json.encoder.c_make_encoder is not None,
        "saved_size": saved_size,
        "iterations": args.iterations,
        "repetitions": args.repetitions,
        "seconds": {},
    }
    for name, fn in [("dumps", dumps), ("save_write", save_write), ("save_fsync", save_fsync),
                     ("save_atomic", save_atomic), ("loads", loads)]:
        fn()  # one untimed call, as Google Benchmark's first repetition is preceded by none
        samples = timeit.Timer(fn).repeat(repeat=args.repetitions, number=args.iterations)
        results["seconds"][name] = [s / args.iterations for s in samples]

    with open(args.out, "w", encoding="utf-8") as f:
        json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
