#!/usr/bin/env python3
"""The Python side of "下一张": a Tkinter window with Pillow, as a Python program would show pictures.

A toplevel of 1000 x 450 with a "下一张" button, a label for the picture's name and a text widget
as the picture area; the button's command opens the next picture with Pillow, turns it upright
(EXIF), scales it to the area the way the program does (the width fills a landscape picture, the
height a portrait one), makes an `ImageTk.PhotoImage` and puts it into the text widget. Everything
happens on the event loop, so the time of `invoke()` is the time until the picture is in the area.

Two ways of decoding, both timed:
  plain  Image.open, exif_transpose, resize (Pillow's default filter): the whole picture decoded;
  draft  the same with Image.draft first, which lets libjpeg decode at 1/2, 1/4 or 1/8 of the size
         (what Image.thumbnail does), the fair match for our decode.

usage: next_picture_py.py --area WxH [--presses N] [--way plain|draft] FILE...
Prints one line of JSON. Needs python3-tk and python3-pil.imagetk (Debian's /usr/bin/python3).
"""
import argparse
import json
import sys
import time
import tkinter as tk

from PIL import Image, ImageOps, ImageTk


def scaled_size(width, height, area_width, area_height):
    if width >= height:
        return area_width, int(height * (area_width / width))
    return int(width * (area_height / height)), area_height


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pictures", nargs="+")
    ap.add_argument("--area", required=True)
    ap.add_argument("--presses", type=int, default=8)
    ap.add_argument("--way", choices=("plain", "draft"), default="draft")
    a = ap.parse_args()
    area_width, area_height = (int(v) for v in a.area.split("x"))
    pictures = a.pictures

    root = tk.Tk()
    root.withdraw()
    top = tk.Toplevel(root)
    top.geometry("1000x450+0+0")
    buttons = tk.Frame(top)
    buttons.pack(fill="x")
    state = {"index": 0, "photo": None}
    label = tk.Label(buttons, text="图片名称")
    area = tk.Text(top, background="wheat")

    def show(path):
        image = Image.open(path)
        if a.way == "draft":
            # The draft is in the file's own orientation: a picture to be turned swaps its sides.
            turned = image.getexif().get(0x0112, 1) in (5, 6, 7, 8)
            w, h = (image.height, image.width) if turned else image.size
            sw, sh = scaled_size(w, h, area_width, area_height)
            image.draft("RGB", (sh, sw) if turned else (sw, sh))
        image = ImageOps.exif_transpose(image)
        size = scaled_size(image.width, image.height, area_width, area_height)
        image = image.resize(size)
        state["photo"] = ImageTk.PhotoImage(image)
        area.delete("1.0", "end")
        area.image_create("end", image=state["photo"])
        label.configure(text=path.rsplit("/", 1)[-1].split(".")[0])

    def next_picture():
        state["index"] = (state["index"] + 1) % len(pictures)
        show(pictures[state["index"]])

    button = tk.Button(buttons, text="下一张", command=next_picture)
    label.pack(side="left", expand=True)
    button.pack(side="right")
    area.pack(fill="both", expand=True)
    top.wait_visibility(area)
    show(pictures[0])
    root.update()

    times = []
    for _ in range(a.presses):
        root.update()
        start = time.perf_counter()
        button.invoke()
        times.append((time.perf_counter() - start) * 1000.0)
    shown = [state["photo"].width(), state["photo"].height()]
    print(json.dumps({"next_ms": times, "shown": shown, "way": a.way}))
    root.destroy()


if __name__ == "__main__":
    sys.exit(main())
