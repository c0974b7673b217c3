"""Every picture the program ships, as SVG.

PICTURES maps an output path under resources/技术图片/ to a function that returns the SVG text.
The extension of the output path picks the rendered format (.JPG/.jpg: JPEG, .png: PNG).
"""

import math

from techniques import TECHNIQUES
from varieties import VARIETIES, variety_picture

from drawing import (ACCENT, f, FLOWER, INK, KERNEL_PINK, LEAF, LEAF_DARK, LEAF_LIGHT, LEAF_OLD, MUTED, PAPER, POD,
                     POD_LINE, SERIF, SKY, SOIL, SOIL_DARK, SOIL_LIGHT, STEM, Doc, circle, compound_leaf, ellipse,
                     flower, footer, grass_line, group, header, kernel, label, leaflet, line, lines_text, maize,
                     notes_panel, open_pod, path, pill, plant, pod, polygon, polyline, rect, rice, roots, shade,
                     soil_block, sprayer_nozzle, sun, text, text_width, tr, wheat)

PEANUT = "技术图片/花生"

# ----------------------------------------------------------------------------------------------
# Growth stages: the two duration tables.

STAGES = ["播种出苗", "幼苗期", "开花下针期", "结荚期", "饱果成熟期", "收获期"]
EARLY = [(0, 15), (16, 40), (41, 65), (66, 95), (96, 125), (126, None)]
LATE = [(0, 7), (8, 27), (28, 52), (53, 82), (83, 112), (113, None)]
STAGE_FILL = ["#cfe6b8", "#a9d68a", "#f6dd7a", "#e8c07a", "#d59f63", "#b9a58f"]
STAGE_STRONG = ["#5aa02c", "#3f8f2a", "#e0a800", "#d0841b", "#b5651d", "#7d6450"]

# The program's stage names (folder names) and which table row each one highlights.
STAGE_FOLDERS = {
    "播种岀苗期": 0,
    "种子发芽岀苗期": 0,
    "幼苗期": 1,
    "开花下针期": 2,
    "结荚期": 3,
    "饱果成熟期": 4,
    "收获期": 5,
}


def shown(name):
    """A folder name as it is printed on a picture (the common character 出)."""
    return name.replace("岀", "出")


def day_range(r):
    a, b = r
    return f"{a}–{b} 天" if b is not None else f"{a - 1} 天以后"


