"""Pod and kernel pictures for the example varieties.

The varieties are examples for the program's variety table: each picture says so, and the shapes
and colours are only there to tell the pictures apart.
"""

from drawing import (INK, MUTED, PAPER, Doc, circle, footer, kernel, line, open_pod, pod, rect, shade, text)

# name: pod shape, pod colour, coat colour (and a second coat colour for a variegated coat), words
VARIETIES = {
    "Quillet3": dict(seeds=2, ratio=0.42, waist=0.22, beak=0.2, pod="#d9b98a", coat="#e6a4a0", accent="#3c7a3a",
                     words=["荚形：双粒荚", "种皮：粉红色", "果嘴：较短"]),
    "示例品种1号": dict(seeds=2, ratio=0.44, waist=0.28, beak=0.5, pod="#d4b07c", coat="#b8322a", accent="#a83232",
                    words=["荚形：双粒荚，缢缩明显", "种皮：红色", "果嘴：较明显"]),
    "示例品种2号": dict(seeds=2, ratio=0.52, waist=0.12, beak=0.0, pod="#e2c79b", coat="#f1c9b8", accent="#c27c0e",
                    words=["荚形：短小，近茧形", "种皮：浅粉色", "果嘴：不明显"], length=0.78),
    # 珍珠豆型小花生: a small two-seed pod, cocoon-shaped, hardly any waist or beak.
    "示例品种3号": dict(seeds=2, ratio=0.5, waist=0.12, beak=0.05, pod="#dcc08f", coat="#f0c2b0", accent="#8a5a2b",
                    words=["荚形：双粒荚，茧形，果小", "种皮：浅红色", "果嘴：不明显"], portrait=True, length=0.68),
    "示例品种4号": dict(seeds=2, ratio=0.43, waist=0.24, beak=0.3, pod="#c9a574", coat="#2d1f2b", accent="#3b3f58",
                    words=["荚形：双粒荚", "种皮：黑紫色", "果嘴：较短"]),
    # 中间型: mostly two-seed pods.
    "示例品种5号": dict(seeds=2, ratio=0.42, waist=0.2, beak=0.4, pod="#dbbd8f", coat="#f0c6b8", coat2="#b23a3a",
                    accent="#2a7f8f", words=["荚形：双粒荚为主", "种皮：红白相间（花皮）", "果嘴：中等"]),
    # 多粒型: a long pod of three or four seeds, beaded, with a shallow waist.
    "示例品种6号": dict(seeds=4, ratio=0.3, waist=0.16, beak=0.2, pod="#cfae7e", coat="#8e2a3c", accent="#7a3b69",
                    words=["荚形：多粒荚（3–4粒），串珠形", "种皮：紫红色", "果嘴：短"], portrait=True),
    "示例品种7号": dict(seeds=2, ratio=0.45, waist=0.2, beak=0.1, pod="#e0c395", coat="#f4ead6", accent="#5b7f2b",
                    words=["荚形：双粒荚", "种皮：乳白色", "果嘴：不明显"]),
}


def _kernel_set(d, v, xs, y, L, W, rots):
    for x, r in zip(xs, rots):
        d.add(kernel(x, y, L, W, rot=r, fill=v["coat"], coat2=v.get("coat2")))


def _title(d, name, accent):
    d.add(rect(0, 0, d.w, 78, fill=accent))
    d.add(rect(0, 78, d.w, 4, fill=shade(accent, 1.5)))
    d.add(text(32, 52, name, size=34, fill="white", weight="bold"))
    d.add(text(d.w - 28, 50, "示例品种 · 示意图", size=18, fill="white", anchor="end"))


def _info(d, x, y, w, v, name):
    rows = v["words"]
    h = 54 + 32 * len(rows)
    d.add(rect(x, y, w, h, fill="white", stroke="#d9cfb8", sw=1.5, rx=12))
    d.add(rect(x, y, 8, h, fill=v["accent"], rx=4))
    d.add(text(x + 24, y + 34, f"{name}（示例品种）", size=20, fill=v["accent"], weight="bold"))
    for i, r in enumerate(rows):
        d.add(text(x + 26, y + 68 + 32 * i, r + "（示意）", size=17, fill=INK))
    return h


