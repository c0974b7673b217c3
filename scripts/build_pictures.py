#!/usr/bin/env python3
"""Regenerates the pictures and the icon shipped in resources/.

    python3 scripts/build_pictures.py                 # write every SVG, then render every picture and the icon
    python3 scripts/build_pictures.py --render-only   # render the SVGs as they are (after editing one by hand)
    python3 scripts/build_pictures.py --only 轮作     # only the pictures whose path contains the text
    python3 scripts/build_pictures.py --check         # only check the rendered files

Sources: content/pictures/pictures.py and drawing.py write the SVGs under content/pictures/svg/;
the icon is drawn by hand in content/pictures/icon/. Rendering needs rsvg-convert (Debian package
librsvg2-bin), ImageMagick (convert or magick) and the Noto CJK fonts (fonts-noto-cjk). The build of
the program does not: the rendered files are committed.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "pictures")
SVG_DIR = os.path.join(SRC, "svg")
ICON_DIR = os.path.join(SRC, "icon")
RES = os.path.join(ROOT, "resources")

ICON_SIZES = [(256, "tesmir.svg"), (48, "tesmir-small.svg"), (32, "tesmir-small.svg"), (16, "tesmir-small.svg")]
MAX_BYTES = 400 * 1024


def tool(*names):
    for n in names:
        p = shutil.which(n)
        if p:
            return p
    sys.exit(f"build_pictures: none of {', '.join(names)} is installed")


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"build_pictures: {' '.join(cmd)} failed:\n{r.stderr}")
    return r.stdout


def magick_cmd():
    m = shutil.which("magick")
    return [m, "convert"] if m and not shutil.which("convert") else [tool("convert", "magick")]


def svg_path(rel):
    return os.path.join(SVG_DIR, os.path.splitext(rel)[0] + ".svg")


def write_svgs(pictures, only):
    for rel, fn in pictures.items():
        if only and only not in rel:
            continue
        p = svg_path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        text = fn()
        with open(p, "w", encoding="utf-8") as fh:
            fh.write(text)


def render_picture(rel, tmp):
    rsvg = tool("rsvg-convert")
    src = svg_path(rel)
    out = os.path.join(RES, rel)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    png = os.path.join(tmp, "page.png")
    run([rsvg, "-b", "white", "-o", png, src])
    ext = os.path.splitext(rel)[1].lower()
    if ext in (".jpg", ".jpeg"):
        run(magick_cmd() + [png, "-strip", "-sampling-factor", "4:2:0", "-quality", "88", "jpeg:" + out])
    elif ext == ".png":
        run(magick_cmd() + [png, "-strip", "-define", "png:compression-level=9", "-define",
                            "png:exclude-chunks=date,time", "png24:" + out])
    else:
        sys.exit(f"build_pictures: unknown picture type {rel}")
    return out


def write_ico(entries, out):
    """A Windows icon whose every image is stored as PNG data."""
    header = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    dirs, blobs = [], []
    for size, data in entries:
        b = 0 if size >= 256 else size
        dirs.append(struct.pack("<BBBBHHII", b, b, 0, 0, 1, 32, len(data), offset))
        blobs.append(data)
        offset += len(data)
    with open(out, "wb") as fh:
        fh.write(header + b"".join(dirs) + b"".join(blobs))


def render_icon(tmp):
    rsvg = tool("rsvg-convert")
    entries = []
    pngs = {}
    for size, name in ICON_SIZES:
        raw = os.path.join(tmp, f"icon-{size}.png")
        run([rsvg, "-w", str(size), "-h", str(size), "-o", raw, os.path.join(ICON_DIR, name)])
        final = os.path.join(tmp, f"icon-{size}-final.png")
        run(magick_cmd() + [raw, "-strip", "-define", "png:exclude-chunks=date,time", "png32:" + final])
        with open(final, "rb") as fh:
            pngs[size] = fh.read()
        entries.append((size, pngs[size]))
    write_ico(entries, os.path.join(RES, "tb.ico"))
    for size in (48, 256):
        d = os.path.join(RES, "icons", f"{size}x{size}")
        os.makedirs(d, exist_ok=True)
        with open(os.path.join(d, "tesmir.png"), "wb") as fh:
            fh.write(pngs[size])
    d = os.path.join(RES, "icons", "scalable")
    os.makedirs(d, exist_ok=True)
    shutil.copyfile(os.path.join(ICON_DIR, "tesmir.svg"), os.path.join(d, "tesmir.svg"))


def check_ico(path):
    with open(path, "rb") as fh:
        data = fh.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert reserved == 0 and kind == 1, "not an icon"
    sizes = []
    for i in range(count):
        w, h, _, _, _, _, n, off = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        blob = data[off:off + n]
        assert blob.startswith(b"\x89PNG\r\n\x1a\n"), f"entry {i} is not PNG data"
        pw, ph = struct.unpack(">II", blob[16:24])
        assert (w or 256) == pw and (h or 256) == ph, f"entry {i}: directory says {w}x{h}, PNG is {pw}x{ph}"
        sizes.append(pw)
    return sizes


def check(pictures):
    identify = tool("identify", "magick")
    bad = 0
    for rel in pictures:
        out = os.path.join(RES, rel)
        if not os.path.isfile(out):
            print(f"missing: {rel}")
            bad += 1
            continue
        fmt = run([identify, "-format", "%m %w %h\n", out]).split()
        want = "JPEG" if rel.lower().endswith((".jpg", ".jpeg")) else "PNG"
        size = os.path.getsize(out)
        if fmt[0] != want or size > MAX_BYTES:
            print(f"bad: {rel}: {fmt} {size} bytes")
            bad += 1
    sizes = check_ico(os.path.join(RES, "tb.ico"))
    print(f"tb.ico: PNG entries of {sizes} px")
    print(f"{len(pictures)} pictures checked, {bad} problems")
    return bad == 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--render-only", action="store_true", help="render the SVGs without writing them again")
    ap.add_argument("--only", default="", help="only pictures whose output path contains this text")
    ap.add_argument("--check", action="store_true", help="only check the rendered files")
    args = ap.parse_args()
    sys.dont_write_bytecode = True
    sys.path.insert(0, SRC)
    import pictures  # noqa: E402

    pics = pictures.PICTURES
    if args.check:
        sys.exit(0 if check(pics) else 1)
    if not args.render_only:
        write_svgs(pics, args.only)
    with tempfile.TemporaryDirectory() as tmp:
        for rel in pics:
            if args.only and args.only not in rel:
                continue
            render_picture(rel, tmp)
            print("rendered", rel)
        if not args.only or args.only in "tb.ico icon":
            render_icon(tmp)
            print("rendered tb.ico and icons/")
    sys.exit(0 if check(pics) else 1)


if __name__ == "__main__":
    main()