def timeline(stage_name):
    idx = STAGE_FOLDERS[stage_name]
    d = Doc(1000, 600)
    header(d, f"{shown(stage_name)}：生育时期示意")
    x0, x1, max_day = 200, 950, 150
    sx = (x1 - x0) / max_day

    def row(y, ranges, title, sub):
        d.add(text(36, y + 34, title, size=24, weight="bold", fill=INK))
        d.add(text(28, y + 62, sub, size=14, fill=MUTED))
        for i, (a, b) in enumerate(ranges):
            xa = x0 + a * sx
            xb = x0 + ((b + 1) if b is not None else max_day) * sx
            hi = i == idx
            fill = STAGE_STRONG[i] if hi else STAGE_FILL[i]
            if b is None:
                d.add(polygon([(xa, y), (xb, y), (xb + 22, y + 40), (xb, y + 80), (xa, y + 80)], fill=fill,
                              stroke="white", sw=2))
            else:
                d.add(rect(xa, y, xb - xa, 80, fill=fill, stroke="white", sw=2))
            if hi:
                d.add(rect(xa - 3, y - 3, xb - xa + 6 + (22 if b is None else 0), 86, stroke="#c0392b", sw=3.5, rx=4))
            col = "white" if hi else INK
            w = xb - xa
            name = STAGES[i]
            ns = 17 if text_width(name, 17) < w - 6 else max(10, (w - 6) / len(name))
            if w < 50:
                # too narrow: stack the name
                for k, ch in enumerate(name):
                    d.add(text((xa + xb) / 2, y + 20 + k * 17, ch, size=15, fill=col, anchor="middle",
                               weight="bold" if hi else None))
                d.add(text((xa + xb) / 2, y + 104, day_range((a, b)).replace(" 天", ""), size=14, fill=INK,
                           anchor="middle", weight="bold" if hi else None))
            else:
                d.add(text((xa + xb) / 2, y + 34, name, size=ns, fill=col, anchor="middle", weight="bold" if hi else None))
                d.add(text((xa + xb) / 2, y + 62, day_range((a, b)), size=15, fill=col, anchor="middle"))

    d.add(text(36, 112, "花生生育期按播种日期分两套天数（播种当天为第 0 天），红框为本阶段", size=17, fill=MUTED))
    row(150, EARLY, "春播", "（5月31日前播种）")
    row(300, LATE, "夏秋播", "（5月31日起播种）")
    # day axis
    ay = 432
    d.add(line(x0, ay, x1 + 20, ay, stroke=MUTED, sw=1.5))
    for day in range(0, max_day + 1, 10):
        x = x0 + day * sx
        d.add(line(x, ay, x, ay + (8 if day % 50 else 12), stroke=MUTED, sw=1.5))
        if day % 20 == 0:
            d.add(text(x, ay + 28, str(day), size=14, fill=MUTED, anchor="middle"))
    d.add(text(x0 - 12, ay + 28, "播种后天数", size=14, fill=MUTED, anchor="end"))
    # the highlighted stage spelled out
    e, l = EARLY[idx], LATE[idx]
    by = 478
    d.add(rect(36, by, 928, 70, fill="white", stroke="#d9cfb8", sw=1.5, rx=10))
    d.add(rect(36, by, 10, 70, fill=STAGE_STRONG[idx], rx=4))
    d.add(text(66, by + 30, f"当前阶段：{shown(stage_name)}", size=21, weight="bold", fill=STAGE_STRONG[idx]))
    d.add(text(66, by + 58, f"春播：播种后 {day_range(e)}", size=18, fill=INK))
    d.add(text(330, by + 58, f"夏秋播：播种后 {day_range(l)}", size=18, fill=INK))
    d.add(text(950, by + 44, "以播种日期起算", size=16, fill=MUTED, anchor="end"))
    d.add(text(d.w / 2, d.h - 18, "天数为按播种期划分的参考范围，实际以田间植株表现为准", size=15, fill=MUTED, anchor="middle"))
    # the header accent bar under the highlighted column in the stage colour
    return d.svg()


# ----------------------------------------------------------------------------------------------
# The default picture


def main_picture():
    d = Doc(1000, 700, bg=None)
    sky = d.gradient([(0, "#dff0fb"), (1, "#f7fbef")])
    d.add(rect(0, 0, 1000, 430, fill=sky))
    d.add(sun(890, 90, 38))
    gy = 430
    soil_block(d, 0, gy, 1000, 270, color=SOIL, seed=11)
    d.add(rect(0, gy, 1000, 10, fill=SOIL_DARK, opacity="0.5"))
    grass_line(d, 0, 1000, gy, seed=2)
    items, pts = plant(d, 680, gy, "pods", s=1.5, seed=4)
    d.add(items)
    # title block
    d.add(rect(40, 60, 330, 250, fill="white", opacity="0.82", rx=18))
    d.add(text(205, 190, "花生", size=120, family=SERIF, weight="bold", fill="#5a3b1c", anchor="middle"))
    d.add(text(205, 236, "Arachis hypogaea L.", size=22, family="DejaVu Serif", fill=MUTED, anchor="middle",
               font_style="italic"))
    d.add(text(205, 280, "轮作栽培技术指导", size=24, fill=ACCENT, anchor="middle"))
    # a few harvested pods and kernels on the soil
    d.add(rect(40, 520, 330, 150, fill="#f5ecd9", opacity="0.92", rx=14))
    d.add(pod(d, 120, 575, 100, 42, rot=-12))
    d.add(pod(d, 230, 590, 92, 40, rot=14))
    d.add(open_pod(d, 130, 635, 90, 38, rot=4))
    d.add(kernel(255, 640, 36, 24, rot=-20))
    d.add(kernel(305, 630, 36, 24, rot=30))
    d.add(text(330, 570, "荚果", size=18, fill=INK, anchor="end"))
    d.add(text(350, 665, "籽仁", size=18, fill=INK, anchor="end"))
    # labels on the plant
    label(d, *pts["flower"], "花", pts["flower"][0] - 80, pts["flower"][1] - 40, size=18)
    if "peg" in pts:
        label(d, *pts["peg"], "果针", pts["peg"][0] + 120, pts["peg"][1] - 60, size=18)
    if "pod" in pts:
        label(d, *pts["pod"], "荚果", pts["pod"][0] + 70, pts["pod"][1] + 80, size=18)
    label(d, *pts["nodule"], "根瘤", pts["nodule"][0] + 110, pts["nodule"][1] + 60, size=18)
    return d.svg()


