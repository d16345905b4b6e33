#!/usr/bin/env python3
"""Packs the game's data for the page in two files, so the splash and the menu need not wait for
the levels.

  sneak-menu.data    what the splash and the menu read: the scenes, templates, animations, icons,
                     the fonts and the menu scenes' music. The game starts once it is in.
  sneak-levels.data  the rest, which only a level reads: the models, the surface textures and the
                     levels' sounds. The page fetches it once the game has started
                     (web/sneak-glue.js) and holds a level back, with a loading card, until it
                     is in.

Each file is a little-endian uint32 header length, the header as UTF-8 JSON and then the files'
bytes one after another:
  {"files": [["/data/scenes/1.json", offset, size], ...], "menuScenes": ["Splash", ...],
   "levelsBytes": 5000000}
where offset counts from the first byte after the header. "menuScenes" and "levelsBytes" (in the
menu package only) name the scenes that need nothing from the levels' package and give that
package's size, for a progress bar while it comes compressed.

--models DIR takes the models from DIR in place of data/models (the copies web/make-page.sh has
compressed for the page).
"""
import argparse
import json
import os
import re
import struct
import sys

# The scenes a player sees before a level: what they read goes in the menu's package.
MENU_SCENES = ("Splash", "LevelSelect")
# Folders of data/ that only levels read; of audio/ the menu scenes' clips stay in the menu's.
LEVEL_FOLDERS = ("models", "textures", "audio")


def menu_clips(data):
    """The audio clips the menu scenes name."""
    clips = set()
    for scene in MENU_SCENES:
        with open(os.path.join(data, "scenes", scene + ".json"), encoding="utf-8") as f:
            clips.update(re.findall(r'"clip"\s*:\s*"([^"]+)"', f.read()))
    return clips


def data_files(data):
    """(relative path, absolute path) of every file under data/, sorted."""
    out = []
    for root, dirs, files in os.walk(data):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(root, name)
            out.append((os.path.relpath(full, data).replace(os.sep, "/"), full))
    return out


def is_level_file(rel, clips):
    folder, _, rest = rel.partition("/")
    if folder not in LEVEL_FOLDERS or not rest:
        return False
    if folder == "audio":
        stem, ext = os.path.splitext(rest)
        return ext == ".ogg" and stem not in clips
    return True


def write_package(path, entries, extra_header):
    """entries: (target path in the page's file system, source file)."""
    index, blobs, offset = [], [], 0
    for target, source in entries:
        with open(source, "rb") as f:
            blob = f.read()
        index.append([target, offset, len(blob)])
        blobs.append(blob)
        offset += len(blob)
    header = json.dumps({"files": index, **extra_header}, separators=(",", ":")).encode("utf-8")
    with open(path + ".tmp", "wb") as f:
        f.write(struct.pack("<I", len(header)))
        f.write(header)
        for blob in blobs:
            f.write(blob)
    os.replace(path + ".tmp", path)
    return offset


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True, help="the game's data folder")
    parser.add_argument("--out", required=True, help="folder for sneak-menu.data and sneak-levels.data")
    parser.add_argument("--models", help="the models to pack in place of data/models")
    parser.add_argument("--file", action="append", default=[], metavar="SOURCE@TARGET",
                        help="a file outside data/ for the menu's package (the fonts), at TARGET in the page")
    args = parser.parse_args()

    clips = menu_clips(args.data)
    menu, levels = [], []
    for rel, full in data_files(args.data):
        if rel.startswith("models/") and args.models:
            full = os.path.join(args.models, rel[len("models/"):])
            if not os.path.isfile(full):
                sys.exit(f"pack_data: {full} is missing")
        (levels if is_level_file(rel, clips) else menu).append(("/data/" + rel, full))
    for pairing in args.file:
        source, _, target = pairing.partition("@")
        if not target.startswith("/"):
            sys.exit(f"pack_data: --file {pairing}: the target must be an absolute path")
        menu.append((target, source))

    levels_path = os.path.join(args.out, "sneak-levels.data")
    write_package(levels_path, levels, {})
    levels_bytes = os.path.getsize(levels_path)
    menu_bytes = write_package(os.path.join(args.out, "sneak-menu.data"), menu,
                               {"menuScenes": list(MENU_SCENES), "levelsBytes": levels_bytes})
    print(f"pack_data: menu {len(menu)} files, {menu_bytes} bytes; levels {len(levels)} files, {levels_bytes} bytes")


if __name__ == "__main__":
    main()
