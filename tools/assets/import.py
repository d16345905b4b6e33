#!/usr/bin/env python3
"""Makes data/models/*.glb from the furniture libraries of Debian's sweethome3d-furniture, as
tools/assets/models.manifest lists them, and checks that each is in packaging/third-party.toml
(the credits are generated from there by tools/make_credits.py).

    tools/assets/import.py [--importer build/release/tools/assets/sneak_import_model]
                           [--library-dir /usr/share/sweethome3d/furniture] [--check]

Each model's folder is unpacked from its library into a temporary folder and converted by
sneak_import_model (simplified into levels of detail within the manifest's error, each checked
against the source, sized to the catalog's size, textures shrunk to 256 px). The same package and
manifest give the same files byte for byte. --check converts into a temporary folder and fails
when a committed file differs; --verify reads each committed file as the game does and fails when
a level of detail lies farther from its source than its bound. --only NAME... limits the run to
those models (without rewriting the credits)."""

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
            if len(fields) not in (7, 8):
                sys.exit(f"{MANIFEST}:{number}: needs 7 fields (and maybe options), has {len(fields)}")
            name, library, path, licence, author, error, turn = fields[:7]
            options = fields[7].split() if len(fields) == 8 else []
            for option in options:
                if not re.fullmatch(r"tone=#[0-9a-fA-F]{6}|drop-twins", option):
                    sys.exit(f"{MANIFEST}:{number}: unknown option {option!r}")
            if not name.replace("_", "").isalnum():
                sys.exit(f"{MANIFEST}:{number}: '{name}' is not a model name")
            if LIBRARY_LICENCE.get(library) != licence:
                sys.exit(f"{MANIFEST}:{number}: {library} is under {LIBRARY_LICENCE.get(library)}, not {licence}")
            models.append(dict(name=name, library=library, path=path, licence=licence, author=author,
                               error=float(error), turn=float(turn), options=options))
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


def open_library(library_dir, library):
    path = os.path.join(library_dir, library + ".sh3f")
    if not os.path.isfile(path):
        sys.exit(f"{path} is missing: the models are made from Debian's furniture libraries; install them with "
                 "'apt-get install sweethome3d-furniture' (scripts/install-deps.sh does)")
    return zipfile.ZipFile(path)


def convert(models, importer, library_dir, out_dir, verify=False):
    """Converts each model into out_dir, or with verify measures out_dir's files; the names that fail."""
    archives = {}
    failed = []
    for m in models:
        if m["library"] not in archives:
            archives[m["library"]] = open_library(library_dir, m["library"])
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
            glb = os.path.join(out_dir, m["name"] + ".glb")
            command = [importer, "--obj", obj, "--verify" if verify else "--out", glb,
                       "--size", *[f"{s:.4f}" for s in size], "--error", str(m["error"]), "--turn", str(m["turn"])]
            for option in m["options"]:
                command += ["--tone", option[len("tone=#"):]] if option.startswith("tone=") else ["--" + option]
            if not verify:
                command += ["--texture", "256"]
            result = subprocess.run(command, stdout=subprocess.PIPE, text=True)
            # The importer's tries go to the log only when asked for; its summary line always.
            lines = result.stdout.splitlines()
            print("\n".join(lines if os.environ.get("SNEAK_IMPORT_VERBOSE") else lines[-1:]), flush=True)
            if result.returncode != 0:
                failed.append(m["name"])
    return failed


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
    parser.add_argument("--verify", action="store_true")
    parser.add_argument("--only", nargs="+", metavar="NAME")
    args = parser.parse_args()
    models = read_manifest()
    if args.only:
        unknown = set(args.only) - {m["name"] for m in models}
        if unknown:
            sys.exit("not in the manifest: " + ", ".join(sorted(unknown)))
        models = [m for m in models if m["name"] in args.only]
    models_dir = os.path.join(ROOT, "data", "models")
    if args.verify:
        failed = convert(models, args.importer, args.library_dir, models_dir, verify=True)
        if failed:
            sys.exit("lie farther from their sources than their bounds: " + ", ".join(failed))
        print("every model of data/models lies within its bound of its source")
        return
    if args.check:
        with tempfile.TemporaryDirectory() as tmp:
            failed = convert(models, args.importer, args.library_dir, tmp)
            differ = [m["name"] for m in models if m["name"] not in failed and
                      not filecmp.cmp(os.path.join(tmp, m["name"] + ".glb"),
                                      os.path.join(models_dir, m["name"] + ".glb"), shallow=False)]
        if failed or differ:
            sys.exit("differ from a fresh import: " + ", ".join(failed + differ))
        print("data/models matches a fresh import")
        return
    os.makedirs(models_dir, exist_ok=True)
    failed = convert(models, args.importer, args.library_dir, models_dir)
    if failed:
        sys.exit("not written (out of their bounds): " + ", ".join(failed))
    missing = uncredited(models)
    if missing:
        sys.exit("add these models to packaging/third-party.toml (author and licence as in the manifest), "
                 "then run python3 tools/make_credits.py: " + ", ".join(missing))


if __name__ == "__main__":
    main()