# ----------------------------------------------------------------------------------------------
# Stage illustrations


def stage_scene(title, stage, labels, notes, caption, s=1.0, seed=7, gy=360, note_size=19):
    d = Doc(1000, 600)
    d.add(rect(0, 76, 560, gy - 76, fill=SKY))
    soil_block(d, 0, gy, 560, 548 - gy, seed=seed)
    grass_line(d, 0, 560, gy, seed=seed)
    items, pts = plant(d, 280, gy, stage, s=s, seed=seed)
    d.add(group(items, clip_path=d.clip(rect(0, 76, 560, 548 - 76))))
    header(d, title)
    for key, s_, tx, ty in labels:
        if key in pts:
            label(d, *pts[key], s_, tx, ty)
    d.add(text(10, gy - 8, "地面", size=15, fill=MUTED))
    h = notes_panel(d, 585, 100, 390, "管理要点", notes, size=note_size, gap=1.6)
    footer(d, caption)
    d.inset_top = 100 + h + 16
    return d


def inset_box(d, x, y, w, h, title):
    d.add(rect(x, y, w, h, fill="white", stroke="#d9cfb8", sw=1.5, rx=12))
    d.add(text(x + 18, y + 30, title, size=20, weight="bold", fill=ACCENT))


def peg_steps_inset(d, x, y, w=390, h=None):
    h = h or 548 - y
    inset_box(d, x, y, w, h, "果针入土过程")
    steps = ["开花", "果针伸长", "入土", "子房膨大"]
    pw = (w - 20) / 4
    gy = y + 48 + (h - 90) * 0.5
    d.add(rect(x + 10, y + 44, w - 20, gy - y - 44, fill=SKY))
    soil_block(d, x + 10, gy, w - 20, y + h - 40 - gy, color=SOIL_LIGHT, seed=4)
    for i, name in enumerate(steps):
        cx = x + 10 + pw * (i + 0.5)
        top = y + 52
        d.add(line(cx - 18, top, cx - 18, top + 10, stroke=STEM, sw=3))
        if i == 0:
            d.add(flower(cx - 4, top + 22, 11))
        else:
            end = [0, gy - 6, gy + 16, gy + 24][i]
            d.add(path(f"M{f(cx - 18)} {f(top + 8)} C{f(cx - 8)} {f(top + 20)} {f(cx + 6)} {f(top + 30)} {f(cx + 6)} {f(end)}",
                       stroke="#8e6a9a", sw=2.6, stroke_linecap="round"))
            if i == 3:
                d.add(ellipse(cx + 6, end + 8, 7, 13, fill="#f1e4c6", stroke=POD_LINE, sw=1.2))
            else:
                d.add(polygon([(cx + 3.5, end - 3), (cx + 6, end + 5), (cx + 8.5, end - 3)], fill="#6d4c7a"))
        d.add(text(cx, y + h - 14, name, size=16, fill=INK, anchor="middle"))
        if i < 3:
            d.add(d.arrow(cx + pw / 2 - 9, y + 72, cx + pw / 2 + 9, y + 72, color=ACCENT, sw=2))


