#!/usr/bin/env python3
"""Suggests the gallery's viewpoints from the levels' floor plans: for each level the rooms of
the kinds a player names (kitchen, bathroom, bedroom, garage, attic, living room, study, a
concrete room with the furnace as the boiler room), and a
close look at each objective. A room's kind is its plan character's (FloorPlan.h).

A room is pictured from the spot and direction that show most of what names it (the bed of a
bedroom, the bath, toilet and basin of a bathroom, the car of a garage...) across an open view:
each candidate spot (a cell centre clear of furniture and door swings) and direction is tried
with rays across the camera's field of view at eye height, which stop at the plan's walls and at
furniture taller than the eye; a view whose near field a wardrobe or fridge fills loses. Where a
storey has several rooms of a kind, the one holding most of its pieces is pictured.

  gallery_views.py            print the suggestions as data/gallery.json would hold them
  gallery_views.py --write    replace the suggested views in data/gallery.json (views of names the
                              tool does not make, such as a close look at the car, are kept)

Run it again after a floor plan or the furniture changes; the views are plain data afterwards.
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
# The pieces that make a player name a room, by template name (a part of it: "Bed" matches OakBed).
NAMING_PIECES = {"Kitchen": ["Fridge", "KitchenUnit", "Cooker", "KitchenSink"], "Bathroom": ["Bath", "Toilet", "Basin"],
                 "Bedroom": ["Bed"], "Garage": ["Car", "Workbench"], "Attic": ["Crate"], "Living room": ["Sofa"],
                 "Study": ["Desk"], "Boiler room": ["Furnace"]}
# The car is left out: the garage's view shows it, and a close look lands in its body.
OBJECTIVES = {"Gas_Can": "the gas can", "Scissors": "the scissors", "MoneyLoot": "the money", "Wires": "the wires"}
# Half the horizontal field of view of a 16:9 picture from the level camera's 65° vertical one,
# a little narrowed so a piece at the edge is not counted as seen.
HALF_FOV = math.radians(42)
RAYS = 17  # rays 5 degrees apart across the field of view
NEAR_BLOCK = 2.0  # metres: furniture taller than the eye this close fills the picture
DOOR_CLEAR = 1.3  # metres a camera keeps from a door (an open leaf swings there)
WALLS = set("#BWD=")

_templates = {}


def template(name):
    if name not in _templates:
        path = DATA / "templates" / f"{name}.json"
        _templates[name] = json.loads(path.read_text()) if path.exists() else {}
    return _templates[name]


# Things that stand in the way without a box collider of their own: the neighbour at his start.
STANDING = {"Neighbour": {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [0.7, 1.8, 0.7]}}


def footprint(obj):
    """The object's colliding box as (centre x, centre z, half extents along its own x and z, yaw,
    bottom, top) in world space, or None for a thing without a solid collider. A box on a child
    (a flight of stairs' ramp) counts with the child's offset and tilt."""
    px, py, pz = obj.get("transform", {}).get("position", [0, 0, 0])
    yaw = math.radians(obj.get("transform", {}).get("rotation", [0, 0, 0])[1])
    made_from = template(obj["template"])
    own = made_from.get("components", []) + ([STANDING[obj["template"]]] if obj["template"] in STANDING else [])
    parts = [([0, 0, 0], 0.0, c) for c in own]
    for child in made_from.get("children", []):
        at = child.get("transform", {}).get("position", [0, 0, 0])
        tilt = math.radians(child.get("transform", {}).get("rotation", [0, 0, 0])[0])
        parts += [(at, tilt, c) for c in child.get("components", [])]
    for at, tilt, comp in parts:
        if comp.get("type") != "BoxCollider" or comp.get("isTrigger"):
            continue
        cx, cy, cz = (a + b for a, b in zip(at, comp.get("center", [0, 0, 0])))
        sx, sy, sz = comp.get("size", [1, 1, 1])
        # A tilted box covers its length's run on the floor and its rise in height.
        hz = abs(sz / 2 * math.cos(tilt)) + abs(sy / 2 * math.sin(tilt))
        hy = abs(sz / 2 * math.sin(tilt)) + abs(sy / 2 * math.cos(tilt))
        # Rotating the local centre into the world (y up, yaw turning +z towards +x).
        wx = px + cx * math.cos(yaw) + cz * math.sin(yaw)
        wz = pz - cx * math.sin(yaw) + cz * math.cos(yaw)
        return (wx, wz, sx / 2, hz, yaw, py + cy - hy, py + cy + hy)
    return None


def inside_box(box, x, z, grow=0.0):
    wx, wz, hx, hz, yaw, _, _ = box
    dx, dz = x - wx, z - wz
    lx = dx * math.cos(yaw) - dz * math.sin(yaw)
    lz = dx * math.sin(yaw) + dz * math.cos(yaw)
    return abs(lx) <= hx + grow and abs(lz) <= hz + grow


class Storey:
    """One floor plan: its cells, the rooms flooded from them and what stands on it."""

    def __init__(self, obj, comp, things):
        self.px, self.py, self.pz = obj.get("transform", {}).get("position", [0, 0, 0])
        self.cell = comp.get("cell", 1)
        self.rows = comp["rows"]
        self.things = [t for t in things if abs(t.get("transform", {}).get("position", [0, 0, 0])[1] - self.py) < 2.5]
        self.boxes = [b for b in (footprint(t) for t in self.things) if b]
        self.tall = [b for b in self.boxes if b[6] > self.py + EYE - 0.3]
        self.doors = [t["transform"]["position"] for t in self.things if "Door" in t["template"]]
        # The tall boxes rasterised at a tenth of a metre (grid square -> box index), so a ray's
        # step is one look-up.
        self.tall_grid = {}
        for i, b in enumerate(self.tall):
            reach = math.hypot(b[2], b[3])
            for gx in range(math.floor((b[0] - reach) * 10), math.ceil((b[0] + reach) * 10) + 1):
                for gz in range(math.floor((b[1] - reach) * 10), math.ceil((b[1] + reach) * 10) + 1):
                    if inside_box(b, (gx + 0.5) / 10, (gz + 0.5) / 10):
                        self.tall_grid[(gx, gz)] = i
        self.rays = {}

    def char_at(self, x, z):
        c = math.floor((x - self.px) / self.cell)
        r = len(self.rows) - 1 - math.floor((z - self.pz) / self.cell)
        if 0 <= r < len(self.rows) and 0 <= c < len(self.rows[r]):
            return self.rows[r][c]
        return " "

    def centre(self, r, c):
        return (self.px + (c + 0.5) * self.cell, self.pz + (len(self.rows) - 1 - r + 0.5) * self.cell)

    def rooms(self):
        """Each room: its cell centres and its plan character."""
        seen = set()
        rows = self.rows
        for r, row in enumerate(rows):
            for c, ch in enumerate(row):
                if ch not in FLOOR or (r, c) in seen:
                    continue
                stack, cells = [(r, c)], []
                seen.add((r, c))
                while stack:
                    a, b = stack.pop()
                    cells.append(self.centre(a, b))
                    for q in ((a + 1, b), (a - 1, b), (a, b + 1), (a, b - 1)):
                        if 0 <= q[0] < len(rows) and 0 <= q[1] < len(rows[q[0]]) and rows[q[0]][q[1]] == ch and \
                                q not in seen:
                            seen.add(q)
                            stack.append(q)
                yield cells, ch

    def tall_at(self, x, z):
        return self.tall_grid.get((math.floor(x * 10), math.floor(z * 10)))

    def ray(self, x, z, step, limit=14.0):
        """How far the eye sees along yaw step * 5 degrees, and whether tall furniture stopped it."""
        key = (x, z, step % 72)
        if key not in self.rays:
            angle = math.radians(step * 5)
            dx, dz = math.sin(angle), math.cos(angle)
            d, hit = limit, False
            for i in range(1, int(limit * 10)):
                qx, qz = x + dx * i / 10, z + dz * i / 10
                if self.char_at(qx, qz) in WALLS or self.char_at(qx, qz) == " ":
                    d = i / 10
                    break
                if self.tall_at(qx, qz) is not None:
                    d, hit = i / 10, True
                    break
            self.rays[key] = (d, hit)
        return self.rays[key]

    def sees(self, x, z, tx, tz):
        """Whether the line from the eye at (x, z) reaches (tx, tz) past walls and tall furniture
        (the target's own box excepted)."""
        dist = math.hypot(tx - x, tz - z)
        steps = int(dist / 0.1)
        for i in range(1, steps - 4):
            qx, qz = x + (tx - x) * i / steps, z + (tz - z) * i / steps
            if self.char_at(qx, qz) in WALLS:
                return False
            hit = self.tall_at(qx, qz)
            if hit is not None and not inside_box(self.tall[hit], tx, tz):
                return False
        return True


def pieces_of(storey, cells, kind):
    """The things in the room (within a cell of its floor) that name its kind."""
    names = NAMING_PIECES.get(kind, [])
    found = []
    for t in storey.things:
        tx, _, tz = t.get("transform", {}).get("position", [0, 0, 0])
        if any(n in t["template"] for n in names) and \
                any(abs(tx - x) <= storey.cell and abs(tz - z) <= storey.cell for x, z in cells):
            ry = math.radians(t.get("transform", {}).get("rotation", [0, 0, 0])[1])
            found.append((tx, tz, math.sin(ry), math.cos(ry)))
    return found


def best_view(storey, cells, kind):
    """The view that shows most of the room as (score, x, z, yaw in radians, aim x, aim z, number
    of naming pieces seen), or None when no spot is clear."""
    pieces = pieces_of(storey, cells, kind)
    cx = sum(x for x, _ in cells) / len(cells)
    cz = sum(z for _, z in cells) / len(cells)
    best = None
    for x, z in cells:
        # Clear of every piece, and further from a tall one (its model may reach past its collider).
        if any(inside_box(b, x, z, 0.6 if b[6] > storey.py + EYE else 0.35) for b in storey.boxes):
            continue
        if any(math.hypot(x - d[0], z - d[2]) < DOOR_CLEAR for d in storey.doors):
            continue
        for step in range(24):
            yaw = math.radians(step * 15)
            score = 0.0
            blocked = 0
            depth = 0.0
            for i in range(-RAYS // 2 + 1, RAYS // 2 + 1):
                d, by_furniture = storey.ray(x, z, step * 3 + i)
                depth += min(d, 8.0)
                if by_furniture and d < NEAR_BLOCK:
                    blocked += 1
            score += depth / RAYS
            score -= 0.6 * blocked
            seen = []
            for tx, tz, fx, fz in pieces:
                dist = math.hypot(tx - x, tz - z)
                off = (math.atan2(tx - x, tz - z) - yaw + math.pi) % (2 * math.pi) - math.pi
                if 2.0 <= dist <= 9.0 and abs(off) < HALF_FOV and storey.sees(x, z, tx, tz):
                    seen.append((tx, tz))
                    # Best three to five metres away, towards the middle of the picture and seen
                    # from the front (a piece's front faces its +z); a row of units seen end-on
                    # along their wall shows only the first.
                    front = max(0.0, ((x - tx) * fx + (z - tz) * fz) / dist)
                    score += (4.0 - 0.6 * max(0.0, abs(dist - 4.0) - 1.0)) * (1.0 - 0.5 * abs(off) / HALF_FOV) * \
                        (0.4 + 0.6 * front)
            if best is None or score > best[0]:
                aim = seen or [(cx, cz)]
                best = (score, x, z, yaw, sum(p[0] for p in aim) / len(aim), sum(p[1] for p in aim) / len(aim),
                        len(seen))
    return best


def look(frm, at):
    dx, dy, dz = at[0] - frm[0], at[1] - frm[1], at[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(frm[0], 2), round(frm[1], 2), round(frm[2], 2), round(yaw, 1), round(pitch, 1)]


def views_of(level, scene):
    things = [o for o in scene["objects"] if "template" in o]
    best = {}
    close = []
    for obj in scene["objects"]:
        for comp in obj.get("components", []):
            if comp.get("type") != "FloorPlan":
                continue
            storey = Storey(obj, comp, things)
            floor = storey.py
            for cells, ch in storey.rooms():
                if len(cells) < 6:
                    continue
                kind = ROOM_OF_CHAR.get(ch)
                # A concrete room with the furnace and no car is the boiler room.
                if kind == "Garage" and not pieces_of(storey, cells, kind) and pieces_of(storey, cells, "Boiler room"):
                    kind = "Boiler room"
                cx = sum(x for x, _ in cells) / len(cells)
                cz = sum(z for _, z in cells) / len(cells)
                if kind:
                    view = best_view(storey, cells, kind)
                    if view:
                        _, x, z, yaw, ax, az, seen = view
                        # The yaw is the one scored; the pitch looks down at the pieces seen (or
                        # the room's middle), less in an attic so its sloping ceiling shows.
                        dist = max(math.hypot(ax - x, az - z), 1.5)
                        pitch = math.degrees(math.atan2(EYE - 0.5, dist))
                        pitch = min(max(pitch, 6.0), 16.0) if kind != "Attic" else 4.0
                        heading = (math.degrees(yaw) + 180) % 360 - 180
                        camera = [round(x, 2), round(floor + EYE, 2), round(z, 2), round(heading, 1), round(pitch, 1)]
                        key = (kind, floor > 1.0)
                        rank = (seen, len(cells))
                        if key not in best or rank > best[key][0]:
                            best[key] = (rank, camera)
                for t in storey.things:
                    what = OBJECTIVES.get(t.get("name"))
                    if not what:
                        continue
                    tx, ty, tz = t["transform"]["position"]
                    if not any(abs(tx - x) <= storey.cell and abs(tz - z) <= storey.cell for x, z in cells):
                        continue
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
    path = DATA / "gallery.json"
    gallery = json.loads(path.read_text()) if path.exists() else {"frames": 30, "showcaseFrames": 60}
    kept = gallery.get("views", [])
    views = []
    for level in names:
        made = views_of(level, json.loads((DATA / "scenes" / f"{level}.json").read_text()))
        ours = {v["name"] for v in made}
        # Views written by hand (names the tool does not make) stay, after the suggested ones.
        views.extend(made + [v for v in kept if v["scene"] == level and v["name"] not in ours])
    gallery["views"] = views
    text = json.dumps(gallery, indent=2)
    if "--write" in sys.argv:
        # In the data files' own layout, so the file reads as the hand-edited ones do.
        sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
        from format_json import formatted
        path.write_text(formatted(text))
        print(f"{len(views)} views written to {path}")
    else:
        print(text)


if __name__ == "__main__":
    main()
