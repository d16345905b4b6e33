#!/usr/bin/env python3
"""Writes the showcase's 48 model templates (12 house models in 4 colour styles) into
data/templates/, one file each, named "<Style> <Model>.json". The models are built from the
renderer's primitive meshes; run this again after changing a shape or a palette."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenejson  # noqa: E402

BOX, PLANE, SPHERE, CAPSULE, CYLINDER = 0, 1, 2, 3, 4
NONE, CHECKER, PLANKS, TILES, STRIPES = 0, 1, 2, 3, 4

STYLES = {
    "Oak":    {"main": [0.55, 0.36, 0.2], "second": [0.78, 0.62, 0.42], "accent": [0.25, 0.45, 0.25], "pattern": PLANKS},
    "Modern": {"main": [0.92, 0.92, 0.93], "second": [0.2, 0.2, 0.22], "accent": [0.1, 0.55, 0.85], "pattern": NONE},
    "Retro":  {"main": [0.9, 0.5, 0.15], "second": [0.1, 0.55, 0.55], "accent": [0.95, 0.9, 0.75], "pattern": STRIPES},
    "Pastel": {"main": [0.95, 0.7, 0.78], "second": [0.7, 0.92, 0.82], "accent": [0.75, 0.7, 0.95], "pattern": CHECKER},
}


def part(mesh, offset, size, colour, pattern=NONE, scale=0.25):
    settings = {"mesh": mesh, "offset": offset, "size": size, "color": colour}
    if pattern != NONE:
        settings.update({"pattern": pattern, "patternScale": scale})
    return {"type": "MeshRenderer", **settings}


def legs(x, z, h, colour, t=0.06):
    return [part(BOX, [sx * x, h / 2, sz * z], [t, h, t], colour) for sx in (-1, 1) for sz in (-1, 1)]


def model(style):
    s = STYLES[style]
    m, s2, a, p = s["main"], s["second"], s["accent"], s["pattern"]
    wheels = [{"name": "Wheel", "transform": {"position": [x, 0.35, z], "rotation": [0, 0, 90]},
               "components": [part(CYLINDER, [0, 0, 0], [0.7, 0.12, 0.7], [0.1, 0.1, 0.1])]}
              for x in (-0.9, 0.9) for z in (-1.3, 1.3)]
    return {
        "Chair": (legs(0.22, 0.22, 0.45, s2) + [part(BOX, [0, 0.48, 0], [0.5, 0.06, 0.5], m, p),
                                                 part(BOX, [0, 0.8, -0.22], [0.5, 0.6, 0.06], m, p)], []),
        "Table": (legs(0.6, 0.35, 0.72, s2) + [part(BOX, [0, 0.75, 0], [1.4, 0.06, 0.9], m, p)], []),
        "Lamp": ([part(CYLINDER, [0, 0.03, 0], [0.35, 0.03, 0.35], s2), part(CYLINDER, [0, 0.7, 0], [0.04, 0.68, 0.04], s2),
                  part(CYLINDER, [0, 1.45, 0], [0.45, 0.15, 0.45], a)], []),
        "Bed": ([part(BOX, [0, 0.2, 0], [1.5, 0.3, 2.1], m, p), part(BOX, [0, 0.42, 0.05], [1.4, 0.16, 1.95], [0.95, 0.95, 0.95]),
                 part(BOX, [0, 0.55, -0.8], [0.9, 0.12, 0.35], a), part(BOX, [0, 0.6, -1.05], [1.5, 1.0, 0.08], s2)], []),
        "Sofa": ([part(BOX, [0, 0.25, 0], [2.0, 0.4, 0.9], m, p), part(BOX, [0, 0.65, -0.38], [2.0, 0.5, 0.16], m, p),
                  part(BOX, [-0.92, 0.5, 0], [0.16, 0.4, 0.9], s2), part(BOX, [0.92, 0.5, 0], [0.16, 0.4, 0.9], s2),
                  part(BOX, [-0.45, 0.5, 0.05], [0.8, 0.12, 0.7], a), part(BOX, [0.45, 0.5, 0.05], [0.8, 0.12, 0.7], a)], []),
        "Shelf": ([part(BOX, [-0.5, 0.9, 0], [0.05, 1.8, 0.35], m, p), part(BOX, [0.5, 0.9, 0], [0.05, 1.8, 0.35], m, p),
                   part(BOX, [0, 0.9, -0.16], [1.0, 1.8, 0.03], s2)] +
                  [part(BOX, [0, y, 0], [0.95, 0.04, 0.33], m, p) for y in (0.1, 0.6, 1.1, 1.6)] +
                  [part(BOX, [x, 0.75, 0], [0.08, 0.25, 0.2], a) for x in (-0.3, -0.2, 0.15)], []),
        "Fridge": ([part(BOX, [0, 0.9, 0], [0.7, 1.8, 0.7], m), part(BOX, [0, 1.25, 0.355], [0.66, 0.01, 0.01], s2),
                    part(BOX, [0.25, 1.5, 0.37], [0.04, 0.3, 0.04], s2), part(BOX, [0.25, 0.8, 0.37], [0.04, 0.3, 0.04], s2)], []),
        "Door": ([part(BOX, [0, 1.05, 0], [0.9, 2.1, 0.05], m, p), part(SPHERE, [0.35, 1.0, 0.05], [0.07, 0.07, 0.07], a),
                  part(BOX, [-0.48, 1.1, 0], [0.06, 2.2, 0.1], s2), part(BOX, [0.48, 1.1, 0], [0.06, 2.2, 0.1], s2),
                  part(BOX, [0, 2.18, 0], [1.02, 0.06, 0.1], s2)], []),
        "Window": ([part(BOX, [0, 0.03, 0], [1.2, 0.06, 0.12], m), part(BOX, [0, 1.17, 0], [1.2, 0.06, 0.12], m),
                    part(BOX, [-0.57, 0.6, 0], [0.06, 1.2, 0.12], m), part(BOX, [0.57, 0.6, 0], [0.06, 1.2, 0.12], m),
                    part(BOX, [0, 0.6, 0], [0.04, 1.1, 0.08], s2), part(BOX, [0, 0.6, 0], [1.1, 1.1, 0.02], [0.7, 0.85, 0.95])], []),
        "Car": ([part(BOX, [0, 0.6, 0], [1.8, 0.6, 3.8], m), part(BOX, [0, 1.1, -0.2], [1.6, 0.5, 2.0], s2),
                 part(BOX, [-0.6, 0.62, 1.91], [0.3, 0.15, 0.02], a), part(BOX, [0.6, 0.62, 1.91], [0.3, 0.15, 0.02], a)], wheels),
        "Crate": ([part(BOX, [0, 0.4, 0], [0.8, 0.8, 0.8], m, PLANKS, 0.2), part(BOX, [0, 0.4, 0.41], [0.82, 0.1, 0.02], s2)], []),
        "Plant": ([part(CYLINDER, [0, 0.2, 0], [0.4, 0.2, 0.4], s2), part(SPHERE, [0, 0.7, 0], [0.6, 0.6, 0.6], a),
                   part(SPHERE, [0.15, 0.95, 0.1], [0.4, 0.4, 0.4], a), part(SPHERE, [-0.15, 1.05, -0.05], [0.35, 0.35, 0.35], a)], []),
    }


MODEL_ORDER = ["Chair", "Table", "Lamp", "Bed", "Sofa", "Shelf", "Fridge", "Door", "Window", "Car", "Crate", "Plant"]


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "templates")
    for style in STYLES:
        models = model(style)
        for name in MODEL_ORDER:
            components, children = models[name]
            tree = {"name": f"{style} {name}", "components": components}
            if children:
                tree["children"] = children
            scenejson.write(os.path.join(root, f"{style}{name}.json"), tree)


if __name__ == "__main__":
    main()
