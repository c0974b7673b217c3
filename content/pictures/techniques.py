"""Pictures for the twelve technique buttons."""

import math
import random

from drawing import (ACCENT, INK, KERNEL_PINK, LEAF, LEAF_DARK, LEAF_LIGHT, LEAF_OLD, MUTED, POD, POD_LINE, SKY,
                     SOIL, SOIL_DARK, SOIL_LIGHT, STEM, Doc, circle, compound_leaf, ellipse, f, footer, grass_line,
                     group, header, kernel, label, leaflet, line, maize, notes_panel, open_pod, path, pill, plant, pod,
                     polygon, polyline, rect, rice, shade, soil_block, sprayer_nozzle, sun, text, text_width, tr, wheat)


def bullet_rows(d, x, y, rows, size=19, color=INK, gap=1.6, mark_color=ACCENT):
    for i, r in enumerate(rows):
        yy = y + i * size * gap
        d.add(text(x, yy, "•", size=size, fill=mark_color))
        d.add(text(x + size * 1.1, yy, r, size=size, fill=color))


def brace(d, x, y0, y1, color=INK, w=12, sw=2):
    m = (y0 + y1) / 2
    d.add(path(f"M{f(x)} {f(y0)} Q{f(x + w)} {f(y0)} {f(x + w)} {f(y0 + 12)} L{f(x + w)} {f(m - 8)} "
               f"Q{f(x + w)} {f(m)} {f(x + w + 8)} {f(m)} Q{f(x + w)} {f(m)} {f(x + w)} {f(m + 8)} "
               f"L{f(x + w)} {f(y1 - 12)} Q{f(x + w)} {f(y1)} {f(x)} {f(y1)}", stroke=color, sw=sw))


# ----------------------------------------------------------------------------------------------


def site_preparation():
    d = Doc(1000, 600)
    header(d, "选地整地：土层结构与深耕示意")
    x0, w = 110, 430
    top = 190
    cm = 6  # px per cm
    d.add(rect(x0, 90, w, top - 90, fill=SKY))
    soil_block(d, x0, top, w, 30 * cm, color="#8d5e38", seed=41)
    d.add(rect(x0, top + 30 * cm, w, 22, fill="#6b4a30"))
    for i in range(0, w, 14):
        d.add(line(x0 + i, top + 30 * cm, x0 + i + 12, top + 30 * cm + 22, stroke="#4f3522", sw=1.2, opacity="0.6"))
    soil_block(d, x0, top + 30 * cm + 22, w, 548 - (top + 30 * cm + 22), color="#b48a5a", seed=42, dot_color="#8a6a45")
    # a few clods on the surface and stubble
    rng = random.Random(9)
    for i in range(16):
        xx = x0 + 12 + i * 26 + rng.uniform(-4, 4)
        d.add(ellipse(xx, top - 2, 9, 5, fill="#7a5233"))
    # the plough tine breaking into the plough pan
    tx = x0 + w - 120
    d.add(polygon([(tx - 10, 110), (tx + 10, 110), (tx + 10, top + 30 * cm - 10), (tx + 38, top + 30 * cm + 4),
                   (tx - 10, top + 30 * cm + 2)], fill="#8c9aa5", stroke="#56626b", sw=2))
    d.add(rect(tx - 50, 96, 100, 18, fill="#c0392b", rx=4))
    d.add(text(tx + 18, 140, "深耕犁", size=16, fill=INK))
    # ruler
    rx = x0 - 16
    d.add(line(rx, top, rx, top + 40 * cm, stroke=INK, sw=2))
    for c in range(0, 41, 5):
        d.add(line(rx - (10 if c % 10 == 0 else 6), top + c * cm, rx, top + c * cm, stroke=INK, sw=2))
        if c % 10 == 0:
            d.add(text(rx - 14, top + c * cm + 6, str(c), size=15, fill=INK, anchor="end"))
    d.add(text(rx - 14, top + 41 * cm + 22, "厘米", size=15, fill=INK, anchor="end"))
    # layer names
    d.add(text(x0 + 18, top + 40, "耕作层（疏松、透气）", size=19, fill="white", weight="bold"))
    d.add(text(x0 + 18, top + 30 * cm + 17, "犁底层（紧实）", size=15, fill="white"))
    d.add(text(x0 + 18, top + 30 * cm + 60, "心土层", size=19, fill="white", weight="bold"))
    # 25-30 cm band
    d.add(rect(x0, top + 25 * cm, w, 5 * cm, fill="#ffd54a", opacity="0.35"))
    brace(d, x0 + w + 4, top, top + 30 * cm, color=ACCENT, w=12, sw=3)
    d.add(text(x0 + w + 30, top + 15 * cm - 4, "深耕", size=22, fill=ACCENT, weight="bold"))
    d.add(text(x0 + w + 30, top + 15 * cm + 24, "25–30 厘米", size=22, fill=ACCENT, weight="bold"))
    notes_panel(d, 690, 100, 290, "选地要点", ["土层深厚、疏松", "排水良好的沙壤土", "避免连作地块", "前茬以禾本科为好",
                                             "低洼地开好排水沟"], size=19, gap=1.6)
    notes_panel(d, 690, 370, 290, "整地要点", ["深耕打破犁底层", "耕后及时耙耱保墒", "清除残膜、石块"], size=19, gap=1.6)
    footer(d, "示意图：耕深请结合当地土壤条件确定，土层浅的地块逐年加深")
    return d.svg()


