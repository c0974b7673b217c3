#!/usr/bin/env python3
"""Writes the store and the keystrokes of the search benchmark.

The 20,000 texts are those of gen_store.py (same seed), laid out the way the program keeps them:
the peanut record's "栽培技术" (12,000 texts), "生育期" (5,000) and "除草剂" (3,000), each a flat
"name: text" object. The keystrokes are what a user types into the search entry, one prefix of
each query after the other, full-width forms and capitals included.

usage: search_data.py STORE_OUT KEYSTROKES_OUT
"""

import json
import sys

import gen_store

# Typed a character at a time; every prefix is one keystroke's search.
QUERIES = ["花生叶斑病", "轮作", "ｐＨ", "P2O5", "high-oleic", "12000株", "收获", "根瘤菌", "开花下针", "没有这个词"]


def flatten(store: dict) -> dict:
    techniques, stages, others = {}, {}, {}
    for group in store["花生"]["栽培技术"].values():
        for topic in group.values():
            techniques.update(topic)
    for stage, entry in store["花生"]["生育期"].items():
        for point, text in entry["要点"].items():
            stages[f"{stage}{point}"] = text

    def texts(value):
        if isinstance(value, str):
            yield value
        elif isinstance(value, list):
            for v in value:
                yield from texts(v)
        elif isinstance(value, dict):
            for v in value.values():
                yield from texts(v)

    for k, text in enumerate(texts(store["种植参数"])):
        others[f"除草剂{k + 1:04d}"] = text
    return {"花生": {"栽培技术": techniques, "生育期": stages, "除草剂": others}, "种植参数": {}}


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    flat = flatten(gen_store.make_store(gen_store.DEFAULT_TEXTS))
    count = sum(len(v) for v in flat["花生"].values())
    assert count == gen_store.DEFAULT_TEXTS, count
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        json.dump(flat, f, ensure_ascii=False)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        for q in QUERIES:
            for n in range(1, len(q) + 1):
                f.write(q[:n] + "\n")
    print(f"{count} texts; {sum(len(q) for q in QUERIES)} keystrokes")


if __name__ == "__main__":
    main()
