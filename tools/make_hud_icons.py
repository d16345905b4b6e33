#!/usr/bin/env python3
"""Draws the HUD's icons (data/icons/*.png): white shapes on a clear ground, which the game tints.

Every icon is a union of simple shapes (rounded boxes, discs, rings, polygons, thick lines) in a
unit square, sampled 4 x 4 times per pixel for smooth edges. Nothing is read: the pictures are
made here, so they are ours (MIT, like the code).

    python3 tools/make_hud_icons.py [--out data/icons] [--size 96]
"""
import argparse
import math
import os
import struct
import zlib


def box(x0, y0, x1, y1, r=0.0):
    def inside(x, y):
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w, a0=0.0, a1=360.0):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return a0 <= a <= a1 if a0 <= a1 else (a >= a0 or a <= a1)
    return inside


def poly(*pts):
    def inside(x, y):
        hit = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def line(x0, y0, x1, y1, w):
    def inside(x, y):
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) <= w / 2
    return inside


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# Each icon: shapes in a unit square, +y down.
ICONS = {
    "Pause": [box(0.26, 0.2, 0.43, 0.8, 0.05), box(0.57, 0.2, 0.74, 0.8, 0.05)],
    # An arrow up over the ground.
    "Jump": [poly((0.5, 0.1), (0.82, 0.45), (0.62, 0.45), (0.62, 0.7), (0.38, 0.7), (0.38, 0.45), (0.18, 0.45)),
             box(0.15, 0.8, 0.85, 0.88, 0.04)],
    # An arrow into a wall.
    "Push": [poly((0.12, 0.4), (0.42, 0.4), (0.42, 0.22), (0.7, 0.5), (0.42, 0.78), (0.42, 0.6), (0.12, 0.6)),
             box(0.76, 0.12, 0.88, 0.88, 0.03)],
    # Two chevrons: faster.
    "Run": [poly((0.14, 0.2), (0.32, 0.2), (0.6, 0.5), (0.32, 0.8), (0.14, 0.8), (0.42, 0.5)),
            poly((0.44, 0.2), (0.62, 0.2), (0.9, 0.5), (0.62, 0.8), (0.44, 0.8), (0.72, 0.5))],
    # A door standing ajar in its frame.
    "Door": [minus(box(0.22, 0.08, 0.78, 0.92, 0.03), box(0.3, 0.16, 0.7, 0.92)),
             poly((0.3, 0.16), (0.62, 0.24), (0.62, 0.86), (0.3, 0.92)), ],
    # A list with the first task ticked.
    "Tasks": [minus(box(0.12, 0.14, 0.32, 0.34, 0.03), box(0.16, 0.18, 0.28, 0.3)),
              line(0.15, 0.23, 0.21, 0.3, 0.05), line(0.21, 0.3, 0.34, 0.12, 0.05),
              box(0.42, 0.2, 0.88, 0.28, 0.03),
              minus(box(0.12, 0.42, 0.32, 0.62, 0.03), box(0.16, 0.46, 0.28, 0.58)), box(0.42, 0.48, 0.88, 0.56, 0.03),
              minus(box(0.12, 0.7, 0.32, 0.9, 0.03), box(0.16, 0.74, 0.28, 0.86)), box(0.42, 0.76, 0.88, 0.84, 0.03)],
    # A phone upright, an arrow turning, the phone on its side.
    "TurnPhone": [minus(box(0.08, 0.2, 0.36, 0.72, 0.04), box(0.11, 0.26, 0.33, 0.66)),
                  minus(box(0.44, 0.52, 0.94, 0.8, 0.04), box(0.5, 0.55, 0.88, 0.77)),
                  ring(0.62, 0.46, 0.24, 0.05, 200, 320),
                  poly((0.78, 0.2), (0.86, 0.36), (0.7, 0.36))],
}


def render(shapes, size, samples=4):
    rows = []
    step = 1.0 / (size * samples)
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            hits = 0
            for sy in range(samples):
                y = (py * samples + sy + 0.5) * step
                for sx in range(samples):
                    x = (px * samples + sx + 0.5) * step
                    if any(s(x, y) for s in shapes):
                        hits += 1
            row += bytes((255, 255, 255, round(255 * hits / (samples * samples))))
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, size, rgba):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rgba, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "icons"))
    parser.add_argument("--size", type=int, default=96)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, shapes in ICONS.items():
        write_png(os.path.join(args.out, name + ".png"), args.size, render(shapes, args.size))


if __name__ == "__main__":
    main()
