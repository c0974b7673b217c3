"""Drawing primitives and peanut motifs for the program's pictures.

Everything here returns SVG text. Nothing is random: the few textures that look scattered use a
seeded generator, so the same source always writes the same SVG.
"""

import math
import random

SANS = "Noto Sans CJK SC"
SERIF = "Noto Serif CJK SC"

# Palette shared by all pictures.
PAPER = "#fbf7ec"
INK = "#2f2a22"
MUTED = "#6b6457"
LEAF = "#4f9a3c"
LEAF_DARK = "#2f6e25"
LEAF_LIGHT = "#7cbf5a"
LEAF_OLD = "#c8b13f"
STEM = "#5e8a34"
FLOWER = "#f4c21b"
FLOWER_LINE = "#d9780f"
SOIL = "#9a6b43"
SOIL_DARK = "#7a5233"
SOIL_LIGHT = "#b98b5e"
POD = "#d9b98a"
POD_LINE = "#9c7a4b"
KERNEL_PINK = "#e6a4a0"
ROOT = "#d8c7a5"
SKY = "#e8f3fb"
ACCENT = "#3c7a3a"


def f(v):
    """Number as short SVG text."""
    if isinstance(v, int):
        return str(v)
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append(f'{k}="{esc(str(v))}"')
    return " ".join(out)


def rect(x, y, w, h, fill="none", stroke=None, sw=None, rx=None, **kw):
    return f"<rect {attrs(x=f(x), y=f(y), width=f(w), height=f(h), rx=None if rx is None else f(rx), fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>"


def circle(cx, cy, r, fill="none", stroke=None, sw=None, **kw):
    return f"<circle {attrs(cx=f(cx), cy=f(cy), r=f(r), fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>"


def ellipse(cx, cy, rx, ry, fill="none", stroke=None, sw=None, **kw):
    return f"<ellipse {attrs(cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>"


def line(x1, y1, x2, y2, stroke=INK, sw=2, **kw):
    return f"<line {attrs(x1=f(x1), y1=f(y1), x2=f(x2), y2=f(y2), stroke=stroke, stroke_width=sw, **kw)}/>"


def path(d, fill="none", stroke=None, sw=None, **kw):
    return f"<path {attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>"


def poly_d(points, close=False):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in points)
    return d + (" Z" if close else "")


def polyline(points, stroke=INK, sw=2, fill="none", **kw):
    return path(poly_d(points), fill=fill, stroke=stroke, sw=sw, **kw)


def polygon(points, fill, stroke=None, sw=None, **kw):
    return path(poly_d(points, True), fill=fill, stroke=stroke, sw=sw, **kw)


def group(content, transform=None, **kw):
    if isinstance(content, (list, tuple)):
        content = "\n".join(content)
    return f"<g {attrs(transform=transform, **kw)}>\n{content}\n</g>"


def tr(x, y, rot=0, scale=1):
    t = f"translate({f(x)} {f(y)})"
    if rot:
        t += f" rotate({f(rot)})"
    if scale != 1:
        t += f" scale({scale:g})"
    return t


def text(x, y, s, size=18, fill=INK, anchor="start", weight=None, family=SANS, **kw):
    w = "700" if weight == "bold" else weight
    return (f"<text {attrs(x=f(x), y=f(y), font_family=family, font_size=f(size), fill=fill, text_anchor=anchor, font_weight=w, **kw)}>"
            f"{esc(s)}</text>")


def lines_text(x, y, rows, size=18, gap=1.55, **kw):
    return "\n".join(text(x, y + i * size * gap, r, size=size, **kw) for i, r in enumerate(rows))


def text_width(s, size):
    """Rough width of a line: CJK characters a full em, others about half."""
    w = 0.0
    for ch in s:
        w += size if ord(ch) > 0x2e80 else size * 0.56
    return w


def qbez(p0, p1, p2, t):
    a = (1 - t) ** 2
    b = 2 * (1 - t) * t
    c = t * t
    return (a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1])


def qbez_dir(p0, p1, p2, t):
    dx = 2 * (1 - t) * (p1[0] - p0[0]) + 2 * t * (p2[0] - p1[0])
    dy = 2 * (1 - t) * (p1[1] - p0[1]) + 2 * t * (p2[1] - p1[1])
    return math.degrees(math.atan2(dy, dx))


