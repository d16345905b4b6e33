#!/usr/bin/env python3
"""Makes data/models/hedge.glb, the clipped hedge of the plots' fences (and the box shrubs of the
gardens): a cheap body with a leaf texture, and alpha-tested leaf fringes along its top edges
that break its outline against the sky. Everything is drawn here from seeded noise, so the same
run gives the same bytes.

    python3 tools/assets/make_hedge.py [--out data/models/hedge.glb] [--check]

--check makes the file into a temporary folder and fails when the committed one differs.

The model keeps the size the fence code fills its box with (1.509 x 1.063 x 1.046 m: length
along x, height, depth), stands on y = 0 and is centred. A run of panels joins seamlessly: the
body reaches both ends of the length unjittered there, and each texture repeats a whole number
of times along it.

Three levels of detail, as the game's loader reads them (MSFT_lod and the node's "lodErrors",
metres in model space, where most of the surface lies from the finest level):
  near    a body of 4 segments with jittered faces, and the two fringes, 3 segments each;
  middle  the plain body (seven faces round its section, two end caps) and the fringes in one segment each;
  far     the plain body alone (also what casts the sun's shadow).
Each fringe segment is two one-sided quads back to back with the same normal (mostly up), so both
sides light as the hedge's surface there (a two-sided card lights its back as facing away).

Only the standard library is used (zlib for PNG), like tools/make_textures.py.
"""

import argparse
import filecmp
import json
import math
import os
import random
import struct
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "data", "models", "hedge.glb")

LENGTH, HEIGHT, DEPTH = 1.509, 1.063, 1.046
HALF_X = 0.5 * LENGTH
# The body's cross-section (half-depth, height) from the ground up: a slight batter, a rounded
# shoulder and a flat top, as shears leave a hedge.
SECTION = [(0.47, 0.0), (0.445, 0.80), (0.40, 0.915), (0.33, 0.955)]
# The fringe stands on the shoulder, leaning out and up, and reaches the model's box.
FRINGE_FOOT = (0.42, 0.87)
FRINGE_DIRECTION = (0.35, 0.94)
FRINGE_LENGTH = 0.19
# The body's texture repeats this many times along the panel's length (a whole number: panels
# join seamlessly), and as often per metre around its section.
BODY_REPEATS = 3
BODY_PERIOD = LENGTH / BODY_REPEATS
# How far the near level's faces are pushed in or out. [Units: m]
JITTER = 0.018
# How far the normals at the hedge's foot turn down (the tangent of the angle).
GROUND_TILT = 0.45

BODY_SIZE = 256
FRINGE_SIZE = (512, 64)
FRINGE_CLEAR_ROWS = 2
FRINGE_FOOT_V = 1.0 - (FRINGE_CLEAR_ROWS + 0.5) / FRINGE_SIZE[1]


# --- pictures --------------------------------------------------------------------------------

