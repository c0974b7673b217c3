#!/usr/bin/env python3
"""Writes the technique store both save benchmarks read: about 5 MB in its saved form.

The store holds 20,000 advice-like texts mixing Chinese characters, ASCII words, digits,
punctuation, line breaks, quotes and backslashes, and now and then a character above U+FFFF,
arranged in nested objects like the program's own store, plus planting figures (integers,
decimals, booleans, lists). A fixed seed makes it the same on every run and every machine.

The file is written in a different form from the saved one (UTF-8 characters, indentation),
so that both sides really parse it and produce the saved form themselves.

usage: gen_store.py OUTPUT [TEXTS]
"""

import json
import random
import sys

SEED = 20250601
DEFAULT_TEXTS = 20_000

# Phrases from peanut growing advice.
PHRASES = [
    "花生", "轮作", "连作障碍", "土壤", "深耕", "整地", "起垄", "覆膜", "播种", "出苗", "齐苗",
    "间苗", "补苗", "清棵", "中耕", "除草", "培土", "追肥", "基肥", "有机肥", "磷肥", "钾肥",
    "钙肥", "硼肥", "根瘤菌", "灌溉", "排水", "防涝", "抗旱", "开花下针", "结荚", "饱果",
    "成熟", "收获", "晾晒", "贮藏", "叶斑病", "青枯病", "白绢病", "锈病", "蛴螬", "蚜虫",
    "棉铃虫", "地老虎", "病虫害防治", "化学调控", "控旺", "徒长", "倒伏", "荚果", "籽仁",
    "百果重", "出仁率", "含油量", "蛋白质", "小麦", "玉米", "甘薯", "大豆", "前茬", "后茬",
    "秸秆还田", "测土配方", "种子处理", "拌种", "包衣", "晒种", "剥壳", "精选", "密度",
    "株距", "行距", "穴距", "每穴", "墒情", "地温", "积温", "降雨", "干旱", "高温", "低温",
    "冷害", "盐碱地", "沙壤土", "黏土", "酸性土壤", "石灰", "除草剂", "封闭", "苗后",
    "喷施", "叶面肥", "多效唑", "烯效唑", "注意", "建议", "一般", "应当", "避免", "及时",
    "适当", "不宜", "可以", "每亩", "左右", "以上", "以下", "期间", "之前", "之后", "连续",
]

ASCII_WORDS = [
    "pH", "N", "P2O5", "K2O", "CaO", "kg", "g", "cm", "mm", "L", "mL", "Bt", "GAP", "EC",
    "DAP", "NPK", "SPAD", "LAI", "TMV", "Ca/Mg", "B", "Zn", "Mo", "WP", "EC-50", "ha",
    "Virginia", "Spanish", "runner", "high-oleic", "ratio", "test", "note", "see", "ref.",
]

UNITS = ["kg/亩", "cm", "mm", "℃", "%", "天", "粒", "穴", "株/亩", "g/L", "mL/亩", "倍液", "kg"]

CN_PUNCT = ["，", "。", "；", "：", "、", "（", "）", "“", "”", "《", "》", "——", "！", "？"]
ASCII_PUNCT = [", ", ". ", "; ", ": ", " (", ") ", " - ", "/", "\"", "'", "\\", " & ", "#", "*"]

# Characters above U+FFFF: rare characters from CJK Extension B and a few emoji.
ASTRAL = ["𠀀", "𠮷", "𡈽", "𤭢", "𥫗", "𩽾", "🌱", "🥜", "🌾", "☔", "💧"]

# Rare escapes that the written form must handle.
CONTROL = ["\t", "\r\n", "\x7f", "\x0b", "\u00a0", "\u3000", "\ufeff"]


def make_text(rng: random.Random) -> str:
    """One piece of advice: a few sentences, roughly 30 to 80 characters."""
    parts = []
    sentences = rng.randint(1, 4)
    for s in range(sentences):
        words = rng.randint(4, 11)
        for _ in range(words):
            r = rng.random()
            if r < 0.62:
                parts.append(rng.choice(PHRASES))
            elif r < 0.74:
                parts.append(" " + rng.choice(ASCII_WORDS) + " ")
            elif r < 0.86:
                n = rng.choice([rng.randint(1, 60), rng.randint(100, 20000), round(rng.uniform(0.1, 9.9), 1)])
                parts.append(f"{n}{rng.choice(UNITS)}")
            elif r < 0.94:
                parts.append(rng.choice(CN_PUNCT))
            elif r < 0.985:
                parts.append(rng.choice(ASCII_PUNCT))
            elif r < 0.995:
                parts.append(rng.choice(ASTRAL))
            else:
                parts.append(rng.choice(CONTROL))
        parts.append(rng.choice(["。", "。", "；", "！", ". "]))
        if s + 1 < sentences and rng.random() < 0.3:
            parts.append("\n")
    return "".join(parts)


def make_store(texts: int) -> dict:
    rng = random.Random(SEED)
    made = 0

    def text() -> str:
        nonlocal made
        made += 1
        return make_text(rng)

    # Shares of the texts: cultivation techniques, growth stages, planting parameters.
    n_tech = texts * 60 // 100
    n_stage = texts * 25 // 100
    n_param = texts - n_tech - n_stage

    technique_groups = ["整地与施肥", "播种", "田间管理", "水分管理", "病害防治", "虫害防治",
                        "化学调控", "收获与贮藏", "轮作模式", "盐碱地栽培"]
    techniques = {}
    for i in range(n_tech):
        group = technique_groups[i % len(technique_groups)]
        topic = f"要点{i // 100 % 20 + 1:02d}"
        name = f"{rng.choice(PHRASES)}技术{i + 1:05d}"
        techniques.setdefault(group, {}).setdefault(topic, {})[name] = text()

    stages = ["播种出苗期", "幼苗期", "开花下针期", "结荚期", "饱果成熟期"]
    growth = {}
    for i in range(n_stage):
        stage = stages[i % len(stages)]
        entry = growth.setdefault(stage, {"天数": 10 + 5 * (i % len(stages)), "积温": 250.5 + i % 7,
                                          "要点": {}})
        entry["要点"][f"第{i // len(stages) + 1}条"] = text()

    params = {}
    # Eight texts per variety: a remark, five regions, two cautions.
    varieties = n_param // 8
    for v in range(varieties):
        params[f"品种{v + 1:04d}"] = {
            "密度": rng.randint(8000, 14000),
            "株距_cm": round(rng.uniform(12.0, 22.0), 1),
            "行距": rng.choice([30, 35, 40, 45]),
            "播深": rng.choice([0.03, 0.05, 1e-05, 5e-07, 1e16, 2.5e20]),
            "覆膜": rng.random() < 0.5,
            "补苗": None,
            "备注": text(),
            "适宜区域": [text() for _ in range(5)],
            "注意": {"前茬": text(), "后茬": text()},
        }
    params["其他"] = {f"说明{k + 1}": text() for k in range(n_param - varieties * 8)}

    store = {"花生": {"栽培技术": techniques, "生育期": growth}, "种植参数": params}
    assert made == texts, (made, texts)
    return store


def main() -> None:
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    texts = int(sys.argv[2]) if len(sys.argv) == 3 else DEFAULT_TEXTS
    store = make_store(texts)
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        json.dump(store, f, ensure_ascii=False, indent=1)
    saved = len(json.dumps(store))
    print(f"{texts} texts, {saved} bytes in the saved form")


if __name__ == "__main__":
    main()
