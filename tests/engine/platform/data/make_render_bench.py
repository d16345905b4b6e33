#!/usr/bin/env python3
"""Writes scenes/RenderBench.json: a house of 12 furnished rooms (about 1,000 shapes, 30 point
lights, the sun with shadows) for measuring the renderer's frame rate. Run it again after changing
the layout; the output is deterministic."""
import json
import random

rng = random.Random(7)
objects = []
patterns = ["checker", "planks", "tiles", "stripes"]


def shape(name, pos, size, color, mesh="box", pattern="none", scale=1.0, rot=None, shadows=True):
    o = {"id": f"s{len(objects)}", "name": name, "transform": {"position": pos},
         "components": [{"type": "MeshRenderer", 
             "mesh": mesh, "size": size, "color": color, "pattern": pattern, "patternScale": scale,
             "castShadows": shadows}]}
    if rot:
        o["transform"]["rotation"] = rot
    objects.append(o)


def color():
    return [round(rng.uniform(0.25, 0.85), 2) for _ in range(3)]


room_w, room_d, cols, rows, h = 10.0, 10.0, 4, 3, 3.0
for r in range(rows):
    for c in range(cols):
        x0, z0 = c * room_w, r * room_d
        cx, cz = x0 + room_w / 2, z0 + room_d / 2
        pat = patterns[(r * cols + c) % 4]
        shape("Floor", [cx, 0, cz], [room_w, 1, room_d], color(), "plane", pat, 0.5, shadows=False)
        # Walls along -z and -x of each room, with a door gap in the middle.
        for side in range(2):
            for half in (-1, 1):
                length = room_w / 2 - 0.6
                if side == 0:
                    shape("Wall", [cx + half * (0.6 + length / 2), h / 2, z0], [length, h, 0.2], color(), "box",
                          patterns[(r + c + 1) % 4], 0.4)
                else:
                    shape("Wall", [x0, h / 2, cz + half * (0.6 + length / 2)], [0.2, h, length], color(), "box",
                          patterns[(r + c + 2) % 4], 0.4)
            if side == 0:
                shape("Lintel", [cx, h - 0.3, z0], [1.2, 0.6, 0.2], color())
            else:
                shape("Lintel", [x0, h - 0.3, cz], [0.2, 0.6, 1.2], color())
        # Furniture: tables with legs, shelves, round things.
        for i in range(22):
            fx = x0 + rng.uniform(1.2, room_w - 1.2)
            fz = z0 + rng.uniform(1.2, room_d - 1.2)
            kind = i % 4
            if kind == 0:
                shape("Table", [fx, 0.75, fz], [1.4, 0.08, 0.8], color(), "box", "planks", 0.2)
                for lx in (-0.6, 0.6):
                    for lz in (-0.3, 0.3):
                        shape("Leg", [fx + lx, 0.37, fz + lz], [0.08, 0.74, 0.08], color())
            elif kind == 1:
                shape("Shelf", [fx, 1.0, fz], [1.2, 2.0, 0.4], color(), "box", "planks", 0.25)
                for k in range(3):
                    shape("Book", [fx - 0.3 + k * 0.3, 1.2 + (k % 2) * 0.5, fz], [0.2, 0.3, 0.3], color())
            elif kind == 2:
                shape("Pot", [fx, 0.3, fz], [0.5, 0.3, 0.5], color(), "cylinder")
                shape("Plant", [fx, 0.9, fz], [0.7, 0.7, 0.7], [0.2, 0.55, 0.25], "sphere")
            else:
                shape("Chair", [fx, 0.45, fz], [0.5, 0.1, 0.5], color(), rot=[0, rng.uniform(0, 90), 0])
                shape("Back", [fx, 0.8, fz - 0.22], [0.5, 0.6, 0.08], color())
                shape("Lamp", [fx + 0.6, 0.8, fz], [0.25, 0.8, 0.25], color(), "capsule")
        for i in range(rng.choice([2, 3])):
            objects.append({"id": f"l{len(objects)}", "name": "Room Light",
                            "transform": {"position": [x0 + rng.uniform(2, 8), 2.5, z0 + rng.uniform(2, 8)]},
                            "components": [{"type": "Light", 
                                "kind": "point", "color": [1, round(rng.uniform(0.7, 0.95), 2), 0.7],
                                "intensity": 1.2, "range": 6}]})
# Outer walls on +x and +z.
shape("Wall", [cols * room_w, h / 2, rows * room_d / 2], [0.2, h, rows * room_d], color(), "box", "tiles", 0.5)
shape("Wall", [cols * room_w / 2, h / 2, rows * room_d], [cols * room_w, h, 0.2], color(), "box", "tiles", 0.5)
shape("Ground", [20, -0.01, 15], [120, 1, 120], [0.3, 0.45, 0.25], "plane", "none", 1, shadows=False)

objects.insert(0, {"id": "sun", "name": "Sun", "transform": {"rotation": [55, 35, 0]},
                   "components": [{"type": "Light", "kind": "directional", "color": [1, 0.95, 0.85],
                                                                   "intensity": 0.8}]})
objects.insert(0, {"id": "camera", "name": "Main Camera", "tag": "MainCamera",
                   "transform": {"position": [12.5, 1.6, 3.0], "rotation": [8, 35, 0]},
                   "components": [{"type": "Camera", "fieldOfView": 60}]})

scene = {"settings": {"render": {"fogStart": 20, "fogEnd": 70, "shadowDistance": 35}}, "objects": objects}
with open("scenes/RenderBench.json", "w") as f:
    f.write('{\n  "settings": ' + json.dumps(scene["settings"]) + ',\n  "objects": [\n')
    f.write(",\n".join("    " + json.dumps(o) for o in objects))
    f.write("\n  ]\n}\n")
print(len([o for o in objects if o["components"][0]["type"] == "MeshRenderer"]), "shapes,",
      len([o for o in objects if o["components"][0]["type"] == "Light"]), "lights")