def pod_growth_inset(d, x, y, w=390, h=None):
    h = h or 548 - y
    inset_box(d, x, y, w, h, "荚果发育")
    names = ["幼果", "荚果膨大", "网纹显现"]
    for i, name in enumerate(names):
        cx = x + 70 + i * 125
        sc = [0.45, 0.8, 1.0][i]
        d.add(pod(d, cx, y + (h + 10) / 2, 100 * sc, 44 * sc, rot=-10, fill="#f1e4c6" if i == 0 else POD, net=i == 2))
        d.add(text(cx, y + h - 16, name, size=16, fill=INK, anchor="middle"))
        if i < 2:
            d.add(d.arrow(cx + 44, y + (h + 10) / 2, cx + 76, y + (h + 10) / 2, color=ACCENT, sw=2))


def maturity_inset(d, x, y, w=390, h=None):
    h = h or 548 - y
    inset_box(d, x, y, w, h, "剖开荚果看成熟度")
    cy = y + 40 + (h - 80) / 2
    d.add(open_pod(d, x + 100, cy, 150, 60, inner="#fbf6ea", kernel_fill="#f0c9c0"))
    d.add(open_pod(d, x + 290, cy, 150, 60, inner="#5a3d24", kernel_fill=KERNEL_PINK))
    d.add(text(x + 100, y + h - 16, "内壁白色：未成熟", size=16, fill=INK, anchor="middle"))
    d.add(text(x + 290, y + h - 16, "内壁黑褐：已成熟", size=16, fill=INK, anchor="middle"))


def sowing_emergence():
    d = Doc(1000, 600)
    header(d, "播种出苗期：播种深度与出苗")
    gy = 230
    d.add(rect(0, 76, 1000, gy - 76, fill=SKY))
    soil_block(d, 0, gy, 1000, 300, seed=21)
    grass_line(d, 0, 1000, gy, seed=5)
    scale = 12  # px per cm
    # depth ruler
    rx = 70
    d.add(line(rx, gy, rx, gy + 8 * scale, stroke="white", sw=2))
    for cm in range(0, 9):
        d.add(line(rx, gy + cm * scale, rx + (12 if cm % 2 == 0 else 7), gy + cm * scale, stroke="white", sw=2))
        if cm % 2 == 0:
            d.add(text(rx - 8, gy + cm * scale + 5, f"{cm}", size=14, fill="white", anchor="end"))
    d.add(text(rx - 8, gy + 9 * scale + 14, "厘米", size=14, fill="white", anchor="end"))
    d.add(rect(rx + 16, gy + 3 * scale, 14, 2 * scale, fill="#ffd54a", opacity="0.9"))
    d.add(text(rx + 36, gy + 4 * scale + 6, "播深 3–5 厘米", size=17, fill="white", weight="bold"))
    # seed, germinating seed, emerging seedling, seedling
    xs = [280, 470, 660, 850]
    titles = ["种子入土", "吸水萌动、胚根下扎", "子叶顶土", "出苗"]
    d.add(kernel(xs[0], gy + 4 * scale, 40, 26, rot=0))
    # germinating
    d.add(kernel(xs[1], gy + 4 * scale, 40, 26, rot=-10))
    d.add(path(f"M{xs[1] + 18} {gy + 4 * scale + 2} Q{xs[1] + 26} {gy + 6 * scale} {xs[1] + 22} {gy + 10 * scale}",
               stroke="#f3ead2", sw=4, stroke_linecap="round"))
    # pushing up
    items, _ = plant(d, xs[2], gy + 16, "sprout", s=0.8, seed=3)
    d.add(roots(d, xs[2], gy + 4 * scale, 90, 24, nodules=False, seed=3, sw=2.5))
    # the lengthening hypocotyl lifts the cotyledons (the seed) up to the surface
    d.add(path(f"M{xs[2]} {gy + 4 * scale} L{xs[2]} {gy + 2}", stroke=STEM, sw=4))
    d.add(kernel(xs[2] - 8, gy + 4, 24, 15, rot=-60))
    d.add(kernel(xs[2] + 8, gy + 4, 24, 15, rot=60))
    d.add(path(f"M{xs[2]} {gy + 2} L{xs[2]} {gy - 8}", stroke=STEM, sw=3, stroke_linecap="round"))
    # emerged
    items, pts = plant(d, xs[3], gy, "sprout", s=1.3, seed=5)
    d.add(items)
    for x, t in zip(xs, titles):
        d.add(pill(x, 125, t, size=18, anchor="middle"))
    for x0, x1 in zip(xs, xs[1:]):
        d.add(d.arrow(x0 + 55, 150, x1 - 55, 150, color=ACCENT, sw=3))
    notes = ["地温稳定、土壤墒情适宜时播种",
             "播深 3–5 厘米：土壤干、沙土稍深，墒足、黏土稍浅",
             "播后镇压，使种子与土壤密接",
             "覆膜田出苗时及时破膜放苗，并查苗补种"]
    y = 430
    for i, n in enumerate(notes):
        d.add(text(60, y + i * 30, "• " + n, size=19, fill="white"))
    d.add(text(d.w / 2, d.h - 18, "示意图：实际播深请结合当地土质与墒情确定", size=15, fill=MUTED, anchor="middle"))
    return d.svg()