class Doc:
    """One SVG picture: a canvas, shared definitions and a body."""

    def __init__(self, w, h, bg=PAPER):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0
        self._markers = {}
        if bg:
            self.add(rect(0, 0, w, h, fill=bg))

    def add(self, *items):
        for it in items:
            if isinstance(it, (list, tuple)):
                self.body.extend(it)
            elif it:
                self.body.append(it)

    def new_id(self, stem):
        self._ids += 1
        return f"{stem}{self._ids}"

    def marker(self, color=INK):
        if color not in self._markers:
            mid = self.new_id("arrow")
            self.defs.append(
                f'<marker id="{mid}" viewBox="0 0 10 10" refX="8" refY="5" markerWidth="6" markerHeight="6" '
                f'orient="auto-start-reverse" markerUnits="strokeWidth"><path d="M0 0 L10 5 L0 10 Z" fill="{color}"/></marker>')
            self._markers[color] = mid
        return f"url(#{self._markers[color]})"

    def arrow(self, x1, y1, x2, y2, color=INK, sw=2.5, both=False, **kw):
        m = self.marker(color)
        return line(x1, y1, x2, y2, stroke=color, sw=sw, marker_end=m, marker_start=m if both else None, **kw)

    def arrow_path(self, d, color=INK, sw=2.5, both=False, **kw):
        m = self.marker(color)
        return path(d, stroke=color, sw=sw, marker_end=m, marker_start=m if both else None, **kw)

    def clip(self, shape):
        cid = self.new_id("clip")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    def gradient(self, stops, vertical=True):
        gid = self.new_id("grad")
        x2, y2 = ("0", "1") if vertical else ("1", "0")
        st = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{st}</linearGradient>')
        return f"url(#{gid})"

    def svg(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">')
        defs = "<defs>\n" + "\n".join(self.defs) + "\n</defs>" if self.defs else ""
        return "\n".join([head, defs] + self.body + ["</svg>", ""])


# ----------------------------------------------------------------------------------------------
# Page furniture


def header(doc, title, color=ACCENT, tag="花生轮作栽培 · 示意图", height=72):
    doc.add(rect(0, 0, doc.w, height, fill=color))
    doc.add(rect(0, height, doc.w, 4, fill=FLOWER))
    doc.add(text(36, height / 2 + 12, title, size=32, fill="white", weight="bold"))
    if tag:
        doc.add(text(doc.w - 30, height / 2 + 7, tag, size=17, fill="#f2f7ea", anchor="end"))


def footer(doc, caption, y=None):
    y = doc.h - 20 if y is None else y
    doc.add(line(30, y - 26, doc.w - 30, y - 26, stroke="#d8cfbb", sw=1))
    doc.add(text(doc.w / 2, y, caption, size=16, fill=MUTED, anchor="middle"))


def notes_panel(doc, x, y, w, title, rows, size=19, color=ACCENT, gap=1.7, bullet="•"):
    h = 58 + len(rows) * size * gap
    out = [rect(x, y, w, h, fill="white", stroke="#d9cfb8", sw=1.5, rx=12),
           rect(x, y, 8, h, fill=color, rx=4),
           text(x + 26, y + 36, title, size=size + 3, fill=color, weight="bold")]
    for i, r in enumerate(rows):
        yy = y + 72 + i * size * gap
        out.append(text(x + 28, yy, bullet, size=size, fill=color))
        out.append(text(x + 28 + size * 1.1, yy, r, size=size, fill=INK))
    doc.add(out)
    return h


def label(doc, x, y, s, tx, ty, size=17, color=INK, anchor=None, dot=True):
    """A label at (tx, ty) with a leader line to the point (x, y)."""
    if anchor is None:
        anchor = "start" if tx >= x else "end"
    w = text_width(s, size)
    if anchor == "end" and tx - w < 10:
        tx = w + 10
    lx = tx - 4 if anchor == "start" else tx + 4
    out = [line(x, y, lx, ty - size * 0.35, stroke=MUTED, sw=1.3)]
    if dot:
        out.append(circle(x, y, 3, fill=MUTED))
    bx = tx if anchor == "start" else tx - w
    if anchor == "middle":
        bx = tx - w / 2
    out.append(rect(bx - 4, ty - size * 1.05, w + 8, size * 1.4, fill="white", rx=4, opacity="0.85"))
    out.append(text(tx, ty, s, size=size, fill=color, anchor=anchor))
    doc.add(out)


def pill(x, y, s, size=17, fill=ACCENT, color="white", anchor="start", pad=10):
    w = text_width(s, size) + 2 * pad
    x0 = x if anchor == "start" else (x - w / 2 if anchor == "middle" else x - w)
    return [rect(x0, y - size * 1.05, w, size * 1.5, fill=fill, rx=size * 0.75),
            text(x0 + w / 2, y, s, size=size, fill=color, anchor="middle")]


# ----------------------------------------------------------------------------------------------
# Soil and sky


def soil_block(doc, x, y, w, h, color=SOIL, seed=1, dots=None, dot_color=SOIL_DARK):
    rng = random.Random(seed)
    out = [rect(x, y, w, h, fill=color)]
    n = dots if dots is not None else int(w * h / 1400)
    for _ in range(n):
        cx = x + rng.random() * w
        cy = y + 4 + rng.random() * (h - 8)
        out.append(ellipse(cx, cy, 1.5 + rng.random() * 2.5, 1 + rng.random() * 1.6, fill=dot_color, opacity="0.45"))
    doc.add(out)


def grass_line(doc, x0, x1, y, seed=3, color=LEAF):
    rng = random.Random(seed)
    out = []
    x = x0
    while x < x1:
        h = 4 + rng.random() * 6
        out.append(line(x, y, x + rng.uniform(-2, 2), y - h, stroke=color, sw=1.5))
        x += 7 + rng.random() * 9
    doc.add(out)


def sun(x, y, r=34):
    out = [circle(x, y, r, fill="#ffd54a")]
    for i in range(12):
        a = math.radians(i * 30)
        out.append(line(x + math.cos(a) * (r + 8), y + math.sin(a) * (r + 8), x + math.cos(a) * (r + 20),
                        y + math.sin(a) * (r + 20), stroke="#f4b400", sw=3, stroke_linecap="round"))
    return out


# ----------------------------------------------------------------------------------------------
# Peanut pods and kernels


def pod_outline(L, W, seeds=2, waist=0.22, beak=0.0, hump=0.0):
    """Outline points of a pod lying along x, centred on the origin; and the half-width function."""
    # The pod is the union of one rounded lobe per seed, joined at a waist; a beak makes the
    # far end pointed.
    nl = max(1, seeds)
    floor = max(0.3, 1 - 1.6 * waist)
    pr = max(1.4, 2.6 - 1.2 * beak)

    def half(u):
        lobe = 0.0
        for k in range(nl):
            uk = -1 + (2 * k + 1) / nl
            t = (u - uk) * nl
            if abs(t) < 1:
                lobe = max(lobe, math.sqrt(1 - t * t))
        v = lobe
        if nl > 1 and abs(u) <= 1 - 1 / nl:
            v = (lobe + floor + math.sqrt((lobe - floor) ** 2 + 0.01)) / 2
        if beak and u > 0:
            v = min(v, max(0.0, 1 - u ** pr) ** (1 / pr) * (1 + 0.25 * beak))
        return W / 2 * v

    def centre(u):
        c = 0.0
        if beak and u > 0.55:
            c += beak * W * 0.35 * ((u - 0.55) / 0.45) ** 2
        if hump:
            c -= hump * W * 0.15 * math.sin(u * math.pi * seeds / 2) ** 2 * 0.3
        return c

    n = 70
    us = [-math.cos(math.pi * i / n) for i in range(n + 1)]
    top = [(u * L / 2, centre(u) - half(u)) for u in us]
    bot = [(u * L / 2, centre(u) + half(u)) for u in reversed(us)]
    return top + bot, half, centre


def pod(doc, x, y, L, W, rot=0, seeds=2, waist=0.22, beak=0.0, fill=POD, line_color=POD_LINE, net=True, sw=2.2):
    pts, half, centre = pod_outline(L, W, seeds, waist, beak)
    d = poly_d(pts, True)
    out = [path(d, fill=fill, stroke=line_color, sw=sw, stroke_linejoin="round")]
    if net:
        clip = doc.clip(path(d))
        net_lines = []
        for v in (-0.62, -0.22, 0.22, 0.62):
            pts2 = []
            for i in range(41):
                u = -0.92 + 1.84 * i / 40
                pts2.append((u * L / 2, centre(u) + v * half(u) + 1.2 * math.sin(i * 1.7 + v * 5)))
            net_lines.append(polyline(pts2, stroke=line_color, sw=1.1, opacity="0.55"))
        k = 7 * seeds
        for i in range(1, k):
            u = -1 + 2 * i / k
            cx = u * L / 2
            h = half(u)
            c = centre(u)
            net_lines.append(path(f"M{f(cx - 2)} {f(c - h)} Q{f(cx + 4)} {f(c)} {f(cx - 2)} {f(c + h)}",
                                  stroke=line_color, sw=1.0, opacity="0.45"))
        out.append(group(net_lines, clip_path=clip))
        # a soft highlight along the upper side
        hl = [(u * L / 2, centre(u) - half(u) * 0.55) for u in [-0.75 + 1.5 * i / 20 for i in range(21)]]
        out.append(polyline(hl, stroke="white", sw=max(1.5, W * 0.08), opacity="0.25", stroke_linecap="round"))
    return group(out, transform=tr(x, y, rot))


_CLIP_COUNT = 0


def kernel(x, y, L, W, rot=0, fill=KERNEL_PINK, coat2=None, line_color=None, germ=True):
    """A peanut kernel (seed) lying along x; coat2 draws a variegated coat."""
    lc = line_color or shade(fill, 0.72)
    pts = []
    n = 48
    for i in range(n):
        a = 2 * math.pi * i / n
        cx, sy = math.cos(a), math.sin(a)
        p = 2.3
        r = (abs(cx) ** p + abs(sy) ** p) ** (-1 / p)
        xx = r * cx * L / 2
        yy = r * sy * W / 2 * (1 - 0.12 * cx)
        pts.append((xx, yy))
    d = poly_d(pts, True)
    out = [path(d, fill=fill, stroke=lc, sw=1.6)]
    if coat2:
        # a variegated coat: irregular patches of the second colour, kept inside the kernel
        global _CLIP_COUNT
        _CLIP_COUNT += 1
        cid = f"kernelclip{_CLIP_COUNT}"
        out.append(f'<clipPath id="{cid}">{path(d)}</clipPath>')
        rng = random.Random(int(x * 7 + y * 13))
        blots = []
        for _ in range(6):
            bx = rng.uniform(-0.45, 0.45) * L
            by = rng.uniform(-0.4, 0.4) * W
            blots.append(ellipse(bx, by, L * rng.uniform(0.1, 0.2), W * rng.uniform(0.12, 0.25), fill=coat2,
                                 transform=f"rotate({rng.randint(-60, 60)} {f(bx)} {f(by)})"))
        out.append(group(blots, clip_path=f"url(#{cid})", opacity="0.9"))
    out.append(ellipse(-L * 0.08, -W * 0.2, L * 0.26, W * 0.12, fill="white", opacity="0.35"))
    for v in (-0.2, 0.15):
        out.append(path(f"M{f(-L * 0.35)} {f(v * W)} Q{f(0)} {f(v * W + W * 0.12)} {f(L * 0.35)} {f(v * W)}",
                        stroke=lc, sw=0.8, opacity="0.5"))
    if germ:
        out.append(ellipse(L * 0.43, 0, L * 0.05, W * 0.12, fill=shade(fill, 0.85)))
    return group(out, transform=tr(x, y, rot))


def shade(hexcolor, k):
    """Darker (k < 1) or lighter (k > 1) colour."""
    h = hexcolor.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k <= 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        t = k - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


def open_pod(doc, x, y, L, W, rot=0, seeds=2, waist=0.22, beak=0.0, fill=POD, kernel_fill=KERNEL_PINK,
             coat2=None, inner="#f3e6cc"):
    """A pod cut open along its length, showing its kernels."""
    pts, half, centre = pod_outline(L, W, seeds, waist, beak)
    d = poly_d(pts, True)
    out = [path(d, fill=fill, stroke=POD_LINE, sw=2.2, stroke_linejoin="round")]
    pts_in, _, _ = pod_outline(L * 0.9, W * 0.78, seeds, waist * 1.1, beak)
    out.append(path(poly_d(pts_in, True), fill=inner, stroke=shade(inner, 0.8), sw=1))
    seg = L * 0.9 / seeds
    for k in range(seeds):
        cx = -L * 0.45 + seg * (k + 0.5)
        u = cx / (L / 2)
        out.append(kernel(cx, centre(u), seg * 0.86, half(u) * 1.35, 0, fill=kernel_fill, coat2=coat2))
    return group(out, transform=tr(x, y, rot))


# ----------------------------------------------------------------------------------------------
# Leaves, flowers, plants


def leaflet(x, y, rot, length, width, fill=LEAF, vein=LEAF_DARK):
    """One obovate leaflet with its base at (x, y), pointing along rot degrees."""
    L, W = length, width
    d = (f"M0 0 C{f(L * 0.15)} {f(-W * 0.35)} {f(L * 0.55)} {f(-W * 0.62)} {f(L * 0.85)} {f(-W * 0.42)} "
         f"C{f(L * 1.02)} {f(-W * 0.28)} {f(L * 1.02)} {f(W * 0.28)} {f(L * 0.85)} {f(W * 0.42)} "
         f"C{f(L * 0.55)} {f(W * 0.62)} {f(L * 0.15)} {f(W * 0.35)} 0 0 Z")
    out = [path(d, fill=fill, stroke=shade(fill, 0.7), sw=1.2),
           path(f"M0 0 L{f(L * 0.9)} 0", stroke=vein, sw=1, opacity="0.6")]
    for t in (0.3, 0.5, 0.7):
        out.append(path(f"M{f(L * t)} 0 L{f(L * (t + 0.12))} {f(-W * 0.28)} M{f(L * t)} 0 L{f(L * (t + 0.12))} {f(W * 0.28)}",
                        stroke=vein, sw=0.7, opacity="0.4"))
    return group(out, transform=tr(x, y, rot))


def compound_leaf(x, y, rot, size, fill=LEAF, petiole=STEM):
    """A peanut leaf: a petiole ending in two pairs of leaflets."""
    p = size * 0.55
    out = [line(0, 0, p + size * 0.22, 0, stroke=petiole, sw=max(1.2, size * 0.045), stroke_linecap="round")]
    ll, lw = size * 0.5, size * 0.27
    out.append(leaflet(p, 0, -48, ll, lw, fill))
    out.append(leaflet(p, 0, 48, ll, lw, fill))
    out.append(leaflet(p + size * 0.22, 0, -22, ll * 1.05, lw, fill))
    out.append(leaflet(p + size * 0.22, 0, 22, ll * 1.05, lw, fill))
    return group(out, transform=tr(x, y, rot))


PEG = "#8e6a9a"


def flower(x, y, r=9, rot=0):
    """A peanut flower seen from the front: a broad standard petal, two wings, a slender tube."""
    std = (f"M0 {f(r * 0.55)} C{f(-r * 1.25)} {f(r * 0.4)} {f(-r * 1.2)} {f(-r * 1.05)} {f(-r * 0.15)} {f(-r * 0.85)} "
           f"L0 {f(-r * 0.7)} L{f(r * 0.15)} {f(-r * 0.85)} C{f(r * 1.2)} {f(-r * 1.05)} {f(r * 1.25)} {f(r * 0.4)} 0 {f(r * 0.55)} Z")
    out = [line(0, r * 0.5, 0, r * 1.6, stroke="#b9c46a", sw=max(1, r * 0.18)),
           path(std, fill=FLOWER, stroke="#d99a0f", sw=max(0.8, r * 0.09))]
    for a in (-55, -28, 0, 28, 55):
        ra = math.radians(a - 90)
        out.append(line(0, r * 0.35, math.cos(ra) * r * 0.75, r * 0.35 + math.sin(ra) * r * 0.75, stroke=FLOWER_LINE,
                        sw=max(0.6, r * 0.07), opacity="0.85"))
    out.append(ellipse(-r * 0.32, r * 0.45, r * 0.36, r * 0.26, fill="#ffd84a", stroke="#d99a0f", sw=max(0.6, r * 0.07)))
    out.append(ellipse(r * 0.32, r * 0.45, r * 0.36, r * 0.26, fill="#ffd84a", stroke="#d99a0f", sw=max(0.6, r * 0.07)))
    return group(out, transform=tr(x, y, rot))


def peg_tip(x, y, s=1.0, swelling=False):
    """The pointed end of a peg; swelling: the ovary beginning to grow into a pod."""
    if swelling:
        return ellipse(x, y + 3 * s, 3.6 * s, 6 * s, fill="#efe3c8", stroke=POD_LINE, sw=1)
    return path(f"M{f(x - 2.2 * s)} {f(y - 3 * s)} L{f(x)} {f(y + 4 * s)} L{f(x + 2.2 * s)} {f(y - 3 * s)} Z", fill="#6d4c7a")


def roots(doc, x, y, depth, spread, nodules=True, seed=5, sw=3):
    rng = random.Random(seed)
    out = [path(f"M{f(x)} {f(y)} Q{f(x + 4)} {f(y + depth * 0.5)} {f(x - 2)} {f(y + depth)}", stroke=ROOT, sw=sw,
                stroke_linecap="round")]
    nod = []
    for i in range(7):
        t = 0.12 + i * 0.12
        yy = y + depth * t
        side = -1 if i % 2 else 1
        ln = spread * (1 - t * 0.6) * (0.7 + rng.random() * 0.4)
        ex, ey = x + side * ln, yy + ln * 0.35
        out.append(path(f"M{f(x)} {f(yy)} Q{f(x + side * ln * 0.5)} {f(yy + 2)} {f(ex)} {f(ey)}", stroke=ROOT,
                        sw=max(1, sw * 0.5), stroke_linecap="round"))
        if nodules:
            for s in (0.45, 0.75):
                px, py = qbez((x, yy), (x + side * ln * 0.5, yy + 2), (ex, ey), s)
                nod.append(circle(px, py + 2, 2.6, fill="#e9b7a0", stroke="#b07a62", sw=0.8))
    return out + nod


def plant(doc, cx, gy, stage, s=1.0, seed=7, pods_fill=POD, show_roots=True):
    """A peanut plant standing on the ground line gy.

    stage: "sprout", "seedling", "flowering", "pegging", "pods", "mature".
    Returns the SVG items and a dict of notable points for labels.
    """
    rng = random.Random(seed)
    pts = {}
    items_back, items, items_soil = [], [], []
    H = {"sprout": 30, "seedling": 95, "flowering": 170, "pegging": 180, "pods": 190, "mature": 185}[stage] * s
    old = stage == "mature"
    if show_roots:
        depth = {"sprout": 55, "seedling": 120}.get(stage, 170) * s
        items_soil += roots(doc, cx, gy, depth, 60 * s if stage != "sprout" else 22 * s,
                            nodules=stage not in ("sprout",), seed=seed, sw=3 * s)
        pts["root"] = (cx - 2, gy + depth * 0.85)
        pts["nodule"] = (cx + 40 * s, gy + depth * 0.35)
    if stage == "sprout":
        # Peanut's cotyledons stay at about the soil surface; the shoot between them carries the first
        # true leaf (two pairs of leaflets) into the light.
        items.append(path(f"M{f(cx)} {f(gy + 6)} Q{f(cx + 3)} {f(gy - H * 0.6)} {f(cx)} {f(gy - H)}", stroke=STEM,
                          sw=4 * s, stroke_linecap="round"))
        items.append(kernel(cx - 9 * s, gy + 3 * s, 22 * s, 14 * s, rot=-60))
        items.append(kernel(cx + 9 * s, gy + 3 * s, 22 * s, 14 * s, rot=60))
        for rot, ln in ((-165, 17), (-15, 17), (-128, 15), (-52, 15)):
            items.append(leaflet(cx, gy - H, rot, ln * s, 8 * s, LEAF_LIGHT))
        pts["top"] = (cx, gy - H - 10 * s)
        pts["cotyledon"] = (cx + 14 * s, gy + 3 * s)
        return items_soil + items_back + items, pts
    # main stem
    top = (cx + rng.uniform(-6, 6) * s, gy - H)
    ctrl = (cx + 8 * s, gy - H * 0.5)
    items.append(path(f"M{f(cx)} {f(gy)} Q{f(ctrl[0])} {f(ctrl[1])} {f(top[0])} {f(top[1])}", stroke=STEM,
                      sw=max(3, 6 * s), stroke_linecap="round"))
    pts["stem"] = qbez((cx, gy), ctrl, top, 0.45)
    pts["top"] = top
    leaf = 62 * s if stage != "seedling" else 48 * s
    n_main = 3 if stage == "seedling" else 6
    for i in range(n_main):
        t = 0.28 + 0.7 * i / max(1, n_main - 1) if stage != "seedling" else 0.35 + 0.3 * i
        px, py = qbez((cx, gy), ctrl, top, min(t, 0.98))
        side = -1 if i % 2 == 0 else 1
        ang = -90 + side * (55 - 20 * t) + rng.uniform(-8, 8)
        col = LEAF_OLD if old and i < 2 else (LEAF if i < n_main - 1 else LEAF_LIGHT)
        items.append(compound_leaf(px, py, ang, leaf * (0.85 + 0.2 * (1 - t)), col))
        if i == 1:
            pts["leaf"] = (px + math.cos(math.radians(ang)) * leaf * 0.9, py + math.sin(math.radians(ang)) * leaf * 0.9)
    # lateral branches near the ground
    laterals = []
    if stage != "seedling":
        for side in (-1, 1):
            p0 = (cx, gy - 8 * s)
            p1 = (cx + side * 80 * s, gy - 30 * s)
            p2 = (cx + side * 150 * s, gy - 110 * s)
            laterals.append((p0, p1, p2, side))
            items_back.append(path(f"M{f(p0[0])} {f(p0[1])} Q{f(p1[0])} {f(p1[1])} {f(p2[0])} {f(p2[1])}", stroke=STEM,
                                   sw=max(2.5, 4.5 * s), stroke_linecap="round"))
            for k in range(4):
                t = 0.35 + 0.2 * k
                px, py = qbez(p0, p1, p2, t)
                dirn = qbez_dir(p0, p1, p2, t)
                ang = dirn - side * (40 if k % 2 else -35) + rng.uniform(-6, 6)
                ang = min(max(ang, -175), -5) if True else ang
                col = LEAF_OLD if old and k < 2 else LEAF
                items_back.append(compound_leaf(px, py, ang, leaf * 0.85, col))
            items_back.append(compound_leaf(p2[0], p2[1], qbez_dir(p0, p1, p2, 1.0), leaf * 0.7, LEAF_LIGHT))
    else:
        for side in (-1, 1):
            items_back.append(compound_leaf(cx, gy - 10 * s, -90 + side * 70, leaf * 0.8, LEAF))
        pts["branch"] = (cx + 30 * s, gy - 12 * s)
    # flowers and pegs
    if stage in ("flowering", "pegging", "pods", "mature"):
        nodes = []
        for (p0, p1, p2, side) in laterals:
            for t in (0.3, 0.45, 0.6):
                px, py = qbez(p0, p1, p2, t)
                nodes.append((px, py, side, t))
        for j, (px, py, side, t) in enumerate(nodes):
            k = j % 3
            ex = px + side * (8 + 6 * k) * s
            if stage == "flowering" or (stage in ("pegging", "pods") and k == 2):
                items.append(flower(px + side * 3 * s, py - 11 * s, 10 * s, rot=side * 12))
                pts.setdefault("flower", (px + side * 3 * s, py - 11 * s))
                if stage == "flowering" and k == 0:
                    # the first pegs begin to grow down
                    items.append(path(f"M{f(px)} {f(py)} Q{f(px + side * 4 * s)} {f(py + 6 * s)} {f(ex)} {f(gy - 8 * s)}",
                                      stroke=PEG, sw=2.4 * s, stroke_linecap="round"))
                    items.append(peg_tip(ex, gy - 8 * s, s))
                    pts.setdefault("peg", (px + side * 4 * s, (py + gy) / 2))
                continue
            if stage == "pegging" and k == 1:
                # still in the air, growing down
                end = gy - 7 * s
                items.append(path(f"M{f(px)} {f(py)} C{f(px + side * 3 * s)} {f(py + 10 * s)} {f(ex)} {f(end - 12 * s)} "
                                  f"{f(ex)} {f(end)}", stroke=PEG, sw=2.4 * s, stroke_linecap="round"))
                items.append(peg_tip(ex, end, s))
                pts.setdefault("peg_air", (ex, end - 6 * s))
                continue
            if stage == "pegging":
                depth = (14 + 10 * (j % 2)) * s
            else:
                depth = (30 + 12 * ((j * 5) % 3)) * s
            peg = (f"M{f(px)} {f(py)} C{f(px + side * 3 * s)} {f(py + 10 * s)} {f(ex)} {f(gy - 15 * s)} "
                   f"{f(ex)} {f(gy + depth)}")
            items_soil.append(path(peg, stroke=PEG, sw=2.4 * s, stroke_linecap="round"))
            if "peg" not in pts or side > 0:
                # labels point at the right-hand pegs where there are some
                pts["peg"] = (ex, gy - 10 * s)
                pts["peg_soil"] = (ex, gy + depth * 0.55)
            if stage == "pegging":
                items_soil.append(peg_tip(ex, gy + depth, s, swelling=True))
                if "peg_tip" not in pts or side > 0:
                    pts["peg_tip"] = (ex, gy + depth + 4 * s)
            else:
                if stage == "pods":
                    size = [0.45, 0.95, 0.7, 1.0, 0.55, 0.85][j % 6]
                else:
                    size = 0.92 + 0.08 * (j % 2)
                L = 54 * s * size
                young = size < 0.8
                pc = (ex + side * L * 0.32, gy + depth + 6 * s)
                items_soil.append(pod(doc, pc[0], pc[1], L, L * 0.44, rot=side * 18 + rng.uniform(-8, 8),
                                      fill="#f1e4c6" if young else pods_fill, net=not young))
                pts.setdefault("young_pod" if young else "pod", pc)
    return items_soil + items_back + items, pts


# ----------------------------------------------------------------------------------------------
# Other crops and small icons


def wheat(x, y, h=120, color="#d9a441"):
    out = [path(f"M{f(x)} {f(y)} Q{f(x + 6)} {f(y - h * 0.5)} {f(x + 4)} {f(y - h)}", stroke="#b08a3a", sw=3)]
    for i in range(7):
        yy = y - h * 0.55 - i * h * 0.065
        for side in (-1, 1):
            out.append(ellipse(x + 4 + side * 6, yy, 5, 9, fill=color, stroke="#9c7427", sw=1,
                               transform=f"rotate({side * 25} {f(x + 4 + side * 6)} {f(yy)})"))
            out.append(line(x + 4 + side * 9, yy - 6, x + 4 + side * 16, yy - 26, stroke="#9c7427", sw=1))
    out.append(path(f"M{f(x + 2)} {f(y - h * 0.25)} Q{f(x - 30)} {f(y - h * 0.35)} {f(x - 38)} {f(y - h * 0.15)}",
                    fill="none", stroke="#8aa04a", sw=3))
    return out


def maize(x, y, h=130):
    out = [line(x, y, x, y - h, stroke="#6e9a3a", sw=5, stroke_linecap="round")]
    out.append(path(f"M{f(x)} {f(y - h * 0.3)} Q{f(x - 40)} {f(y - h * 0.45)} {f(x - 55)} {f(y - h * 0.2)}", stroke="#5f9a3a",
                    sw=5, stroke_linecap="round"))
    out.append(path(f"M{f(x)} {f(y - h * 0.6)} Q{f(x + 40)} {f(y - h * 0.75)} {f(x + 55)} {f(y - h * 0.5)}", stroke="#5f9a3a",
                    sw=5, stroke_linecap="round"))
    cx, cy = x + 16, y - h * 0.48
    out.append(ellipse(cx, cy, 11, 30, fill="#f2c230", stroke="#c9951a", sw=1.5, transform=f"rotate(18 {f(cx)} {f(cy)})"))
    for i in range(5):
        out.append(line(cx - 8 + i * 4, cy - 26, cx - 8 + i * 4 + 3, cy + 26, stroke="#c9951a", sw=0.8, opacity="0.6",
                        transform=f"rotate(18 {f(cx)} {f(cy)})"))
    out.append(path(f"M{f(cx - 8)} {f(cy + 28)} Q{f(cx - 20)} {f(cy)} {f(cx - 6)} {f(cy - 22)}", stroke="#7caa45", sw=4))
    for i in range(5):
        out.append(line(x, y - h, x - 12 + i * 6, y - h - 18, stroke="#c2a14a", sw=2))
    return out


def rice(x, y, h=120):
    out = [path(f"M{f(x)} {f(y)} Q{f(x + 4)} {f(y - h * 0.7)} {f(x + 10)} {f(y - h)} Q{f(x + 30)} {f(y - h * 1.05)} {f(x + 42)} {f(y - h * 0.75)}",
                stroke="#8a9a3a", sw=3)]
    for i in range(8):
        t = 0.2 + i * 0.1
        px, py = qbez((x + 10, y - h), (x + 30, y - h * 1.05), (x + 42, y - h * 0.75), t)
        out.append(ellipse(px + 4, py + 4, 3.5, 6, fill="#e3c25a", stroke="#a8872a", sw=0.8))
    for side in (-1, 1):
        out.append(path(f"M{f(x)} {f(y - 10)} Q{f(x + side * 20)} {f(y - h * 0.5)} {f(x + side * 34)} {f(y - h * 0.7)}",
                        stroke="#6aa33a", sw=3))
    return out


def sprayer_nozzle(doc, x, y, spread=60, drop=120, color="#4aa3d8"):
    out = [rect(x - 6, y - 4, 12, 12, fill="#555", rx=2),
           polygon([(x - 3, y + 8), (x + 3, y + 8), (x + spread, y + drop), (x - spread, y + drop)], fill=color,
                   opacity="0.25")]
    rng = random.Random(int(x))
    for _ in range(14):
        t = rng.random()
        yy = y + 12 + t * (drop - 14)
        xx = x + (rng.random() * 2 - 1) * spread * (yy - y) / drop
        out.append(circle(xx, yy, 1.8, fill=color, opacity="0.7"))
    return out
