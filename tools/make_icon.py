#!/usr/bin/env python3
"""Draws the game's icon: the neighbour's house at night, one window lit, seen from the hedge.

Usage: make_icon.py OUT.png [SIZE], or make_icon.py OUT.svg for the same drawing as a scalable
picture (the desktop's icon theme). Pure Python (zlib only), so the build and the web page can
make it on any machine; the same size always gives the same bytes.
"""
import struct
import sys
import zlib


def inside_polygon(x, y, points):
    hit = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def pixel(u, v):
    """Colour at (u, v) in [0, 1]^2, v down."""
    # Night sky: deep blue at the top to a lighter dusk near the ground.
    r, g, b = 18 + 30 * v, 24 + 40 * v, 52 + 60 * v
    # The moon.
    if (u - 0.78) ** 2 + (v - 0.2) ** 2 < 0.08 ** 2:
        r, g, b = 236, 232, 200
    # The house: a box with a pitched roof.
    roof = [(0.18, 0.48), (0.5, 0.22), (0.82, 0.48)]
    if inside_polygon(u, v, roof):
        r, g, b = 92, 40, 36
    if 0.24 <= u <= 0.76 and 0.47 <= v <= 0.86:
        r, g, b = 168, 150, 128
        # The lit window and the dark door.
        if 0.32 <= u <= 0.46 and 0.55 <= v <= 0.68:
            r, g, b = 255, 208, 96
        if 0.56 <= u <= 0.68 and 0.62 <= v <= 0.86:
            r, g, b = 60, 44, 34
    # The hedge the player hides behind.
    if v > 0.8 + 0.03 * abs(((u * 9) % 2) - 1):
        r, g, b = 34, 82, 40
    return int(min(255, r)), int(min(255, g)), int(min(255, b))


def write_png(path, size):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel((x + 0.5) / size, (y + 0.5) / size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def write_svg(path):
    """The shapes of pixel() as SVG, on a 256-unit square."""
    def pt(u, v):
        return f"{u * 256:.2f},{v * 256:.2f}"

    hedge = [pt(k / 9, 0.83 if k % 2 == 0 else 0.8) for k in range(10)] + [pt(1, 1), pt(0, 1)]
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="rgb(18,24,52)"/>
      <stop offset="1" stop-color="rgb(48,64,112)"/>
    </linearGradient>
  </defs>
  <rect width="256" height="256" fill="url(#sky)"/>
  <circle cx="{0.78 * 256:.2f}" cy="{0.2 * 256:.2f}" r="{0.08 * 256:.2f}" fill="rgb(236,232,200)"/>
  <polygon points="{pt(0.18, 0.48)} {pt(0.5, 0.22)} {pt(0.82, 0.48)}" fill="rgb(92,40,36)"/>
  <rect x="{0.24 * 256:.2f}" y="{0.47 * 256:.2f}" width="{0.52 * 256:.2f}" height="{0.39 * 256:.2f}" fill="rgb(168,150,128)"/>
  <rect x="{0.32 * 256:.2f}" y="{0.55 * 256:.2f}" width="{0.14 * 256:.2f}" height="{0.13 * 256:.2f}" fill="rgb(255,208,96)"/>
  <rect x="{0.56 * 256:.2f}" y="{0.62 * 256:.2f}" width="{0.12 * 256:.2f}" height="{0.24 * 256:.2f}" fill="rgb(60,44,34)"/>
  <polygon points="{' '.join(hedge)}" fill="rgb(34,82,40)"/>
</svg>
"""
    with open(path, "w", encoding="utf-8") as out:
        out.write(svg)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: make_icon.py OUT.png [SIZE] | make_icon.py OUT.svg")
    if sys.argv[1].endswith(".svg"):
        write_svg(sys.argv[1])
    else:
        write_png(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 256)
