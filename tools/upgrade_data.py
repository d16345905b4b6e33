#!/usr/bin/env python3
"""One-off upgrades of the game's scene data, kept so that a branch with older level files can be
brought up to date the same way. Each step is safe to run again.

  upgrade_data.py DATA_DIR [TEMPLATE_FILE...]   (template files named are left as they are)

Steps:
  templates   components that every instance of a template adds alike (the furniture's box
              colliders) move into the template;
  lamps       ceiling lamps and porch lights become instances of the CeilingLamp and PorchLight
              templates (a range that differs from the template's is an override);
  flat        component settings written in a "settings" block are written flat beside "type";
  names       template names lose their spaces ("Oak Chair" -> "OakChair"), files and references;
  roofs       the boxes of each pitched roof (two slabs and two stepped gables, once worked out by
              hand) become one Roof object with the footprint they cover.
"""
import json
import math
import pathlib
import sys

LAMPS = {
    "CeilingLamp": {
        "name": "CeilingLamp",
        "components": [
            {"type": "Light", "kind": "point", "color": [1.0, 0.88, 0.7], "intensity": 1.2, "range": 7.0},
            {"type": "MeshRenderer", "mesh": "sphere", "size": [0.3, 0.2, 0.3], "color": [1, 0.95, 0.8],
             "emission": 1.0, "castShadows": False},
        ],
    },
    "PorchLight": {
        "name": "PorchLight",
        "components": [{"type": "Light", "kind": "point", "color": [1.0, 0.85, 0.6], "intensity": 0.3, "range": 5}],
    },
}


def walk(objects):
    for obj in objects:
        yield obj
        yield from walk(obj.get("children", []))


def scene_files(data):
    return sorted(p for p in (data / "scenes").glob("*.json") if p.name != "list.json")


def load(path):
    return json.loads(path.read_text(encoding="utf-8"))


def save(path, doc):
    path.write_text(json.dumps(doc, ensure_ascii=False, indent=2) + "\n", encoding="utf-8")


def flatten(component):
    block = component.get("settings")
    if not isinstance(block, dict) or any(k in component for k in block):
        return component
    out = {k: v for k, v in component.items() if k != "settings"}
    out.update(block)
    return out


def flat_components(obj):
    if "components" in obj:
        obj["components"] = [flatten(c) for c in obj["components"]]
    for child in obj.get("children", []):
        flat_components(child)


def step_templates(data, scenes):
    """Moves components that every instance of a template adds alike into the template."""
    added = {}
    for doc in scenes.values():
        for obj in walk(doc["objects"]):
            if "template" in obj:
                key = json.dumps([flatten(c) for c in obj.get("components", [])], sort_keys=True)
                added.setdefault(obj["template"], set()).add(key)
    moved = 0
    for name, kinds in added.items():
        if len(kinds) != 1:
            continue
        components = json.loads(next(iter(kinds)))
        if not components:
            continue
        path = data / "templates" / (name + ".json")
        template = load(path)
        template["components"] = template.get("components", []) + components
        save(path, template)
        for doc in scenes.values():
            for obj in walk(doc["objects"]):
                if obj.get("template") == name:
                    obj.pop("components", None)
                    moved += 1
    return moved


def step_lamps(data, scenes):
    made = 0
    for name, template in LAMPS.items():
        path = data / "templates" / (name + ".json")
        if not path.exists():
            save(path, template)
        want = [flatten(c) for c in template["components"]]
        for doc in scenes.values():
            for objects in [doc["objects"]] + [o.get("children", []) for o in walk(doc["objects"])]:
                for i, obj in enumerate(objects):
                    if obj.get("name") != name or "template" in obj or "children" in obj:
                        continue
                    have = [flatten(c) for c in obj.get("components", [])]
                    if len(have) != len(want) or any(h["type"] != w["type"] for h, w in zip(have, want)):
                        continue
                    overrides = []
                    same = True
                    for h, w in zip(have, want):
                        if set(h) != set(w):
                            same = False
                        diff = {k: v for k, v in h.items() if k != "type" and v != w[k]} if same else {}
                        if diff and set(diff) != {"range"}:
                            same = False
                        if diff:
                            overrides.append({"component": h["type"], "settings": diff})
                    if not same:
                        continue
                    instance = {k: v for k, v in obj.items() if k not in ("components", "name")}
                    instance = {"template": name, **instance}
                    if overrides:
                        instance["overrides"] = overrides
                    objects[i] = instance
                    made += 1
    return made


