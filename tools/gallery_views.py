#!/usr/bin/env python3
"""Suggests the gallery's viewpoints from the levels' floor plans: for each level the rooms of
the kinds a player names (kitchen, bathroom, bedroom, garage, living room, study), each seen from
its farthest corner at eye height, and a close look at each objective. A room's kind is its
plan character's (FloorPlan.h); the furniture in a room only keeps the camera out of its way.

  gallery_views.py            print the suggestions as data/gallery.json would hold them
  gallery_views.py --write    replace data/gallery.json's views with them (then edit by hand)

Run it again after a floor plan changes; the views are plain data afterwards.
"""
import json
import math
import pathlib
import sys

DATA = pathlib.Path(__file__).resolve().parent.parent / "data"
# A plan's room characters and the kinds of room they make (see FloorPlan.h); the hall's '.' is
# walked through, not pictured.
ROOM_OF_CHAR = {"l": "Living room", "k": "Kitchen", "b": "Bathroom", "s": "Bedroom", "o": "Study", "p": "Garage",
                "a": "Attic"}
FLOOR = set(ROOM_OF_CHAR) | {"."}
EYE = 1.6
ROOM_ORDER = ["Kitchen", "Bathroom", "Bedroom", "Garage", "Attic", "Living room", "Study", "Boiler room"]
# The car is left out: the garage's view shows it, and a close look lands in its body.
OBJECTIVES = {"Gas_Can": "the gas can", "Scissors": "the scissors", "MoneyLoot": "the money", "Wires": "the wires"}


def rooms(scene):
    """Each room of each floor plan: its cell centres (x, z), floor height, the objects in it and
    the kind its plan character gives (None for a hall)."""
    things = [o for o in scene["objects"] if "template" in o]
    for obj in scene["objects"]:
        for comp in obj.get("components", []):
            if comp.get("type") != "FloorPlan":
                continue
            px, py, pz = obj.get("transform", {}).get("position", [0, 0, 0])
            cell = comp.get("cell", 1)
            rows = comp["rows"]
            seen = set()
            for r, row in enumerate(rows):
                for c, ch in enumerate(row):
                    if ch not in FLOOR or (r, c) in seen:
                        continue
                    stack, cells = [(r, c)], []
                    seen.add((r, c))
                    while stack:
                        a, b = stack.pop()
                        cells.append((a, b))
                        for q in ((a + 1, b), (a - 1, b), (a, b + 1), (a, b - 1)):
                            if 0 <= q[0] < len(rows) and 0 <= q[1] < len(rows[q[0]]) and \
                                    rows[q[0]][q[1]] == ch and q not in seen:
                                seen.add(q)
                                stack.append(q)
                    centres = [(px + (b + 0.5) * cell, pz + (len(rows) - 1 - a + 0.5) * cell) for a, b in cells]
                    inside = []
                    for t in things:
                        tx, ty, tz = t.get("transform", {}).get("position", [0, 0, 0])
                        # Within a cell of the floor: what stands against a wall stands in the wall's cells.
                        if abs(ty - py) < 2.5 and any(abs(tx - x) <= cell and abs(tz - z) <= cell
                                                      for x, z in centres):
                            inside.append(t)
                    yield centres, py, inside, ROOM_OF_CHAR.get(ch)


def look(frm, at):
    dx, dy, dz = at[0] - frm[0], at[1] - frm[1], at[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(frm[0], 2), round(frm[1], 2), round(frm[2], 2), round(yaw, 1), round(pitch, 1)]


def views_of(level, scene):
    best = {}
    close = []
    for centres, floor, inside, plan_kind in rooms(scene):
        if len(centres) < 6:
            continue
        # The plan's character names the room; a hall is pictured only for what a player hunts in it.
        kinds = [plan_kind] if plan_kind else []
        cx = sum(x for x, _ in centres) / len(centres)
        cz = sum(z for _, z in centres) / len(centres)
        # The farthest corner that no piece of the room stands in (a wardrobe in the corner would
        # fill the picture).
        spots = [(tx, tz) for tx, _, tz in (t.get("transform", {}).get("position", [0, 0, 0]) for t in inside)]
        free = [p for p in centres if all((p[0] - x) ** 2 + (p[1] - z) ** 2 > 2.25 for x, z in spots)] or centres
        corner = max(free, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cz) ** 2)
        camera = look((corner[0], floor + EYE, corner[1]), (cx, floor + 0.6, cz))
        if kinds:
            kind = max(ROOM_ORDER, key=lambda k: (kinds.count(k), -ROOM_ORDER.index(k)))
            key = (kind, floor > 1.0)
            if key not in best or len(centres) > best[key][0]:
                best[key] = (len(centres), camera)
        for t in inside:
            what = OBJECTIVES.get(t.get("name"))
            if not what:
                continue
            tx, ty, tz = t["transform"]["position"]
            dx, dz = cx - tx, cz - tz
            d = math.hypot(dx, dz) or 1.0
            reach = min(2.5, max(1.2, d))
            at = (tx, ty + 0.4, tz)
            close.append({"scene": level, "name": f"Close to {what}",
                          "camera": look((tx + dx / d * reach, floor + EYE, tz + dz / d * reach), at)})
    views = []
    for kind in ROOM_ORDER:
        for upstairs in (False, True):
            if (kind, upstairs) in best:
                name = kind + (" upstairs" if upstairs else "")
                views.append({"scene": level, "name": name, "camera": best[(kind, upstairs)][1]})
    return views + close


def main():
    names = [n for n in json.loads((DATA / "scenes" / "list.json").read_text())["scenes"] if n.isdigit()]
    views = []
    for level in names:
        views.extend(views_of(level, json.loads((DATA / "scenes" / f"{level}.json").read_text())))
    path = DATA / "gallery.json"
    gallery = json.loads(path.read_text()) if path.exists() else {"frames": 30, "showcaseFrames": 60}
    gallery["views"] = views
    text = json.dumps(gallery, indent=2)
    if "--write" in sys.argv:
        path.write_text(text + "\n")
        print(f"{len(views)} views written to {path}")
    else:
        print(text)


if __name__ == "__main__":
    main()