def germination_steps():
    d = Doc(1000, 600)
    header(d, "种子发芽出苗期：发芽过程示意")
    # Peanut's hypocotyl lifts the cotyledons only to about the soil surface; the shoot between them
    # carries the first true leaves into the light (hence the advice to clear the soil from them).
    steps = ["吸水膨胀", "露白", "胚根下扎", "胚轴伸长", "真叶出土"]
    panel_w, gap, y0 = 172, 14, 110
    x = 30
    gy = y0 + 150
    for i, name in enumerate(steps):
        d.add(rect(x, y0, panel_w, 330, fill="white", stroke="#d9cfb8", sw=1.5, rx=12))
        d.add(rect(x + 1, y0 + 1, panel_w - 2, gy - y0 - 1, fill=SKY, rx=11))
        d.add(rect(x + 1, gy, panel_w - 2, 178, fill=SOIL_LIGHT))
        d.add(rect(x + 1, gy + 170, panel_w - 2, 10, fill=SOIL_LIGHT, rx=8))
        cx = x + panel_w / 2
        sy = gy + 50
        if i == 0:
            d.add(kernel(cx, sy, 48, 32))
            for k in range(5):
                a = math.radians(k * 72)
                d.add(circle(cx + math.cos(a) * 38, sy + math.sin(a) * 28, 4, fill="#6fb7e6"))
        elif i == 1:
            d.add(kernel(cx, sy, 48, 32))
            d.add(ellipse(cx + 26, sy + 3, 6, 4, fill="#fbf6e6", stroke="#cdbf9f", sw=1))
        elif i < 4:
            d.add(kernel(cx, sy, 44, 30))
            rl = [0, 0, 60, 90][i]
            d.add(path(f"M{f(cx + 20)} {f(sy + 4)} Q{f(cx + 24)} {f(sy + rl * 0.6)} {f(cx + 14)} {f(sy + rl)}",
                       stroke="#f3ead2", sw=4, stroke_linecap="round"))
            if i == 3:
                d.add(path(f"M{f(cx + 20)} {f(sy + 4)} Q{f(cx + 24)} {f(sy - 20)} {f(cx + 10)} {f(sy - 38)}",
                           stroke=STEM, sw=4, stroke_linecap="round"))
        else:
            # The lengthened hypocotyl has lifted the two cotyledons (the opened seed) to just under the
            # surface; the shoot between them breaks through with the first true leaves.
            ky = gy + 14
            d.add(path(f"M{f(cx)} {f(ky + 10)} Q{f(cx + 6)} {f(ky + 70)} {f(cx - 2)} {f(gy + 160)}",
                       stroke="#f3ead2", sw=4, stroke_linecap="round"))
            d.add(kernel(cx - 13, ky, 34, 22, rot=-62))
            d.add(kernel(cx + 13, ky, 34, 22, rot=62))
            d.add(path(f"M{f(cx)} {f(ky - 4)} Q{f(cx - 3)} {f(gy - 30)} {f(cx)} {f(gy - 62)}",
                       stroke=STEM, sw=4, stroke_linecap="round"))
            for rot, ln in ((-165, 28), (-15, 28), (-128, 26), (-52, 26)):
                d.add(leaflet(cx, gy - 62, rot, ln, 13, LEAF_LIGHT))
            d.add(line(cx + 26, ky, x + panel_w - 8, ky - 28, stroke=MUTED, sw=1.2))
            d.add(text(x + panel_w - 8, ky - 34, "子叶", size=14, fill=INK, anchor="end"))
        d.add(circle(x + 26, y0 + 26, 15, fill=ACCENT))
        d.add(text(x + 26, y0 + 32, str(i + 1), size=17, fill="white", anchor="middle", weight="bold"))
        d.add(text(cx, y0 + 365, name, size=20, fill=INK, anchor="middle", weight="bold"))
        if i == 4:
            d.add(text(cx, y0 + 390, "子叶留在土表附近", size=15, fill=MUTED, anchor="middle"))
        if i < len(steps) - 1:
            d.add(d.arrow(x + panel_w + 1, y0 + 165, x + panel_w + gap + 1, y0 + 165, color=ACCENT, sw=3))
        x += panel_w + gap
    d.add(text(500, 540, "花生种子发芽需要适宜的温度、水分和通气；土壤板结或过湿会影响顶土出苗", size=19, fill=INK,
               anchor="middle"))
    d.add(text(d.w / 2, d.h - 18, "示意图：各步骤时间长短随地温和墒情而变", size=15, fill=MUTED, anchor="middle"))
    return d.svg()