def png_indexed(width, height, indices, palette, alphas=None):
    """A palette PNG (one byte a pixel): small, and stb_image reads it with its transparency."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += bytes(indices[y * width:(y + 1) * width])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if alphas is not None:
        png += chunk(b"tRNS", bytes(alphas))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    return png


# Leaf greens from the deep shade between the leaves to a sunlit leaf's edge: the palette is a
# ramp of brightness over three hues (yellow-green to blue-green), 64 entries.
SHADES = 20
HUES = [(0.42, 0.62, 0.16), (0.30, 0.55, 0.17), (0.22, 0.48, 0.20)]


def palette_colour(hue, shade):
    r, g, b = HUES[hue]
    k = 0.12 + 0.88 * (shade / (SHADES - 1)) ** 1.2
    return tuple(max(0, min(255, round(255 * c * k))) for c in (r, g, b))


PALETTE = [palette_colour(h, s) for h in range(len(HUES)) for s in range(SHADES)]
GAP = 0  # the darkest shade of the first hue


def index_of(hue, shade):
    return hue * SHADES + max(0, min(SHADES - 1, int(shade)))


def clumps(width, height, cells, rng):
    """Smooth noise in -1..1 that wraps across the picture: the hedge's clumps, some standing out
    into the light and some sunk into shade."""
    values = [[rng.uniform(-1.0, 1.0) for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x / width * cells, y / height * cells
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        v = [[values[(y0 + j) % cells][(x0 + i) % cells] for i in (0, 1)] for j in (0, 1)]
        top = v[0][0] * (1 - tx) + v[0][1] * tx
        bottom = v[1][0] * (1 - tx) + v[1][1] * tx
        return top * (1 - ty) + bottom * ty

    return at


def draw_leaves(width, height, count, rng, wrap_y, placement, size_range, layers=3):
    """Leaves as small pointed ellipses, deeper layers darker, lit from above. Returns a picture
    of palette indices and a mask of where leaves are."""
    clump = clumps(width, height, 5, rng)
    pixels = [GAP] * (width * height)
    covered = [False] * (width * height)
    for layer in range(layers):
        depth = (layer + 1) / layers  # 1 = the outermost leaves
        for _ in range(count // layers):
            cx, cy = placement(rng)
            if cx is None:
                continue
            length = rng.uniform(*size_range)
            breadth = length * rng.uniform(0.38, 0.55)
            angle = rng.uniform(0, math.pi)
            ca, sa = math.cos(angle), math.sin(angle)
            hue = rng.choices(range(len(HUES)), weights=(2, 3, 2))[0]
            base = 5 + 11 * depth + rng.uniform(-2.5, 2.5) + 3.0 * clump(cx, cy)
            reach = int(length) + 1
            for dy in range(-reach, reach + 1):
                py = int(cy) + dy
                if wrap_y:
                    py %= height
                elif py < 0 or py >= height:
                    continue
                for dx in range(-reach, reach + 1):
                    px = (int(cx) + dx) % width
                    # Leaf coordinates: a along its midrib, b across it.
                    fx, fy = int(cx) + dx - cx, int(cy) + dy - cy
                    a = (fx * ca + fy * sa) / (0.5 * length)
                    b = (-fx * sa + fy * ca) / (0.5 * breadth)
                    # Pointed at both ends: the half-width falls off as (1 - a^2).
                    if abs(a) >= 1.0 or abs(b) >= (1.0 - a * a):
                        continue
                    # Lit from above (picture y grows downwards), a bright midrib, dark edges.
                    light = -fy / (0.5 * length + 1e-6)
                    shade = base + 2.5 * light + 1.5 * (1.0 - abs(b)) - 2.0 * abs(a) ** 3
                    i = py * width + px
                    pixels[i] = index_of(hue, shade)
                    covered[i] = True
    return pixels, covered


def body_picture(rng):
    size = BODY_SIZE
    pixels, _ = draw_leaves(size, size, 2600, rng, True, lambda r: (r.uniform(0, size), r.uniform(0, size)),
                            (9.0, 16.0))
    return png_indexed(size, size, pixels, PALETTE)


def fringe_picture(rng):
    """Leaves dense at the foot (the picture's bottom) thinning to a ragged top edge, along a
    strip that wraps across its width; clear where no leaf is."""
    width, height = FRINGE_SIZE
    # The fringe's top edge: a wavy line from noise (lower = taller), repeating over the width.
    knots = [rng.uniform(0.08, 0.7) ** 1.3 for _ in range(40)]

    def edge(x):
        t = x / width * len(knots)
        i = int(t) % len(knots)
        f = t - int(t)
        f = f * f * (3 - 2 * f)
        return height * (knots[i] * (1 - f) + knots[(i + 1) % len(knots)] * f)

    def place(r):
        x = r.uniform(0, width)
        y = r.uniform(edge(x), height + 4)
        return x, y

    pixels, covered = draw_leaves(width, height, 1500, rng, False, place, (8.0, 13.0))
    # The rows above the foot are solid: the fringe's foot lies on the body and must show no gap.
    # The very last rows stay clear (the renderer repeats every texture, so the bottom would
    # bleed into the tip's edge); the foot's v stops above them.
    for y in range(height - 6 - FRINGE_CLEAR_ROWS, height - FRINGE_CLEAR_ROWS):
        for x in range(width):
            i = y * width + x
            if not covered[i]:
                pixels[i] = index_of(1, 4)
                covered[i] = True
    # Index 0 stays the clear one: shift every leaf colour up by one.
    palette = [(0, 0, 0)] + PALETTE
    indices = [p + 1 if c and FRINGE_CLEAR_ROWS <= i // width < height - FRINGE_CLEAR_ROWS else 0
               for i, (p, c) in enumerate(zip(pixels, covered))]
    alphas = [0] + [255] * len(PALETTE)
    return png_indexed(width, height, indices, palette, alphas)


# --- geometry --------------------------------------------------------------------------------

class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []

    def vertex(self, p, n, uv):
        self.positions.append(p)
        length = math.sqrt(sum(c * c for c in n)) or 1.0
        self.normals.append(tuple(c / length for c in n))
        self.uvs.append(uv)
        return len(self.positions) - 1

    def quad(self, a, b, c, d):
        """Corners counter-clockwise seen from the front."""
        self.indices += [a, b, c, a, c, d]


def section_points():
    """The full cross-section from the -z ground corner over the top to the +z one, as (z, y)."""
    left = [(-z, y) for z, y in SECTION]
    right = [(z, y) for z, y in reversed(SECTION)]
    return left + right


def section_normals(points):
    """Per point, the average of the two neighbouring edges' outward normals (a rounded look)."""
    normals = []
    for i, (z, y) in enumerate(points):
        acc = [0.0, 0.0]
        for j in (i - 1, i):
            if 0 <= j < len(points) - 1:
                (z0, y0), (z1, y1) = points[j], points[j + 1]
                # Walking from -z over the top to +z, the outside lies to the left of the edge.
                ez, ey = z1 - z0, y1 - y0
                acc[0] -= ey
                acc[1] += ez
        # The ground corners face out and a little down: the interpolated sky light then darkens
        # the hedge towards its foot (the lit shader takes a vertex's colour flat, per triangle,
        # so a shade in the vertex colours would show each triangle's edge).
        if i in (0, len(points) - 1):
            acc = [math.copysign(1.0, z), -GROUND_TILT]
        length = math.hypot(*acc)
        normals.append((acc[0] / length, acc[1] / length))
    return normals


def add_body(mesh, segments, rng):
    points = section_points()
    normals = section_normals(points)
    # Around the section: its arc length, for the texture's v.
    arc = [0.0]
    for (z0, y0), (z1, y1) in zip(points, points[1:]):
        arc.append(arc[-1] + math.hypot(z1 - z0, y1 - y0))
    grid = []
    for s in range(segments + 1):
        x = -HALF_X + LENGTH * s / segments
        column = []
        for k, ((z, y), (nz, ny)) in enumerate(zip(points, normals)):
            push = 0.0
            if 0 < s < segments and y > 0.0:
                push = rng.uniform(-JITTER, JITTER)
            column.append(mesh.vertex((x, y + push * ny, z + push * nz), (0.0, ny, nz),
                                      (x / BODY_PERIOD, arc[k] / BODY_PERIOD)))
        grid.append(column)
    for s in range(segments):
        for k in range(len(points) - 1):
            # Seen from outside: x grows to the right on the +z side; the section runs -z -> +z.
            mesh.quad(grid[s][k], grid[s][k + 1], grid[s + 1][k + 1], grid[s + 1][k])
    # The end caps (seen only where a run ends: inside a run the next panel's body covers them).
    for end, sign in ((-HALF_X, -1.0), (HALF_X, 1.0)):
        ring = [mesh.vertex((end, y, z), (sign, -GROUND_TILT if y == 0.0 else 0.0, 0.0),
                            (z / BODY_PERIOD, y / BODY_PERIOD)) for z, y in points]
        # A fan over the convex section: from the -z ground corner.
        for k in range(1, len(points) - 1):
            if sign > 0:
                mesh.indices += [ring[0], ring[k], ring[k + 1]]
            else:
                mesh.indices += [ring[0], ring[k + 1], ring[k]]


def add_fringes(mesh, segments, rng):
    foot_z, foot_y = FRINGE_FOOT
    dz, dy = FRINGE_DIRECTION
    norm = math.hypot(dz, dy)
    dz, dy = dz / norm, dy / norm
    # Mostly up, a little out: the fringe lights as the hedge's shoulder, on both its faces.
    nz, ny = 0.44, 0.9
    for side in (-1.0, 1.0):
        tips = []
        for s in range(segments + 1):
            # A little more or less reach at the inner joints; none at the ends, so panels meet.
            reach = FRINGE_LENGTH * (1.0 + (rng.uniform(-0.3, 0.1) if 0 < s < segments else 0.0))
            tips.append(reach)
        for face in (1.0, -1.0):
            row = []
            for s in range(segments + 1):
                x = -HALF_X + LENGTH * s / segments
                u = s / segments
                foot = (x, foot_y, side * foot_z)
                tip = (x, foot_y + dy * tips[s], side * (foot_z + dz * tips[s]))
                n = (0.0, ny, side * nz)
                row.append((mesh.vertex(foot, n, (u, FRINGE_FOOT_V)), mesh.vertex(tip, n, (u, 0.0))))
            for s in range(segments):
                (f0, t0), (f1, t1) = row[s], row[s + 1]
                # The front of the +z fringe faces +z (out); `face` -1 is the back, wound the
                # other way. The -z fringe mirrors both.
                if face * side > 0:
                    mesh.quad(f0, f1, t1, t0)
                else:
                    mesh.quad(f1, f0, t0, t1)


def build_levels(rng):
    near_body, near_fringe = Mesh(), Mesh()
    add_body(near_body, 4, rng)
    add_fringes(near_fringe, 3, rng)
    middle_body, middle_fringe = Mesh(), Mesh()
    add_body(middle_body, 1, rng)
    add_fringes(middle_fringe, 1, rng)
    far_body = Mesh()
    add_body(far_body, 1, rng)
    # What each level gives up against the near one: the jitter, then the whole fringe (its leaves
    # reach this far out of the body: beyond about ten metres a panel shows it under a few pixels).
    return [([near_body, near_fringe], 0.0), ([middle_body, middle_fringe], JITTER),
            ([far_body], FRINGE_LENGTH)]


# --- the file --------------------------------------------------------------------------------

def write_glb(levels, body_png, fringe_png):
    binary = bytearray()
    views, accessors = [], []

    def view(data, target=None):
        while len(binary) % 4:
            binary.append(0)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data)})
        if target:
            views[-1]["target"] = target
        binary.extend(data)
        return len(views) - 1

    def accessor(values, kind, component=5126):
        width = {"VEC2": 2, "VEC3": 3, "SCALAR": 1}[kind]
        flat = [c for v in values for c in (v if width > 1 else (v,))]
        if component == 5126:
            data = struct.pack(f"<{len(flat)}f", *flat)
        else:
            data = struct.pack(f"<{len(flat)}H", *flat)
        a = {"bufferView": view(data, 34963 if component != 5126 else 34962), "componentType": component,
             "count": len(values), "type": kind}
        if kind == "VEC3" and component == 5126:
            a["min"] = [min(v[i] for v in values) for i in range(3)]
            a["max"] = [max(v[i] for v in values) for i in range(3)]
        accessors.append(a)
        return len(accessors) - 1

    meshes = []
    for parts, _ in levels:
        primitives = []
        for material, mesh in enumerate(parts):
            attributes = {"POSITION": accessor(mesh.positions, "VEC3"), "NORMAL": accessor(mesh.normals, "VEC3"),
                          "TEXCOORD_0": accessor(mesh.uvs, "VEC2")}
            primitives.append({"attributes": attributes, "indices": accessor(mesh.indices, "SCALAR", 5123),
                               "material": material, "mode": 4})
        meshes.append({"primitives": primitives})
    images = [{"bufferView": view(body_png), "mimeType": "image/png"},
              {"bufferView": view(fringe_png), "mimeType": "image/png"}]
    gltf = {
        "asset": {"version": "2.0", "generator": "sneak tools/assets/make_hedge.py"},
        "extensionsUsed": ["MSFT_lod"],
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "extensions": {"MSFT_lod": {"ids": [1, 2]}},
                   "extras": {"lodErrors": [e for _, e in levels]}},
                  {"mesh": 1}, {"mesh": 2}],
        "meshes": meshes,
        "materials": [
            {"name": "hedge", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicFactor": 0.0}},
            {"name": "hedge fringe", "alphaMode": "MASK", "alphaCutoff": 0.5,
             "pbrMetallicRoughness": {"baseColorTexture": {"index": 1}, "metallicFactor": 0.0}},
        ],
        "samplers": [{"magFilter": 9729, "minFilter": 9985, "wrapS": 10497, "wrapT": 10497}],
        "textures": [{"source": 0, "sampler": 0}, {"source": 1, "sampler": 0}],
        "images": images,
        "buffers": [{"byteLength": 0}],
        "bufferViews": views,
        "accessors": accessors,
    }
    while len(binary) % 4:
        binary.append(0)
    gltf["buffers"][0]["byteLength"] = len(binary)
    text = json.dumps(gltf, separators=(",", ":"), sort_keys=True).encode()
    text += b" " * (-len(text) % 4)
    return (struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(binary)) +
            struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(binary), b"BIN\0") +
            bytes(binary))


def make(path):
    body_png = body_picture(random.Random(1))
    fringe_png = fringe_picture(random.Random(2))
    levels = build_levels(random.Random(3))
    with open(path, "wb") as f:
        f.write(write_glb(levels, body_png, fringe_png))
    return levels


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=OUT)
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            fresh = os.path.join(tmp, "hedge.glb")
            make(fresh)
            if not filecmp.cmp(fresh, args.out, shallow=False):
                sys.exit(f"{args.out} differs from a fresh run of {os.path.basename(__file__)}")
        print(f"{args.out} matches a fresh run")
        return
    levels = make(args.out)
    counts = " / ".join(str(sum(len(m.indices) // 3 for m in parts)) for parts, _ in levels)
    print(f"{args.out}: {counts} triangles, {os.path.getsize(args.out)} bytes")


if __name__ == "__main__":
    main()