def step_names(data, scenes):
    renames = {}
    for path in sorted((data / "templates").glob("* *.json")):
        new = path.with_name(path.name.replace(" ", ""))
        renames[path.stem] = new.stem
        path.rename(new)

    def fix(value):
        if isinstance(value, str):
            return renames.get(value, value)
        if isinstance(value, list):
            return [fix(v) for v in value]
        if isinstance(value, dict):
            return {k: (v if k in ("name", "id", "comment") else fix(v)) for k, v in value.items()}
        return value

    for name in list(scenes):
        scenes[name] = fix(scenes[name])
    for path in sorted((data / "templates").glob("*.json")):
        fixed = fix(load(path))
        if fixed != load(path):
            save(path, fixed)
    return len(renames)


def step_roofs(scenes):
    """Replaces each roof's slab and gable objects by one Roof of the footprint they cover."""
    made = 0
    for doc in scenes.values():
        objects = doc["objects"]
        by_name = {}
        for obj in objects:
            by_name.setdefault(obj.get("name", ""), []).append(obj)
        drop = set()
        replace = {}
        for north in [o for o in objects if o.get("name", "").endswith("RoofNorth")]:
            prefix = north["name"][: -len("RoofNorth")]
            pivot = north["transform"]["position"]
            south = next((o for o in by_name.get(prefix + "RoofSouth", [])
                          if o["transform"]["position"] == pivot and id(o) not in drop), None)
            gables = [o for o in objects if o.get("name") in ("GableWest", "GableEast") and id(o) not in drop
                      and o["transform"]["position"][2] == pivot[2]
                      and abs(o["transform"]["position"][0] - pivot[0]) < 40]
            west = [g for g in gables if g["name"] == "GableWest" and g["transform"]["position"][0] < pivot[0]]
            east = [g for g in gables if g["name"] == "GableEast" and g["transform"]["position"][0] > pivot[0]]
            if not south or not west or not east:
                continue
            west = max(west, key=lambda g: g["transform"]["position"][0])
            east = min(east, key=lambda g: g["transform"]["position"][0])
            slab = flatten(north["components"][0])
            pitch = north["transform"]["rotation"][0]
            length = east["transform"]["position"][0] - west["transform"]["position"][0]
            overhang = (slab["size"][0] - length) / 2
            reach = slab["size"][2] * math.cos(math.radians(pitch))
            width = 2 * (reach - overhang)
            base = west["transform"]["position"][1]
            roof = {"name": prefix + "Roof",
                    "transform": {"position": [round((west["transform"]["position"][0] + east["transform"]["position"][0]) / 2, 3),
                                               base, pivot[2]]},
                    "components": [{"type": "Roof", "size": [round(length, 3), round(width, 2)]}]}
            extra = {}
            if pitch != 30:
                extra["pitch"] = pitch
            if round(overhang, 3) != 0.9:
                extra["overhang"] = round(overhang, 3)
            steps = len(west["components"])
            if steps != 7:
                extra["gableSteps"] = steps
            roof["components"][0].update(extra)
            replace[id(north)] = roof
            drop.update({id(south), id(west), id(east)})
            made += 1
        doc["objects"] = [replace.get(id(o), o) for o in objects if id(o) not in drop]
    return made


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    data = pathlib.Path(argv[1])
    # Templates another change is editing can be left for a later run (the steps run again safely).
    skip = set(argv[2:])
    scenes = {p: load(p) for p in scene_files(data)}
    print("templates: moved the components of", step_templates(data, scenes), "instances")
    print("lamps:", step_lamps(data, scenes), "lamps are template instances")
    for doc in scenes.values():
        for obj in doc["objects"]:
            flat_components(obj)
    for path in sorted((data / "templates").glob("*.json")):
        if path.name in skip:
            continue
        template = load(path)
        flat_components(template)
        save(path, template)
    print("names:", step_names(data, scenes), "templates renamed")
    print("roofs:", step_roofs(scenes), "roofs are Roof objects")
    for path, doc in scenes.items():
        save(path, doc)


if __name__ == "__main__":
    main(sys.argv)