def seedling_scene():
    d = stage_scene("幼苗期：植株示意", "seedling",
                    [("leaf", "复叶（4片小叶）", 40, 150), ("stem", "主茎", 420, 190), ("branch", "侧枝", 420, 300),
                     ("nodule", "根瘤开始形成", 400, 450), ("root", "主根", 140, 520)],
                    ["清棵蹲苗，促进侧枝发育", "及早中耕松土，提温保墒", "查苗补苗，去除弱苗", "注意防治地下害虫",
                     "苗期适度控水"],
                    "示意图：幼苗期以长根、分枝为主，地上部生长较慢", s=1.6, seed=8)
    y = d.inset_top
    inset_box(d, 585, y, 390, 548 - y, "花生的叶：羽状复叶，小叶4片")
    d.add(compound_leaf(690, y + (548 - y) / 2 + 16, 0, 150))
    return d.svg()


def flowering_scene():
    d = stage_scene("开花下针期：果针入土示意", "pegging",
                    [("flower", "花", 40, 150), ("peg_air", "果针", 80, 300), ("peg", "果针入土", 470, 300),
                     ("peg_tip", "果针尖端入土后膨大", 385, 470), ("nodule", "根瘤", 90, 520)],
                    ["花后形成果针，向下伸长入土", "保持土壤疏松湿润，利于下针", "中耕培土迎针，勿伤果针", "遇旱及时浇水"],
                    "示意图：果针入土后，子房在土中膨大形成荚果", s=1.35, seed=12)
    peg_steps_inset(d, 585, d.inset_top)
    return d.svg()


def podding_scene():
    d = stage_scene("结荚期：荚果形成示意", "pods",
                    [("flower", "花（仍陆续开放）", 40, 140), ("peg", "果针", 470, 300), ("young_pod", "幼果", 70, 520),
                     ("pod", "膨大的荚果", 440, 520)],
                    ["需水需肥较多，遇旱及时浇水", "田间积水及时排出，防止烂果", "旺长田块注意控旺", "防治病害和地下害虫"],
                    "示意图：结荚期荚果大小不一，陆续膨大", s=1.3, seed=13)
    pod_growth_inset(d, 585, d.inset_top)
    return d.svg()


def mature_scene():
    d = stage_scene("饱果成熟期：荚果充实示意", "mature",
                    [("leaf", "下部叶片变黄", 40, 140), ("pod", "饱满荚果", 440, 520), ("peg", "果柄", 470, 300)],
                    ["养根护叶，防止植株早衰", "注意排水，防止烂果", "控制浇水，避免贪青", "检查荚果成熟度，准备收获"],
                    "示意图：荚果网纹清晰、籽仁饱满", s=1.3, seed=14)
    maturity_inset(d, 585, d.inset_top)
    return d.svg()