def variety_landscape(name):
    v = VARIETIES[name]
    d = Doc(1000, 600)
    _title(d, f"{name}：荚果与籽仁示意图", v["accent"])
    L = 300 * v.get("length", 1.0)
    W = L * v["ratio"]
    tint = shade(v["accent"], 1.85)
    d.add(circle(260, 250, 150, fill=tint))
    d.add(pod(d, 260, 250, L, W, rot=-14, seeds=v["seeds"], waist=v["waist"], beak=v["beak"], fill=v["pod"], sw=3))
    d.add(text(260, 425, "荚果", size=22, fill=INK, anchor="middle", weight="bold"))
    Lo = 250 * v.get("length", 1.0)
    d.add(open_pod(d, 700, 190, Lo, Lo * v["ratio"] * 1.05, rot=0, seeds=v["seeds"], waist=v["waist"], beak=v["beak"],
                   fill=v["pod"], kernel_fill=v["coat"], coat2=v.get("coat2")))
    d.add(text(700, 272, "剖开荚果", size=20, fill=INK, anchor="middle", weight="bold"))
    kl = 62 if v["seeds"] <= 2 else 52
    _kernel_set(d, v, [610, 700, 790], 330, kl, kl * 0.66, [-20, 8, 30])
    d.add(text(700, 388, "籽仁", size=20, fill=INK, anchor="middle", weight="bold"))
    _info(d, 470, 410, 500, v, name)
    d.add(line(40, 450, 440, 450, stroke="#d9cfb8", sw=1))
    d.add(text(240, 486, "示例品种，仅作界面演示", size=18, fill=MUTED, anchor="middle"))
    d.add(text(240, 516, "图为示意图，非实物照片", size=18, fill=MUTED, anchor="middle"))
    footer(d, f"{name} · 示例品种荚果、籽仁示意图（形状与颜色仅为区分示例）")
    return d.svg()


def variety_portrait(name):
    v = VARIETIES[name]
    d = Doc(700, 900)
    _title(d, f"{name}：荚果与籽仁", v["accent"])
    d.add(text(350, 122, "示例品种 · 示意图", size=20, fill=MUTED, anchor="middle"))
    L = 380 * v.get("length", 1.0)
    if L > 420:
        L = 420
    W = L * v["ratio"]
    tint = shade(v["accent"], 1.85)
    d.add(rect(40, 150, 620, 250, fill=tint, rx=20))
    d.add(pod(d, 350, 270, L, W, rot=-10, seeds=v["seeds"], waist=v["waist"], beak=v["beak"], fill=v["pod"], sw=3))
    d.add(text(350, 388, "荚果", size=22, fill=INK, anchor="middle", weight="bold"))
    Lo = min(300, 300 * v.get("length", 1.0))
    Wo = Lo * v["ratio"] * 1.05
    d.add(open_pod(d, 350, 468, Lo, Wo, seeds=v["seeds"], waist=v["waist"], beak=v["beak"],
                   fill=v["pod"], kernel_fill=v["coat"], coat2=v.get("coat2")))
    d.add(text(350, 468 + Wo / 2 + 30, "剖开荚果", size=20, fill=INK, anchor="middle", weight="bold"))
    _kernel_set(d, v, [230, 350, 470], 600, 66, 44, [-25, 5, 35])
    d.add(text(350, 660, "籽仁", size=20, fill=INK, anchor="middle", weight="bold"))
    _info(d, 60, 690, 580, v, name)
    footer(d, "示例品种，仅作界面演示；图为示意图，非实物照片")
    return d.svg()


def variety_picture(name):
    return variety_portrait(name) if VARIETIES[name].get("portrait") else variety_landscape(name)
