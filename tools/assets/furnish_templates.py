#!/usr/bin/env python3
"""Gives the furniture templates of data/templates/ their models from data/models/: the shapes of
"<Style><Kind>.json" (and of the scissors and money pick-ups) become one model fitted to the box
the shapes filled, tinted by the style. Colliders, names, tags and triggers are left as they
are; only MeshRenderers change. Run it again after a model or a style changes:

    tools/assets/furnish_templates.py
"""

import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
import format_json  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEMPLATES = os.path.join(ROOT, "data", "templates")
MODELS = os.path.join(ROOT, "data", "models")

# The texture shows the material; the tint turns it towards the style's colour.
STYLE_TINT = {
    "Oak": [0.8, 0.68, 0.56],
    "Modern": [0.96, 0.96, 0.97],
    "Retro": [0.98, 0.76, 0.55],
    "Pastel": [0.98, 0.84, 0.9],
}
KIND_MODEL = {"Bed": "bed", "Car": "car", "Chair": "chair", "Crate": "crate", "Door": "door", "Fridge": "fridge",
              "Lamp": "lamp", "Plant": "plant", "Shelf": "shelf", "Sofa": "sofa", "Table": "table", "Window": "window"}
# Half extents of the unit meshes by kind (box, plane, sphere, capsule, cylinder).
HALF = {0: (0.5, 0.5, 0.5), 1: (0.5, 0.0, 0.5), 2: (0.5, 0.5, 0.5), 3: (0.5, 1.0, 0.5), 4: (0.5, 1.0, 0.5)}
MESH_WORDS = {"box": 0, "plane": 1, "sphere": 2, "capsule": 3, "cylinder": 4}


def model_bounds(name):
    """Min and max of a .glb's POSITION accessors."""
    with open(os.path.join(MODELS, name + ".glb"), "rb") as f:
        data = f.read()
    length = struct.unpack_from("<I", data, 12)[0]
    gltf = json.loads(data[20:20 + length])
    lo, hi = [1e9] * 3, [-1e9] * 3
    for mesh in gltf["meshes"]:
        for p in mesh["primitives"]:
            a = gltf["accessors"][p["attributes"]["POSITION"]]
            lo = [min(x, y) for x, y in zip(lo, a["min"])]
            hi = [max(x, y) for x, y in zip(hi, a["max"])]
    return lo, hi


def shape_box(settings, at):
    if "model" in settings:
        # Already furnished: the box the model fills, so a second run changes nothing.
        mlo, mhi = model_bounds(settings["model"])
        size = settings.get("size", [1, 1, 1])
        offset = settings.get("offset", [0, 0, 0])
        return ([o + a + l * s for o, a, l, s in zip(offset, at, mlo, size)],
                [o + a + h * s for o, a, h, s in zip(offset, at, mhi, size)])
    mesh = settings.get("mesh", 0)
    mesh = MESH_WORDS.get(str(mesh).lower(), mesh) if isinstance(mesh, str) else mesh
    half = HALF[mesh]
    size = settings.get("size", [1, 1, 1])
    offset = settings.get("offset", [0, 0, 0])
    centre = [o + a for o, a in zip(offset, at)]
    ext = [h * s for h, s in zip(half, size)]
    return [c - e for c, e in zip(centre, ext)], [c + e for c, e in zip(centre, ext)]


def collect(obj, at, boxes, recurse=True, select=None):
    """Boxes of the shapes of `obj` that `select` takes (all by default) and, with `recurse`, of
    its children (children by position only); strips those shapes. Children left with nothing
    are dropped."""
    kept = []
    for c in obj.get("components", []):
        # Settings written flat beside "type", or in the older "settings" block.
        shape = c.get("settings", c)
        if c.get("type") == "MeshRenderer" and (select is None or select(shape)):
            boxes.append(shape_box(shape, at))
        else:
            kept.append(c)
    obj["components"] = kept
    children = []
    for child in obj.get("children", []) if recurse else []:
        pos = child.get("transform", {}).get("position", [0, 0, 0])
        collect(child, [a + p for a, p in zip(at, pos)], boxes)
        if child.get("components") or child.get("children"):
            children.append(child)
    if "children" in obj and recurse:
        obj["children"] = children
        if not children:
            del obj["children"]
    if not obj["components"]:
        del obj["components"]


def fitted(model, boxes, colour, extra=None):
    lo = [min(b[0][k] for b in boxes) for k in range(3)]
    hi = [max(b[1][k] for b in boxes) for k in range(3)]
    mlo, mhi = model_bounds(model)
    size = [round((h - l) / max(1e-6, mh - ml), 4) for l, h, ml, mh in zip(lo, hi, mlo, mhi)]
    size = [s if s > 0 else 1.0 for s in size]
    offset = [round((l + h) / 2 - (ml + mh) / 2 * s, 4) + 0.0 for l, h, ml, mh, s in zip(lo, hi, mlo, mhi, size)]
    settings = {"model": model, "offset": offset, "size": size, "color": colour}
    settings.update(extra or {})
    return {"type": "MeshRenderer", **settings}


def furnish(path, model, colour, extra=None, child=(), recurse=True, select=None):
    """Fits `model` to the shapes of the template at `path`, on its object found by the names in
    `child` (the root when empty)."""
    with open(path, encoding="utf-8") as f:
        t = json.load(f)
    target = t
    for name in child:
        target = next(c for c in target.get("children", []) if c.get("name") == name)
    boxes = []
    collect(target, [0, 0, 0], boxes, recurse, select)
    if not boxes:
        return
    components = target.setdefault("components", [])
    # The shape goes where the first one was, so the components keep their order.
    components.insert(0 if components and components[0].get("type") == "MeshRenderer" else len(components),
                      fitted(model, boxes, colour, extra))
    with open(path, "w", encoding="utf-8") as f:
        f.write(format_json.layout(t) + "\n")


def main():
    for style, tint in STYLE_TINT.items():
        for kind, model in KIND_MODEL.items():
            # A style's own model ("sofa_retro") where the library has one, else the common one.
            own = f"{model}_{style.lower()}"
            if os.path.exists(os.path.join(MODELS, own + ".glb")):
                model = own
            furnish(os.path.join(TEMPLATES, f"{style}{kind}.json"), model, tint)
    furnish(os.path.join(TEMPLATES, "Scissors.json"), "scissors", [1, 1, 1], {"emission": 0.3})
    # The money case keeps its leather; its banknotes become the real ones.
    furnish(os.path.join(TEMPLATES, "MoneyLoot.json"), "money", [1, 1, 1], {"emission": 0.35},
            select=lambda s: s.get("model") == "money" or s.get("emission", 0) > 0)
    door = [0.92, 0.82, 0.7]
    furnish(os.path.join(TEMPLATES, "AnimatedDoor.json"), "door", door, child=("Hinge", "Panel"))
    furnish(os.path.join(TEMPLATES, "HingedDoor.json"), "door", door)
    furnish(os.path.join(TEMPLATES, "LevelHingedDoor.json"), "door", door, recurse=False)


if __name__ == "__main__":
    main()