def harvest_scene():
    d = Doc(1000, 600)
    gy = 380
    d.add(rect(0, 76, 1000, gy - 76, fill=SKY))
    soil_block(d, 0, gy, 1000, 548 - gy, seed=31)
    grass_line(d, 0, 1000, gy, seed=31)
    # a plant lifted out of the ground, pods hanging from its base
    lift = 130
    items, pts = plant(d, 220, gy - lift, "mature", s=0.72, seed=15)
    d.add(items)
    d.add(ellipse(220, gy - 2, 70, 8, fill=SOIL_DARK, opacity="0.6"))
    d.add(d.arrow(130, gy - 30, 130, gy - lift + 10, color=ACCENT, sw=3))
    d.add(text(120, gy - 70, "拔起", size=18, fill=ACCENT, anchor="end", weight="bold"))
    if "pod" in pts:
        label(d, *pts["pod"], "荚果随植株带出", 330, gy - 20)
    # plants laid in a row to dry, pods facing up
    for i in range(4):
        x = 560 + i * 105
        d.add(ellipse(x, gy - 2, 54, 8, fill=SOIL_DARK, opacity="0.5"))
        d.add(path(f"M{x - 52} {gy - 2} Q{x - 40} {gy - 40} {x} {gy - 42} Q{x + 40} {gy - 40} {x + 52} {gy - 2} Z",
                   fill=LEAF_OLD, stroke="#9c8a2f", sw=1.2))
        for k in range(5):
            d.add(leaflet(x - 40 + k * 20, gy - 10 - (k % 2) * 8, -60 - k * 15, 18, 9, "#b5a23a"))
        for k, (dx, dy, r) in enumerate([(-26, -48, -30), (0, -56, 10), (26, -48, 40), (-12, -38, 70), (14, -36, -60)]):
            d.add(pod(d, x + dx, gy + dy, 40, 18, rot=r, net=True, sw=1.5))
    d.add(text(718, gy - 100, "田间晾晒（荚果朝上）", size=20, fill=INK, anchor="middle", weight="bold"))
    d.add(d.arrow(390, 220, 520, 260, color=ACCENT, sw=3))
    header(d, "收获期：收获与晾晒示意")
    notes = ["多数荚果成熟、植株中下部叶片变黄脱落时收获", "收获过早产量低，过晚易落果、发芽或霉变",
             "收获后及时晾晒，荚果干燥后入库；储藏处干燥、通风"]
    for i, n in enumerate(notes):
        d.add(text(40, gy + 50 + i * 36, "• " + n, size=20, fill="white"))
    footer(d, "示意图：收获时间以当地天气和荚果成熟度为准")
    return d.svg()


PICTURES = {}


def register(relpath, fn):
    PICTURES[relpath] = fn


register("技术图片/花生.JPG", main_picture)
for _name in STAGE_FOLDERS:
    register(f"{PEANUT}/{_name}/{shown(_name)}时间轴.png", (lambda n: lambda: timeline(n))(_name))
register(f"{PEANUT}/播种岀苗期/播种深度与出苗示意.jpg", sowing_emergence)
register(f"{PEANUT}/种子发芽岀苗期/种子发芽过程示意.jpg", germination_steps)
register(f"{PEANUT}/幼苗期/幼苗期植株示意.jpg", seedling_scene)
register(f"{PEANUT}/开花下针期/果针入土示意.jpg", flowering_scene)
register(f"{PEANUT}/结荚期/结荚期荚果示意.jpg", podding_scene)
register(f"{PEANUT}/饱果成熟期/饱果成熟示意.jpg", mature_scene)
register(f"{PEANUT}/收获期/收获晾晒示意.jpg", harvest_scene)
for _rel, _fn in TECHNIQUES.items():
    register(f"{PEANUT}/{_rel}", _fn)
for _name in VARIETIES:
    register(f"{PEANUT}/{_name}/{_name}荚果籽仁示意.jpg", (lambda n: lambda: variety_picture(n))(_name))
