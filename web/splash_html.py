#!/usr/bin/env python3
"""Writes the splash scene's picture (data/scenes/Splash.json) as HTML, for the page to show the
moment it opens, before the game has started; the game's own first frame, the same picture, then
takes its place (web/sneak-glue.js).

Reads the canvas's direct children: Image colours and Text widgets placed by RectLayout position
and size from the screen's centre (or filling the screen without one). The page sets --s to the
canvas's scale (from data-scale: reference width and height, matchWidthOrHeight, least and most
points per unit) in CSS px per reference px (engine/ui/Canvas.cpp). Any other placement stops the
script, so a changed splash never shows differently in the page.

usage: splash_html.py Splash.json INDEX_IN INDEX_OUT   (replaces <!-- @SPLASH@ --> in INDEX_IN)
"""
import html
import json
import sys

# stb_truetype's size is the font's whole height (ascent to descent); CSS's is its em square.
# DejaVu Sans: (ascent − descent) / em = 1.164.
EM_PER_PIXEL_HEIGHT = 1 / 1.164
PLACEMENT_KEYS = {"type", "position", "size"}


def colour(c):
    r, g, b = (round(max(0.0, min(1.0, v)) * 255) for v in c[:3])
    a = c[3] if len(c) > 3 else 1
    return f"rgba({r},{g},{b},{a})"


def px(value):
    return f"calc({value} * var(--s) * 1px)"


def element(obj):
    comps = {c["type"]: c for c in obj.get("components", [])}
    if obj.get("children"):
        sys.exit(f"splash_html: '{obj.get('name')}' has children, which the page's splash does not draw")
    layout = comps.pop("RectLayout", None)
    if layout is None:
        style = ["position:absolute", "inset:0"]
    else:
        extra = set(layout) - PLACEMENT_KEYS
        if extra:
            sys.exit(f"splash_html: '{obj.get('name')}' is placed by {sorted(extra)}, which the page's splash does not read")
        x, y = layout.get("position", [0, 0])
        w, h = layout.get("size", [100, 100])
        style = ["position:absolute", f"left:calc(50% + {px(x - w / 2)})", f"top:calc(50% + {px(y - h / 2)})",
                 f"width:{px(w)}", f"height:{px(h)}"]
    inner = ""
    if "Image" in comps:
        style.append("background:" + colour(comps.pop("Image").get("color", [1, 1, 1, 1])))
    if "Text" in comps:
        t = comps.pop("Text")
        if t.get("alignment", "MiddleCenter") != "MiddleCenter":
            sys.exit(f"splash_html: '{obj.get('name')}' aligns its text, which the page's splash does not read")
        style += ["display:flex", "align-items:center", "justify-content:center", "white-space:nowrap",
                  "color:" + colour(t.get("color", [1, 1, 1, 1])),
                  f"font:{px(t.get('fontSize', 14) * EM_PER_PIXEL_HEIGHT)}/1 'DejaVu Sans',sans-serif"]
        inner = html.escape(t.get("text", ""))
    if comps:
        sys.exit(f"splash_html: '{obj.get('name')}' has {sorted(comps)}, which the page's splash does not draw")
    return f'<div style="{";".join(style)}">{inner}</div>'


def main():
    scene_path, index_in, index_out = sys.argv[1:4]
    with open(scene_path, encoding="utf-8") as f:
        scene = json.load(f)
    canvas = next(o for o in scene["objects"] if any(c["type"] == "Canvas" for c in o.get("components", [])))
    c = next(c for c in canvas["components"] if c["type"] == "Canvas")
    # The canvas's scale as engine/ui/Canvas.h has it (its defaults are the ones written there).
    ref = c.get("referenceResolution", [1280, 720])
    scale = f'{ref[0]} {ref[1]} {c.get("matchWidthOrHeight", 0.5)} {c.get("minPointsPerUnit", 0.8)} {c.get("maxPointsPerUnit", 1.6)}'
    parts = [element(child) for child in canvas.get("children", [])]
    splash = f'<div id="splash" data-scale="{scale}">' + "".join(parts) + "</div>"
    with open(index_in, encoding="utf-8") as f:
        page = f.read()
    if "<!-- @SPLASH@ -->" not in page:
        sys.exit("splash_html: the page has no <!-- @SPLASH@ -->")
    with open(index_out, "w", encoding="utf-8") as f:
        f.write(page.replace("<!-- @SPLASH@ -->", splash))


if __name__ == "__main__":
    main()
