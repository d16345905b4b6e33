#!/usr/bin/env python3
"""Makes the house's surface textures (wallpapers, tiles, boards, carpet, concrete, lawn...)
into data/textures/ as PNG files, from seeded noise: the same run gives the same bytes.

    python3 tools/make_textures.py [--out data/textures] [--only NAME ...]

Every texture tiles seamlessly (its noise wraps at the edges) and is 256 x 256 pixels, so the
renderer can stack them in one mipmapped texture array. Most are near-neutral in hue: a room's
colour tints them, so one wallpaper serves a green living room and a pink one. Wood, brick,
grass, gravel and roof tiles carry their own colour.

Only the standard library is used (zlib for PNG), so the tool runs anywhere Python 3 does.
"""

import argparse
import math
import os
import random
import struct
import zlib

SIZE = 256


def write_png(path, pixels, size=SIZE):
    """`pixels` is a flat list of (r, g, b) floats in 0..1, row by row from the top."""
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # no filter; zlib does the work
        for x in range(size):
            r, g, b = pixels[y * size + x]
            raw += bytes((clamp8(r), clamp8(g), clamp8(b)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp8(v):
    return max(0, min(255, int(round(v * 255.0))))


class Noise:
    """Value noise on a lattice of `cells` x `cells` that wraps, so the texture tiles."""

    def __init__(self, cells, rng):
        self.cells = cells
        self.values = [rng.random() for _ in range(cells * cells)]

    def at(self, u, v):
        """u, v in texture units (0..1 across the texture)."""
        n = self.cells
        x, y = u * n, v * n
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        x0 %= n
        y0 %= n
        x1, y1 = (x0 + 1) % n, (y0 + 1) % n
        v00 = self.values[y0 * n + x0]
        v10 = self.values[y0 * n + x1]
        v01 = self.values[y1 * n + x0]
        v11 = self.values[y1 * n + x1]
        top = v00 + (v10 - v00) * fx
        bottom = v01 + (v11 - v01) * fx
        return top + (bottom - top) * fy


class Fbm:
    """A sum of noise octaves from `first` lattice cells up, each half as strong; 0..1."""

    def __init__(self, rng, first, octaves):
        self.layers = [Noise(first << i, rng) for i in range(octaves)]

    def at(self, u, v):
        total, weight, amp = 0.0, 0.0, 1.0
        for layer in self.layers:
            total += layer.at(u, v) * amp
            weight += amp
            amp *= 0.5
        return total / weight


def image(fn):
    return [fn(x, y) for y in range(SIZE) for x in range(SIZE)]


def grey(v):
    return (v, v, v)


def mul(c, k):
    return (c[0] * k, c[1] * k, c[2] * k)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def line(d, w):
    """1 inside a line of half-width w (pixels) around d = 0, softened over a pixel."""
    return max(0.0, min(1.0, w + 0.5 - abs(d)))


# ---- the textures -------------------------------------------------------------------------------


def wallpaper_stripes(rng):
    # Eight stripe pairs across: at 2 m a repeat, broad 12.5 cm bands edged with a thin line.
    paper = Noise(128, rng)
    def px(x, y):
        p = x % 32
        shade = 1.0 if p < 16 else 0.84
        shade -= 0.12 * (line(p - 16, 0.6) + line(p - 31.5, 0.6))
        return grey(shade + 0.03 * (paper.at(x / SIZE, y / SIZE) - 0.5))
    return image(px)


def wallpaper_sprig(rng):
    # A small motif on a dropped grid: a diamond with a dot, in a soft darker shade.
    paper = Fbm(rng, 16, 3)
    def px(x, y):
        row = y // 32
        cx = (x + (16 if row % 2 else 0)) % 32 - 16
        cy = y % 32 - 16
        diamond = abs(cx) + abs(cy)
        k = 0.0
        if 7 <= diamond <= 9:
            k = 0.16
        if cx * cx + cy * cy <= 4:
            k = 0.22
        return grey(0.97 - k + 0.04 * (paper.at(x / SIZE, y / SIZE) - 0.5))
    return image(px)


def tiles(rng, count, grout, variation, marble):
    cell = SIZE // count
    shades = [1.0 - variation * rng.random() for _ in range(count * count)]
    vein = Fbm(rng, 4, 5)
    def px(x, y):
        tx, ty = x % cell, y % cell
        g = max(line(tx, grout), line(ty, grout), line(tx - cell, grout), line(ty - cell, grout))
        shade = shades[(y // cell) * count + x // cell]
        shade -= marble * abs(vein.at(x / SIZE, y / SIZE) - 0.5)
        # A soft rise towards each tile's middle: glazed tiles catch light across their face.
        bulge = 0.03 * math.sin(math.pi * tx / cell) * math.sin(math.pi * ty / cell)
        return grey((shade + bulge) * (1 - g) + 0.55 * g)
    return image(px)


def wall_tiles(rng):
    return tiles(rng, 8, 1.0, 0.05, 0.02)


def floor_tiles(rng):
    return tiles(rng, 4, 1.6, 0.1, 0.12)


def boards(rng, across, joints_per_row, base, spread, grain_strength, knots):
    """Boards running along x, `across` of them down the texture, each with its own shade."""
    width = SIZE // across
    grain = Fbm(rng, 8, 4)
    fine = Noise(64, rng)
    rows = []
    for r in range(across):
        cuts = sorted(rng.randrange(SIZE) for _ in range(joints_per_row))
        rows.append((cuts, [1.0 - spread * rng.random() for _ in range(joints_per_row + 1)]))
    spots = [(rng.randrange(SIZE), rng.randrange(SIZE), 2 + 3 * rng.random()) for _ in range(knots)]
    def px(x, y):
        r = y // width
        cuts, shades = rows[r]
        piece = 0
        for c in cuts:
            if x >= c:
                piece += 1
        # The last piece of the row continues into the first one across the texture's edge.
        shade = shades[piece % len(cuts)] if piece == len(cuts) else shades[piece]
        # Grain: noise stretched along the board, so it reads as streaks.
        g = grain.at(x / SIZE, (y / SIZE) * 6.0 % 1.0)
        streak = 0.5 + 0.5 * math.sin((y % width) * 0.9 + g * 14.0)
        k = shade * (1.0 - grain_strength * streak) * (0.97 + 0.06 * fine.at(x / SIZE, y / SIZE))
        for sx, sy, rad in spots:
            dx = min(abs(x - sx), SIZE - abs(x - sx))
            dy = min(abs(y - sy), SIZE - abs(y - sy)) * 1.6
            d2 = dx * dx + dy * dy
            if d2 < rad * rad * 4:
                k *= 0.75 + 0.25 * min(1.0, math.sqrt(d2) / (rad * 2))
        seam = max(line(y % width, 0.7), max((line(x - c, 0.6) for c in cuts), default=0.0))
        k *= 1.0 - 0.45 * seam
        return mul(base, k)
    return image(px)


def parquet(rng):
    return boards(rng, 16, 2, (0.66, 0.45, 0.27), 0.22, 0.18, 0)


def floorboards(rng):
    return boards(rng, 8, 1, (0.78, 0.6, 0.4), 0.15, 0.14, 10)


def carpet(rng):
    tuft, pile = Noise(128, rng), Fbm(rng, 8, 3)
    return image(lambda x, y: grey(0.8 + 0.14 * (tuft.at(x / SIZE, y / SIZE) - 0.5) +
                                   0.1 * (pile.at(x / SIZE, y / SIZE) - 0.5)))


def concrete(rng):
    blotch, fine = Fbm(rng, 4, 5), Noise(128, rng)
    pores = {(rng.randrange(SIZE), rng.randrange(SIZE)) for _ in range(260)}
    def px(x, y):
        v = 0.72 + 0.16 * (blotch.at(x / SIZE, y / SIZE) - 0.5) + 0.06 * (fine.at(x / SIZE, y / SIZE) - 0.5)
        if (x, y) in pores:
            v *= 0.7
        return (v, v * 0.99, v * 0.96)
    return image(px)


def lawn(rng):
    # No lattice shows: patches of several sizes, then blades as short vertical streaks.
    patch, tuft = Fbm(rng, 2, 4), Fbm(rng, 16, 2)
    blade = Noise(128, rng)
    dry, lush = (0.42, 0.5, 0.22), (0.2, 0.44, 0.16)
    def px(x, y):
        u, v = x / SIZE, y / SIZE
        c = mix(lush, dry, max(0.0, min(1.0, (patch.at(u, v) - 0.35) * 2.2)))
        b = blade.at(u, (v * 0.25) % 1.0)
        return mul(c, 0.78 + 0.22 * tuft.at(u, v) + 0.28 * (b - 0.5))
    return image(px)


def gravel(rng):
    # Pebbles: the nearest of jittered points on a wrapping grid, each its own stone colour.
    grid = 24
    step = SIZE / grid
    points = []
    for gy in range(grid):
        for gx in range(grid):
            tone = 0.5 + 0.35 * rng.random()
            warm = rng.random() * 0.08
            points.append(((gx + rng.random()) * step, (gy + rng.random()) * step, (tone + warm, tone + warm * 0.5, tone)))
    def px(x, y):
        gx, gy = int(x // step), int(y // step)
        best, second, colour = 1e9, 1e9, None
        for oy in (-1, 0, 1):
            for ox in (-1, 0, 1):
                cx, cy = (gx + ox) % grid, (gy + oy) % grid
                qx, qy, c = points[cy * grid + cx]
                dx = qx + (gx + ox - (gx + ox) % grid) * step - x
                dy = qy + (gy + oy - (gy + oy) % grid) * step - y
                d = dx * dx + dy * dy
                if d < best:
                    best, second, colour = d, best, c
                elif d < second:
                    second = d
        edge = math.sqrt(second) - math.sqrt(best)
        return mul(colour, min(1.0, 0.45 + edge * 0.18))
    return image(px)


def brick(rng):
    # Running bond: four bricks across, sixteen courses down (a 1 m repeat).
    course, length = 16, 64
    dirt = Fbm(rng, 8, 4)
    shades = {}
    def px(x, y):
        row = y // course
        bx = (x + (length // 2 if row % 2 else 0)) % SIZE
        key = (row, bx // length)
        if key not in shades:
            t = rng.random()
            shades[key] = mix((0.62, 0.28, 0.2), (0.52, 0.3, 0.24), t)
        mortar = max(line(y % course, 1.2), line(bx % length, 1.2))
        k = 0.88 + 0.24 * dirt.at(x / SIZE, y / SIZE)
        return mix(mul(shades[key], k), (0.72, 0.7, 0.66), mortar)
    return image(px)


def roof_tiles(rng):
    # Rows of clay tiles, each row's lower edge shadowed by the row above overlapping it.
    rows, across = 8, 8
    h, w = SIZE // rows, SIZE // across
    dirt = Fbm(rng, 8, 3)
    shades = [0.85 + 0.15 * rng.random() for _ in range(rows * across)]
    def px(x, y):
        r = y // h
        tx = (x + (w // 2 if r % 2 else 0)) % SIZE
        t = (y % h) / h
        k = shades[r * across + tx // w] * (0.7 + 0.3 * t)  # darker where the row above laps
        k *= 0.85 + 0.3 * dirt.at(x / SIZE, y / SIZE)
        k *= 1.0 - 0.5 * line(tx % w, 0.8)
        return mul((0.62, 0.27, 0.18), k)
    return image(px)


TEXTURES = {
    "wallpaper_stripes": wallpaper_stripes,
    "wallpaper_sprig": wallpaper_sprig,
    "wall_tiles": wall_tiles,
    "floor_tiles": floor_tiles,
    "parquet": parquet,
    "floorboards": floorboards,
    "carpet": carpet,
    "concrete": concrete,
    "lawn": lawn,
    "gravel": gravel,
    "brick": brick,
    "roof_tiles": roof_tiles,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "data", "textures"))
    parser.add_argument("--only", nargs="*", help="make only these textures")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in TEXTURES.items():
        if args.only and name not in args.only:
            continue
        # Each texture has its own seed, from its name, so adding or changing one leaves the others
        # as they were.
        rng = random.Random(zlib.crc32(name.encode()))
        write_png(os.path.join(args.out, name + ".png"), make(rng))
        print(name)


if __name__ == "__main__":
    main()