def variety_choice():
    d = Doc(1000, 600)
    header(d, "品种选择：考虑要点")
    cards = [
        ("生育期", "与播期、茬口相匹配", "clock"),
        ("抗性", "抗病、抗逆性强", "shield"),
        ("用途", "油用、食用等各取所需", "pod"),
        ("适应性", "以当地试验示范表现为准", "pin"),
    ]
    cw, ch, gap = 220, 250, 20
    x = (1000 - 4 * cw - 3 * gap) / 2
    for name, sub, icon in cards:
        d.add(rect(x, 100, cw, ch, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
        cx, cy = x + cw / 2, 185
        d.add(circle(cx, cy, 54, fill="#eaf3df"))
        if icon == "clock":
            d.add(circle(cx, cy, 36, fill="white", stroke=ACCENT, sw=5))
            d.add(line(cx, cy, cx, cy - 24, stroke=INK, sw=4, stroke_linecap="round"))
            d.add(line(cx, cy, cx + 17, cy + 8, stroke=INK, sw=4, stroke_linecap="round"))
        elif icon == "shield":
            d.add(path(f"M{f(cx)} {f(cy - 40)} L{f(cx + 32)} {f(cy - 28)} L{f(cx + 30)} {f(cy + 6)} "
                       f"Q{f(cx + 24)} {f(cy + 30)} {f(cx)} {f(cy + 42)} Q{f(cx - 24)} {f(cy + 30)} {f(cx - 30)} {f(cy + 6)} "
                       f"L{f(cx - 32)} {f(cy - 28)} Z", fill=ACCENT))
            d.add(path(f"M{f(cx - 14)} {f(cy)} L{f(cx - 3)} {f(cy + 12)} L{f(cx + 16)} {f(cy - 12)}", stroke="white", sw=6,
                       stroke_linecap="round", stroke_linejoin="round"))
        elif icon == "pod":
            d.add(pod(d, cx, cy, 84, 38, rot=-20))
        else:
            d.add(path(f"M{f(cx)} {f(cy + 40)} C{f(cx - 10)} {f(cy + 14)} {f(cx - 32)} {f(cy)} {f(cx - 32)} {f(cy - 14)} "
                       f"A32 32 0 1 1 {f(cx + 32)} {f(cy - 14)} C{f(cx + 32)} {f(cy)} {f(cx + 10)} {f(cy + 14)} {f(cx)} {f(cy + 40)} Z",
                       fill="#c0392b"))
            d.add(circle(cx, cy - 14, 12, fill="white"))
        d.add(text(cx, 280, name, size=24, fill=ACCENT, anchor="middle", weight="bold"))
        d.add(text(cx, 318, sub, size=17 if text_width(sub, 17) < cw - 16 else 15, fill=INK, anchor="middle"))
        x += cw + gap
    # pod types
    d.add(rect(30, 370, 940, 168, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
    d.add(text(52, 402, "常见荚果类型（示意）", size=19, fill=ACCENT, weight="bold"))
    types = [("大果型", dict(L=120, W=50, seeds=2, waist=0.25)),
             ("小果型", dict(L=80, W=38, seeds=2, waist=0.18)),
             ("多粒型", dict(L=150, W=40, seeds=3, waist=0.3)),
             ("带果嘴", dict(L=120, W=46, seeds=2, waist=0.3, beak=0.8))]
    for i, (name, kw) in enumerate(types):
        cx = 150 + i * 225
        d.add(pod(d, cx, 460, kw["L"], kw["W"], rot=-8, seeds=kw["seeds"], waist=kw["waist"], beak=kw.get("beak", 0)))
        d.add(text(cx, 522, name, size=18, fill=INK, anchor="middle"))
    footer(d, "请选用经登记、适宜本地种植的品种；示意图不代表具体品种")
    return d.svg()


def seed_treatment():
    d = Doc(1000, 600)
    header(d, "种子处理：播前流程示意")
    steps = ["带壳晒种", "剥壳", "分级粒选", "拌种或包衣", "适时播种"]
    bw, gap = 168, 25
    x = (1000 - 5 * bw - 4 * gap) / 2
    for i, name in enumerate(steps):
        d.add(rect(x, 110, bw, 220, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
        cx, cy = x + bw / 2, 200
        if i == 0:
            d.add(sun(cx + 40, cy - 48, 16))
            d.add(pod(d, cx - 28, cy + 20, 62, 27, rot=-10))
            d.add(pod(d, cx + 26, cy + 30, 62, 27, rot=12))
        elif i == 1:
            d.add(open_pod(d, cx - 10, cy - 10, 90, 38, rot=-8))
            d.add(kernel(cx - 30, cy + 40, 34, 22, rot=-15))
            d.add(kernel(cx + 30, cy + 36, 34, 22, rot=20))
        elif i == 2:
            for k, (dx, dy, good) in enumerate([(-40, -30, True), (0, -30, True), (40, -30, True), (-20, 30, False),
                                                (30, 30, False)]):
                fill = KERNEL_PINK if good else "#b9a09a"
                d.add(kernel(cx + dx, cy + dy, 34 if good else 26, 22 if good else 17, rot=10 * k, fill=fill))
            d.add(line(cx - 36, cy + 18, cx - 4, cy + 42, stroke="#c0392b", sw=4))
            d.add(line(cx - 4, cy + 18, cx - 36, cy + 42, stroke="#c0392b", sw=4))
            d.add(line(cx + 14, cy + 18, cx + 46, cy + 42, stroke="#c0392b", sw=4))
            d.add(line(cx + 46, cy + 18, cx + 14, cy + 42, stroke="#c0392b", sw=4))
        elif i == 3:
            d.add(path(f"M{f(cx - 50)} {f(cy - 10)} L{f(cx + 50)} {f(cy - 10)} L{f(cx + 40)} {f(cy + 50)} L{f(cx - 40)} {f(cy + 50)} Z",
                       fill="#dfe9f1", stroke="#7f9bb0", sw=2))
            for k in range(5):
                d.add(kernel(cx - 32 + k * 16, cy + 20 - (k % 2) * 12, 26, 17, rot=20 * k, fill="#c98fb3"))
            d.add(path(f"M{f(cx + 20)} {f(cy - 60)} Q{f(cx + 30)} {f(cy - 40)} {f(cx + 20)} {f(cy - 30)} Q{f(cx + 10)} {f(cy - 40)} {f(cx + 20)} {f(cy - 60)} Z",
                       fill="#4aa3d8"))
        else:
            soil_block(d, x + 10, cy, bw - 20, 80, seed=5)
            d.add(rect(x + 10, cy - 70, bw - 20, 70, fill=SKY))
            d.add(kernel(cx, cy + 28, 32, 20))
            d.add(line(cx + 50, cy, cx + 50, cy + 28, stroke="white", sw=2))
            d.add(text(cx + 44, cy + 60, "3–5厘米", size=13, fill="white", anchor="middle"))
        d.add(circle(x + 22, 132, 14, fill=ACCENT))
        d.add(text(x + 22, 138, str(i + 1), size=16, fill="white", anchor="middle", weight="bold"))
        d.add(text(cx, 312, name, size=21, fill=INK, anchor="middle", weight="bold"))
        if i < 4:
            d.add(d.arrow(x + bw + 3, 220, x + bw + gap - 3, 220, color=ACCENT, sw=3))
        x += bw + gap
    rows = ["剥壳宜在播种前不久进行，避免种子受潮、损伤", "剔除霉变、破损、瘪小和已发芽的种子",
            "拌种或包衣药剂须严格按照产品标签使用，随拌随播或阴干后播种",
            "处理过的种子不可食用或作饲料，剩余种子妥善处置"]
    bullet_rows(d, 60, 380, rows, size=19, gap=1.75)
    footer(d, "示意图：具体处理方法以当地农技部门推荐为准")
    return d.svg()


def sowing_fertilising():
    d = Doc(1000, 600)
    header(d, "播种施肥：起垄覆膜播种示意（横断面）")
    base = 300
    sky = 90
    d.add(rect(0, sky, 1000, base - sky, fill=SKY))
    # ridged soil profile: two ridges
    cm = 6.5
    ridge_h = 14 * cm
    ridges = [(260, 340), (700, 340)]
    pts = [(0, base)]
    for cx, w in ridges:
        top_w = w * 0.62
        pts += [(cx - w / 2, base), (cx - top_w / 2, base - ridge_h), (cx + top_w / 2, base - ridge_h), (cx + w / 2, base)]
    pts += [(1000, base), (1000, 450), (0, 450)]
    d.add(polygon(pts, fill=SOIL))
    soil_block(d, 0, base, 1000, 450 - base, seed=51)
    for cx, w in ridges:
        top_w = w * 0.62
        soil_block(d, cx - top_w / 2, base - ridge_h + 4, top_w, ridge_h - 4, seed=int(cx), dots=40)
        # mulch film over the ridge top
        d.add(polyline([(cx - w / 2 + 18, base - 6), (cx - top_w / 2, base - ridge_h - 2), (cx + top_w / 2, base - ridge_h - 2),
                        (cx + w / 2 - 18, base - 6)], stroke="#a9d6f5", sw=5, opacity="0.9"))
        d.add(ellipse(cx - w / 2 + 18, base - 4, 14, 6, fill=SOIL_DARK))
        d.add(ellipse(cx + w / 2 - 18, base - 4, 14, 6, fill=SOIL_DARK))
        # two rows per ridge: seeds at 3-5 cm
        for rx in (cx - top_w * 0.25, cx + top_w * 0.25):
            sy = base - ridge_h + 4 * cm
            d.add(kernel(rx, sy, 26, 17))
            d.add(polyline([(rx, base - ridge_h - 2), (rx, base - ridge_h - 30)], stroke=STEM, sw=3))
            d.add(ellipse(rx - 9, base - ridge_h - 34, 10, 6, fill=LEAF_LIGHT))
            d.add(ellipse(rx + 9, base - ridge_h - 34, 10, 6, fill=LEAF_LIGHT))
        # fertiliser band between the rows, deeper
        rng = random.Random(int(cx))
        for _ in range(26):
            d.add(circle(cx + rng.uniform(-22, 22), base - ridge_h + 10 * cm + rng.uniform(-8, 8), 3.2, fill="#e9eef2",
                         stroke="#7f9bb0", sw=1))
    # dimensions on the first ridge
    cx, w = ridges[0]
    top_w = w * 0.62
    r1, r2 = cx - top_w * 0.25, cx + top_w * 0.25
    y_top = base - ridge_h
    d.add(d.arrow(r1, 128, r2, 128, color=INK, sw=2, both=True))
    d.add(line(r1, 118, r1, y_top - 36, stroke=MUTED, sw=1, stroke_dasharray="4 3"))
    d.add(line(r2, 118, r2, y_top - 36, stroke=MUTED, sw=1, stroke_dasharray="4 3"))
    d.add(text(cx, 118, "垄上行距", size=17, fill=INK, anchor="middle"))
    # depth callout (zoom)
    d.add(d.arrow(r1 - 24, y_top, r1 - 24, y_top + 4 * cm, color="#c0392b", sw=2.5, both=True))
    d.add(text(r1 - 30, y_top - 12, "播深 3–5 厘米", size=17, fill="#c0392b", anchor="end", weight="bold"))
    # ridge spacing
    c2 = ridges[1][0]
    d.add(d.arrow(cx, 425, c2, 425, color="white", sw=2, both=True))
    d.add(line(cx, base - ridge_h + 20, cx, 440, stroke="white", sw=1, stroke_dasharray="4 3"))
    d.add(line(c2, base - ridge_h + 20, c2, 440, stroke="white", sw=1, stroke_dasharray="4 3"))
    d.add(text((cx + c2) / 2, 415, "垄距", size=18, fill="white", anchor="middle", weight="bold"))
    label(d, ridges[1][0] - top_w / 2 + 4, base - ridge_h - 2, "地膜", 560, 140)
    label(d, ridges[1][0] + 14, base - ridge_h + 10 * cm, "底肥（与种子隔开）", 850, 400)
    label(d, (ridges[0][0] + ridges[0][1] / 2 + ridges[1][0] - ridges[1][1] / 2) / 2, base - 4, "垄沟", 560, 370)
    label(d, ridges[1][0] + top_w * 0.25, base - ridge_h + 4 * cm, "种子", 880, 150)
    rows = ["地温稳定、墒情适宜时播种，播后镇压", "基肥结合整地施入；种肥与种子隔开，避免烧种",
            "覆膜后压严膜边；出苗时及时破膜放苗"]
    bullet_rows(d, 50, 482, rows[:2], size=18, gap=1.7)
    bullet_rows(d, 560, 482, rows[2:], size=18, gap=1.7)
    footer(d, "示意图：垄距、行距和施肥量请按当地推荐")
    return d.svg()


def chemical_weeding():
    d = Doc(1000, 600)
    header(d, "化学除草：喷雾示意")
    gy = 390
    d.add(rect(0, 76, 1000, gy - 76, fill=SKY))
    soil_block(d, 0, gy, 1000, 548 - gy, seed=61)
    # rows of young peanut plants (front view)
    rows_x = [130, 290, 450, 610, 770, 930]
    for x in rows_x:
        for dx in (-22, 22):
            d.add(line(x + dx, gy, x + dx, gy - 24, stroke=STEM, sw=3))
            d.add(compound_leaf(x + dx, gy - 22, -135, 30))
            d.add(compound_leaf(x + dx, gy - 22, -45, 30))
    # a few weeds between rows
    rng = random.Random(3)
    for x in (210, 530, 690, 850):
        for k in range(3):
            xx = x + rng.uniform(-20, 20)
            d.add(path(f"M{f(xx)} {f(gy)} Q{f(xx - 6)} {f(gy - 18)} {f(xx - 14)} {f(gy - 26)}", stroke="#8aa83a", sw=2.5))
            d.add(path(f"M{f(xx)} {f(gy)} Q{f(xx + 6)} {f(gy - 16)} {f(xx + 12)} {f(gy - 22)}", stroke="#8aa83a", sw=2.5))
    # boom with nozzles
    by = 200
    d.add(rect(60, by - 10, 880, 12, fill="#6a7a86", rx=4))
    d.add(rect(470, 120, 60, 70, fill="#d0dbe3", stroke="#6a7a86", sw=2, rx=8))
    d.add(text(500, 162, "药箱", size=16, fill=INK, anchor="middle"))
    for x in [130 + 80 * i for i in range(11)]:
        d.add(sprayer_nozzle(d, x, by, spread=48, drop=gy - by - 40))
    d.add(text(44, 112, "喷头高度、行走速度保持一致，喷洒均匀", size=18, fill=INK))
    # the label warning box
    d.add(rect(40, 420, 440, 92, fill="white", stroke="#c0392b", sw=4, rx=12))
    d.add(text(260, 462, "严格按照产品标签用药", size=30, fill="#c0392b", anchor="middle", weight="bold"))
    d.add(text(260, 494, "用药时期、用量和适用作物以标签为准", size=16, fill=INK, anchor="middle"))
    d.add(rect(510, 412, 470, 126, fill="white", opacity="0.92", rx=12))
    bullet_rows(d, 528, 442, ["播后苗前土壤封闭或苗后茎叶处理，按标签选择时期", "无风或微风天气施药，防止药液飘移",
                              "留意对后茬作物的安全间隔", "做好个人防护，器械用后清洗"], size=16, gap=1.65)
    footer(d, "示意图：不同除草剂的适用时期和注意事项不同，请严格按照产品标签用药")
    return d.svg()


def cultivation():
    d = Doc(1000, 600)
    header(d, "中耕追肥：中耕深度示意")
    panels = [("第一次中耕", "苗期，浅锄", 3, False), ("第二次中耕", "株行间深锄松土", 7, False),
              ("第三次中耕", "下针前，浅锄培土迎针", 3, True)]
    pw, gap = 300, 20
    x = (1000 - 3 * pw - 2 * gap) / 2
    for i, (title, sub, depth, ridge) in enumerate(panels):
        d.add(rect(x, 96, pw, 340, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
        gy = 300
        d.add(rect(x + 10, 140, pw - 20, gy - 140, fill=SKY))
        soil_block(d, x + 10, gy, pw - 20, 120, seed=70 + i, dots=50)
        cx = x + pw / 2
        s = [0.6, 0.75, 0.6][i]
        stage = ["seedling", "seedling", "flowering"][i]
        items, pts = plant(d, cx - 40, gy, stage, s=s, seed=20 + i, show_roots=True)
        d.add(group(items, clip_path=d.clip(rect(x + 10, 120, pw - 20, 300))))
        if ridge:
            d.add(path(f"M{f(cx - 110)} {f(gy)} Q{f(cx - 40)} {f(gy - 24)} {f(cx + 30)} {f(gy)} Z", fill=SOIL_LIGHT))
            d.add(text(cx - 40, gy + 22, "培土", size=15, fill="white", anchor="middle"))
        # hoe
        hx = cx + 80
        d.add(line(hx + 40, 150, hx, gy + depth * 6 - 10, stroke="#8a6a3a", sw=5, stroke_linecap="round"))
        d.add(polygon([(hx - 18, gy + depth * 6 - 14), (hx + 8, gy + depth * 6 - 14), (hx + 4, gy + depth * 6),
                       (hx - 14, gy + depth * 6)], fill="#7f8c96"))
        d.add(line(hx + 26, gy, hx + 26, gy + depth * 6, stroke="#c0392b", sw=2))
        d.add(line(hx + 20, gy + depth * 6, hx + 32, gy + depth * 6, stroke="#c0392b", sw=2))
        d.add(text(hx + 36, gy + depth * 6 + 4, ["浅", "深", "浅"][i], size=16, fill="#ffe27a", weight="bold"))
        d.add(text(cx, 128, title, size=21, fill=ACCENT, anchor="middle", weight="bold"))
        d.add(text(cx, 460 - 45, sub, size=17, fill=INK, anchor="middle"))
        x += pw + gap
    bullet_rows(d, 60, 482, ["头遍浅、二遍深、三遍不伤果针；雨后或浇水后及时中耕破除板结",
                             "追肥视苗情在开花前结合中耕进行，施于行侧，不接触植株"], size=18, gap=1.65)
    footer(d, "示意图：中耕次数和追肥种类、用量请按当地推荐")
    return d.svg()


def water():
    d = Doc(1000, 600)
    header(d, "水分管理：各生育期需水示意")
    stages = ["播种出苗", "幼苗期", "开花下针期", "结荚期", "饱果成熟期"]
    need = [0.45, 0.3, 0.85, 1.0, 0.5]
    tags = ["墒情适宜", "适度控水", "需水较多", "需水最多", "减少浇水"]
    x0, base, top = 90, 440, 130
    bw, gap = 80, 26
    d.add(line(x0 - 20, base, x0 + 5 * (bw + gap), base, stroke=INK, sw=2))
    d.add(line(x0 - 20, base, x0 - 20, top - 10, stroke=INK, sw=2))
    d.add(text(x0 - 32, (top + base) / 2, "相对需水量", size=16, fill=MUTED, anchor="middle",
               transform=f"rotate(-90 {x0 - 32} {(top + base) / 2})"))
    for i, (name, n, tag) in enumerate(zip(stages, need, tags)):
        bx = x0 + i * (bw + gap)
        h = (base - top) * n
        col = ["#9fcbe8", "#c7dff0", "#4a9bd4", "#2a7fc0", "#9fcbe8"][i]
        d.add(rect(bx, base - h, bw, h, fill=col, rx=6))
        d.add(text(bx + bw / 2, base - h - 10, tag, size=15, fill=INK, anchor="middle"))
        d.add(text(bx + bw / 2, base + 26, name, size=15 if len(name) > 4 else 16, fill=INK, anchor="middle"))
    # right: drought and waterlogging
    px = 640
    d.add(rect(px, 100, 340, 170, fill="white", stroke="#d9cfb8", sw=1.5, rx=12))
    d.add(text(px + 18, 130, "旱：及时浇水", size=20, fill="#c0392b", weight="bold"))
    d.add(rect(px + 20, 180, 300, 70, fill="#c9a06a"))
    for k in range(6):
        xx = px + 40 + k * 48
        d.add(polyline([(xx, 180), (xx + 8, 200), (xx - 4, 220), (xx + 6, 248)], stroke="#7a5233", sw=2))
    d.add(path(f"M{px + 250} 150 q10 14 0 22 q-10 -8 0 -22 Z", fill="#4aa3d8"))
    d.add(path(f"M{px + 280} 140 q10 14 0 22 q-10 -8 0 -22 Z", fill="#4aa3d8"))
    d.add(text(px + 170, 170, "叶片中午萎蔫时", size=15, fill=MUTED, anchor="middle"))
    d.add(rect(px, 290, 340, 170, fill="white", stroke="#d9cfb8", sw=1.5, rx=12))
    d.add(text(px + 18, 320, "涝：及时排水", size=20, fill="#2a7fc0", weight="bold"))
    d.add(rect(px + 20, 370, 300, 70, fill=SOIL))
    d.add(polygon([(px + 130, 370), (px + 210, 370), (px + 190, 420), (px + 150, 420)], fill="#7fb8de"))
    d.add(rect(px + 20, 360, 110, 10, fill="#7fb8de", opacity="0.7"))
    d.add(d.arrow(px + 60, 352, px + 140, 352, color="#2a7fc0", sw=2.5))
    d.add(text(px + 250, 360, "开好排水沟", size=15, fill=MUTED, anchor="middle"))
    bullet_rows(d, 60, 505, ["开花下针和结荚期遇旱及时浇水；田间积水及时排出，防止烂果"], size=18)
    footer(d, "示意：柱高表示相对需水量，非实测数据；浇水时间和水量请结合天气与墒情")
    return d.svg()


def growth_regulation():
    d = Doc(1000, 600)
    header(d, "生长调控：长势对比示意")
    gy = 420
    d.add(rect(0, 76, 620, gy - 76, fill=SKY))
    soil_block(d, 0, gy, 620, 548 - gy, seed=81)
    shown_plants = [("长势偏弱", 0.8, "seedling", 1.0), ("长势正常", 0.6, "flowering", 1.0), ("旺长（徒长）", 0.62, "flowering", 1.55)]
    for i, (name, s, stage, stretch) in enumerate(shown_plants):
        cx = [95, 285, 475][i]
        items, _ = plant(d, 0, 0, stage, s=s, seed=30 + i, show_roots=False)
        d.add(group(items, transform=f"translate({cx} {gy}) scale(1 {stretch})"))
        d.add(text(cx, gy + 44, name, size=20, fill="white", anchor="middle", weight="bold"))
    d.add(line(20, gy - 175, 600, gy - 175, stroke="#c0392b", sw=2, stroke_dasharray="8 6"))
    d.add(text(30, gy - 183, "植株过高、茎秆细长、叶片薄：旺长", size=16, fill="#c0392b"))
    notes_panel(d, 640, 100, 340, "调控要点", ["以肥水调控为主", "控制氮肥，适时中耕", "旺长时按农技人员指导调控",
                                             "长势偏弱田块不宜控旺"], size=19, gap=1.6)
    d.add(rect(640, 400, 340, 110, fill="white", stroke="#c0392b", sw=3, rx=12))
    d.add(text(810, 442, "使用生长调节剂", size=22, fill="#c0392b", anchor="middle", weight="bold"))
    d.add(text(810, 478, "严格按照产品标签用药", size=22, fill="#c0392b", anchor="middle", weight="bold"))
    footer(d, "示意图：植株大小为相对比较，不代表具体株高")
    return d.svg()


def leaflet_point(x, y, rot, size, index, along=0.5, across=0.0):
    """A point on one leaflet of compound_leaf(x, y, rot, size); index 0-3 as drawn there."""
    p = size * 0.55
    base_t = [p, p, p + size * 0.22, p + size * 0.22][index]
    ang = [-48, 48, -22, 22][index]
    ll = size * 0.5 * (1.05 if index > 1 else 1)
    r = math.radians(rot)
    bx, by = x + base_t * math.cos(r), y + base_t * math.sin(r)
    a = math.radians(rot + ang)
    return (bx + ll * along * math.cos(a) - across * ll * math.sin(a),
            by + ll * along * math.sin(a) + across * ll * math.cos(a))


def disease():
    d = Doc(1000, 600)
    header(d, "病害防治：叶部症状示意")
    lx, ly, rot, size = 60, 330, -4, 380
    d.add(circle(330, 325, 220, fill="#eef5e6"))
    d.add(compound_leaf(lx, ly, rot, size))
    rng = random.Random(7)

    def spots(index, n, r0, ring=True, color="#6b4226"):
        out = []
        for k in range(n):
            px, py = leaflet_point(lx, ly, rot, size, index, rng.uniform(0.3, 0.8), rng.uniform(-0.12, 0.12))
            r = r0 * rng.uniform(0.7, 1.3)
            if ring:
                out.append(circle(px, py, r + 5, fill="#f2d64b", opacity="0.85"))
            out.append(circle(px, py, r, fill=color))
        return out

    d.add(spots(0, 6, 7))
    d.add(spots(1, 6, 6, ring=False, color="#3b2a1e"))
    for _ in range(45):
        px, py = leaflet_point(lx, ly, rot, size, 3, rng.uniform(0.25, 0.85), rng.uniform(-0.14, 0.14))
        d.add(circle(px, py, 2.6, fill="#d2691e", stroke="#8b4513", sw=0.6))
    p0 = leaflet_point(lx, ly, rot, size, 0, 0.55, 0.0)
    label(d, *p0, "圆形褐色病斑", 400, 120)
    p0b = leaflet_point(lx, ly, rot, size, 0, 0.42, -0.13)
    label(d, *p0b, "黄色晕圈", 130, 150)
    p1 = leaflet_point(lx, ly, rot, size, 1, 0.55, 0.05)
    label(d, *p1, "深色病斑", 150, 520)
    p3 = leaflet_point(lx, ly, rot, size, 3, 0.7, 0.1)
    label(d, *p3, "锈色小疱斑", 470, 520)
    notes_panel(d, 610, 100, 370, "防治要点", ["轮作换茬，避免连作", "选用抗（耐）病品种", "清除病残体，合理密植",
                                             "发病初期请植保部门鉴定", "对症选用花生登记药剂", "用药严格按照产品标签"],
                size=19, gap=1.6)
    footer(d, "示意图：症状相似的病害较多，请以当地植保部门鉴定为准")
    return d.svg()


def pest_shape(kind):
    if kind == "grub":
        segs = []
        for i in range(9):
            a = math.radians(200 - i * 24)
            segs.append(circle(math.cos(a) * 30, math.sin(a) * 30, 13 - i * 0.4, fill="#f3ecd9", stroke="#9c8a6a", sw=1.2))
        segs.append(circle(math.cos(math.radians(210)) * 32, math.sin(math.radians(210)) * 32, 11, fill="#c98a3a"))
        return segs
    if kind == "aphid":
        return [ellipse(0, 0, 9, 6, fill="#2f4f2f"), circle(-8, -1, 3.5, fill="#2f4f2f"),
                line(-10, -3, -16, -10, stroke="#2f4f2f", sw=1), line(-10, -2, -17, -6, stroke="#2f4f2f", sw=1)]
    if kind == "caterpillar":
        out = []
        for i in range(10):
            out.append(circle(i * 9, math.sin(i * 0.7) * 4, 6.5, fill="#7da23a", stroke="#4c6a22", sw=1))
        out.append(circle(-6, 0, 6.5, fill="#5c3d1e"))
        return out
    return []


def pests():
    d = Doc(1000, 600)
    header(d, "虫害防治：为害方式示意")
    panels = [("地下害虫", "咬食根、果针和荚果"), ("刺吸式害虫", "聚集在嫩梢、叶背吸汁"), ("食叶害虫", "取食叶片成缺刻、孔洞")]
    pw, gap = 300, 20
    x = (1000 - 3 * pw - 2 * gap) / 2
    for i, (title, sub) in enumerate(panels):
        d.add(rect(x, 96, pw, 330, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
        cx = x + pw / 2
        if i == 0:
            d.add(rect(x + 10, 140, pw - 20, 40, fill=SKY))
            soil_block(d, x + 10, 180, pw - 20, 200, seed=91, dots=60)
            d.add(pod(d, cx - 60, 260, 70, 30, rot=20))
            d.add(pod(d, cx + 70, 320, 70, 30, rot=-10))
            d.add(path(f"M{f(cx - 60)} 180 L{f(cx - 70)} 245", stroke="#8e6a9a", sw=2.5))
            d.add(group(pest_shape("grub"), transform=tr(cx + 10, 260)))
        elif i == 1:
            d.add(rect(x + 10, 140, pw - 20, 240, fill=SKY))
            d.add(path(f"M{f(cx - 20)} 380 Q{f(cx)} 260 {f(cx + 10)} 160", stroke=STEM, sw=5))
            d.add(compound_leaf(cx - 6, 300, -150, 90))
            d.add(compound_leaf(cx + 4, 230, -30, 80, LEAF_LIGHT))
            rng = random.Random(5)
            for k in range(9):
                d.add(group(pest_shape("aphid"), transform=tr(cx + 6 + rng.uniform(-8, 8), 175 + k * 13, 70 + rng.uniform(-20, 20))))
        else:
            d.add(rect(x + 10, 140, pw - 20, 240, fill=SKY))
            leaf_x, leaf_y = cx - 120, 260
            d.add(compound_leaf(leaf_x, leaf_y, -8, 260))
            for (hx, hy, r) in [(cx - 10, 205, 10), (cx + 40, 232, 8), (cx + 70, 290, 12), (cx + 10, 330, 9)]:
                d.add(circle(hx, hy, r, fill=SKY))
            d.add(group(pest_shape("caterpillar"), transform=tr(cx - 40, 300, -20)))
        d.add(text(cx, 128, title, size=21, fill=ACCENT, anchor="middle", weight="bold"))
        d.add(text(cx, 410, sub, size=17, fill=INK, anchor="middle"))
        x += pw + gap
    bullet_rows(d, 60, 470, ["勤查田间，发现为害及早识别虫种", "结合轮作、深耕、诱控等措施综合防治；用药遵照当地植保部门意见和产品标签"],
                size=18, gap=1.7)
    footer(d, "剪影示意，非实物形态和比例；请对照当地植保部门资料识别")
    return d.svg()


def harvest_timing():
    d = Doc(1000, 600)
    header(d, "及时收获：成熟度判断示意")
    # left: open pods, immature vs mature
    d.add(rect(30, 100, 450, 300, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
    d.add(text(52, 134, "剖开荚果看内壁", size=21, fill=ACCENT, weight="bold"))
    d.add(open_pod(d, 140, 230, 170, 68, inner="#fbf6ea", kernel_fill="#f0c9c0"))
    d.add(open_pod(d, 370, 230, 170, 68, inner="#5a3d24", kernel_fill=KERNEL_PINK))
    d.add(text(140, 310, "未成熟", size=20, fill=INK, anchor="middle", weight="bold"))
    d.add(text(140, 340, "内壁白色、籽仁不饱满", size=16, fill=MUTED, anchor="middle"))
    d.add(text(370, 310, "成熟", size=20, fill=INK, anchor="middle", weight="bold"))
    d.add(text(370, 340, "内壁黑褐、籽仁饱满", size=16, fill=MUTED, anchor="middle"))
    d.add(pod(d, 140, 375, 90, 36, rot=0, fill="#efe3c8", net=False))
    d.add(pod(d, 370, 375, 90, 36, rot=0))
    # right: checklist
    notes_panel(d, 510, 100, 460, "可以收获的标志", ["植株中下部叶片变黄脱落", "多数荚果网纹清晰、果壳硬化", "荚壳内壁呈黑褐色",
                                               "籽仁饱满，种皮呈品种固有颜色"], size=20, gap=1.7)
    # timing bar
    d.add(rect(30, 430, 940, 96, fill="white", stroke="#d9cfb8", sw=1.5, rx=14))
    segs = [("过早", "#f6dd7a", "产量低、品质差"), ("适时", "#5aa02c", "产量高、品质好"), ("过晚", "#b5651d", "落果、发芽、霉变")]
    sx = 60
    for name, col, sub in segs:
        w = 290
        d.add(rect(sx, 450, w, 30, fill=col, rx=6))
        d.add(text(sx + w / 2, 472, name, size=18, fill="white" if name != "过早" else INK, anchor="middle", weight="bold"))
        d.add(text(sx + w / 2, 508, sub, size=16, fill=INK, anchor="middle"))
        sx += w + 10
    footer(d, "收获后及时晾晒，荚果干燥后入库；收获期以当地天气和成熟度为准")
    return d.svg()


def crop_icon(d, kind, x, y, s=1.0):
    if kind == "peanut":
        return [pod(d, x - 18 * s, y + 8 * s, 70 * s, 30 * s, rot=-20), pod(d, x + 22 * s, y - 6 * s, 64 * s, 28 * s, rot=15)]
    if kind == "wheat":
        return group(wheat(0, 0, 110), transform=tr(x - 4, y + 55 * s, 0, s))
    if kind == "maize":
        return group(maize(0, 0, 110), transform=tr(x, y + 55 * s, 0, s))
    if kind == "rice":
        return group(rice(0, 0, 100), transform=tr(x - 18, y + 50 * s, 0, s))
    if kind == "winter":
        return group([path("M-40 30 Q0 -10 40 30 Z", fill="#c9b58a"), line(-30, 30, 30, 30, stroke=SOIL_DARK, sw=3),
                      text(0, 10, "冬闲", size=18, fill=INK, anchor="middle")], transform=tr(x, y, 0, s))
    return ""


def rotation_cycle(title, nodes, centre, caption, colors):
    d = Doc(1000, 600)
    header(d, title)
    cx, cy, R = 330, 330, 185
    d.add(circle(cx, cy, R, stroke="#d9cfb8", sw=26, opacity="0.6"))
    n = len(nodes)
    angles = [-90 + 360 * i / n for i in range(n)]
    for i in range(n):
        a0 = math.radians(angles[i] + 22)
        a1 = math.radians(angles[(i + 1) % n] - 22 + (360 if i == n - 1 else 0))
        x0, y0 = cx + R * math.cos(a0), cy + R * math.sin(a0)
        x1, y1 = cx + R * math.cos(a1), cy + R * math.sin(a1)
        d.add(d.arrow_path(f"M{f(x0)} {f(y0)} A{R} {R} 0 0 1 {f(x1)} {f(y1)}", color=ACCENT, sw=6))
    for i, (name, season, kind) in enumerate(nodes):
        a = math.radians(angles[i])
        x, y = cx + R * math.cos(a), cy + R * math.sin(a)
        d.add(circle(x, y, 70, fill="white", stroke=colors[i], sw=5))
        d.add(crop_icon(d, kind, x, y - 12, 0.6 if kind != "peanut" else 0.8))
        tw = text_width(name, 20) + 24
        d.add(rect(x - tw / 2, y + 34, tw, 30, fill=colors[i], rx=15))
        d.add(text(x, y + 56, name, size=20, fill="white", anchor="middle", weight="bold"))
        if math.sin(a) < -0.5:
            # Above the top circle is the title bar: the caption goes to its upper right instead.
            d.add(text(x + 78, y - 40, season, size=16, fill=MUTED, anchor="start"))
        else:
            d.add(text(x, y + 92, season, size=16, fill=MUTED, anchor="middle"))
    d.add(text(cx, cy - 6, centre[0], size=26, fill=ACCENT, anchor="middle", weight="bold"))
    d.add(text(cx, cy + 26, centre[1], size=17, fill=MUTED, anchor="middle"))
    return d


def rotation_upland():
    nodes = [("春花生", "春季播种", "peanut"), ("冬小麦", "秋季播种，次年夏收", "wheat"), ("夏玉米", "麦收后播种", "maize")]
    d = rotation_cycle("轮作模式：花生—小麦—玉米", nodes, ("两年三熟", "旱地轮作（示意）"), "", ["#b5651d", "#d9a441", "#5f9a3a"])
    notes_panel(d, 600, 100, 380, "轮作的好处", ["减轻土传病害和连作障碍", "减少田间杂草和虫源", "用地养地，培肥土壤",
                                             "花生根瘤固氮，利于后茬"], size=19, gap=1.7)
    notes_panel(d, 600, 380, 380, "注意", ["同一地块避免连年种花生", "前后茬都要注意除草剂残留"], size=19, gap=1.7,
                color="#b5651d")
    footer(d, "示意图：具体茬口安排按当地气候与熟制确定")
    return d.svg()


def rotation_paddy():
    nodes = [("春花生", "旱作", "peanut"), ("晚稻", "水作", "rice"), ("冬闲或冬种", "冬季", "winter")]
    d = rotation_cycle("轮作模式：水旱轮作", nodes, ("水旱轮作", "一年两熟（示意）"), "", ["#b5651d", "#2a7fc0", "#8a8a6a"])
    notes_panel(d, 600, 100, 380, "水旱轮作要点", ["春花生收获后种植晚稻", "干湿交替，减轻病虫草害", "改善土壤结构",
                                               "花生季注意开沟排水"], size=19, gap=1.7)
    footer(d, "示意图：适用于有灌溉条件的稻区，茬口按当地季节安排")
    return d.svg()


TECHNIQUES = {
    "选地整地/选地整地示意.jpg": site_preparation,
    "品种选择/品种选择要点.jpg": variety_choice,
    "种子处理/种子处理流程.jpg": seed_treatment,
    "播种施肥/起垄覆膜播种示意.jpg": sowing_fertilising,
    "化学除草/化学除草示意.jpg": chemical_weeding,
    "中耕追肥/中耕深度示意.jpg": cultivation,
    "水分管理/各生育期需水示意.jpg": water,
    "生长调控/长势对比示意.jpg": growth_regulation,
    "病害防治/叶部病害症状示意.jpg": disease,
    "虫害防治/害虫为害方式示意.jpg": pests,
    "及时收获/成熟度判断示意.jpg": harvest_timing,
    "轮作模式/花生小麦玉米轮作.png": rotation_upland,
    "轮作模式/水旱轮作示意.png": rotation_paddy,
}
