#!/usr/bin/env python3
"""Makes data/models/*.glb from the furniture libraries of Debian's sweethome3d-furniture, as
tools/assets/models.manifest lists them, and checks that each is in packaging/third-party.toml
(the credits are generated from there by tools/make_credits.py).

    tools/assets/import.py [--importer build/release/tools/assets/sneak_import_model]
                           [--library-dir /usr/share/sweethome3d/furniture] [--check]

Each model's folder is unpacked from its library into a temporary folder and converted by
sneak_import_model (simplified to its triangle budget, sized to the catalog's size, textures
shrunk to 256 px). The same package and manifest give the same files byte for byte. --check
converts into a temporary folder and fails when a committed file differs."""

import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import tomllib
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANIFEST = os.path.join(ROOT, "tools", "assets", "models.manifest")
LIBRARY_LICENCE = {"BlendSwap-CC-0": "CC0", "BlendSwap-CC-BY": "CC-BY-3.0", "KatorLegaz": "CC-BY-3.0-USA",
                   "Reallusion": "CC-BY-3.0-USA", "Scopia": "CC-BY-3.0"}


def read_manifest():
    models = []
    with open(MANIFEST, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [x.strip() for x in line.split("|")]
            if len(fields) != 7:
                sys.exit(f"{MANIFEST}:{number}: needs 7 fields, has {len(fields)}")
            name, library, path, licence, author, triangles, turn = fields
            if not name.replace("_", "").isalnum():
                sys.exit(f"{MANIFEST}:{number}: '{name}' is not a model name")
            if LIBRARY_LICENCE.get(library) != licence:
                sys.exit(f"{MANIFEST}:{number}: {library} is under {LIBRARY_LICENCE.get(library)}, not {licence}")
            models.append(dict(name=name, library=library, path=path, licence=licence, author=author,
                               triangles=int(triangles), turn=float(turn)))
    return models


def read_catalog(archive):
    """The catalog's entries by model path: name, creator and size in metres."""
    text = archive.read("PluginFurnitureCatalog.properties").decode("latin-1")
    entries = {}
    for line in text.splitlines():
        if "#" not in line or "=" not in line or line.startswith("#"):
            continue
        key, value = line.split("=", 1)
        field, _, index = key.partition("#")
        # Java properties escape non-Latin letters as \uXXXX.
        value = re.sub(r"\\u([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), value.strip())
        entries.setdefault(index, {})[field] = value
    return {e["model"].lstrip("/"): e for e in entries.values() if "model" in e}


def unpack_folder(archive, model_path, into):
    folder = os.path.dirname(model_path) + "/"
    for member in archive.namelist():
        if not member.startswith(folder) or member.endswith("/"):
            continue
        # Only plain names below the model's folder: nothing may land outside `into`.
        parts = member.split("/")
        if any(p in ("", ".", "..") for p in parts):
            sys.exit(f"unsafe member name {member!r}")
        target = os.path.join(into, *parts)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with archive.open(member) as src, open(target, "wb") as dst:
            shutil.copyfileobj(src, dst)
    return os.path.join(into, *model_path.split("/"))


def convert(models, importer, library_dir, out_dir):
    archives = {}
    for m in models:
        if m["library"] not in archives:
            archives[m["library"]] = zipfile.ZipFile(os.path.join(library_dir, m["library"] + ".sh3f"))
        archive = archives[m["library"]]
        entry = read_catalog(archive).get(m["path"])
        if entry is None:
            sys.exit(f"{m['name']}: {m['path']} is not in the {m['library']} catalog")
        if entry.get("creator", "") != m["author"]:
            sys.exit(f"{m['name']}: the catalog names {entry.get('creator')!r} as author, not {m['author']!r}")
        size = [float(entry["width"]) / 100, float(entry["height"]) / 100, float(entry["depth"]) / 100]
        m["title"] = entry.get("name", m["name"])
        with tempfile.TemporaryDirectory() as tmp:
            obj = unpack_folder(archive, m["path"], tmp)
            subprocess.run([importer, "--obj", obj, "--out", os.path.join(out_dir, m["name"] + ".glb"),
                            "--size", *[f"{s:.4f}" for s in size], "--triangles", str(m["triangles"]),
                            "--texture", "256", "--turn", str(m["turn"])], check=True)


def uncredited(models):
    """Models of the manifest without their entry (same author and licence) in the third-party list,
    which the credits are generated from (tools/make_credits.py)."""
    with open(os.path.join(ROOT, "packaging", "third-party.toml"), "rb") as f:
        pieces = tomllib.load(f).get("piece", [])
    credited = {(f, p["author"], p["licence"]) for p in pieces for f in p["files"]}
    licence_ids = {"CC0": "CC0-1.0", "CC-BY-3.0": "CC-BY-3.0"}
    return [m["name"] for m in models
            if (f"data/models/{m['name']}.glb", m["author"], licence_ids.get(m["licence"], m["licence"])) not in credited]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--importer", default=os.path.join(ROOT, "build", "release", "tools", "assets",
                                                           "sneak_import_model"))
    parser.add_argument("--library-dir", default="/usr/share/sweethome3d/furniture")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    models = read_manifest()
    models_dir = os.path.join(ROOT, "data", "models")
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            convert(models, args.importer, args.library_dir, tmp)
            differ = [m["name"] for m in models
                      if not filecmp.cmp(os.path.join(tmp, m["name"] + ".glb"),
                                         os.path.join(models_dir, m["name"] + ".glb"), shallow=False)]
        if differ:
            sys.exit("differ from a fresh import: " + ", ".join(differ))
        print("data/models matches a fresh import")
        return
    os.makedirs(models_dir, exist_ok=True)
    convert(models, args.importer, args.library_dir, models_dir)
    missing = uncredited(models)
    if missing:
        sys.exit("add these models to packaging/third-party.toml (author and licence as in the manifest), "
                 "then run python3 tools/make_credits.py: " + ", ".join(missing))

if __name__ == "__main__":
    main()
