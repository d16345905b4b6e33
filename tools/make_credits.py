#!/usr/bin/env python3
"""Writes the game's credits from packaging/third-party.toml, the one list of third-party pieces.

  python3 tools/make_credits.py                 rewrites CREDITS.md and data/CREDITS.txt
  python3 tools/make_credits.py --check         fails when they differ from the list, or when a
                                                model, texture, sound or font file in data/ is
                                                neither in the list nor among our own files
  python3 tools/make_credits.py --debian FILE   writes the Debian package's machine-readable
                                                copyright file
  python3 tools/make_credits.py --web DIR       writes the page's credits.txt and licences/
"""
import argparse
import fnmatch
import os
import re
import sys
import textwrap
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "packaging", "third-party.toml")
# Files in data/ that hold artwork of some kind: each must be credited, or be one of ours.
ASSET_SUFFIXES = (".glb", ".gltf", ".bin", ".png", ".jpg", ".jpeg", ".ktx", ".ktx2", ".wav", ".ogg",
                  ".flac", ".mp3", ".ttf", ".otf", ".iqm", ".obj")
KINDS = ("model", "figure", "texture", "sound", "font", "library")
KIND_HEADINGS = {
    "model": "Furniture and garden models",
    "figure": "The neighbour's figure",
    "texture": "Textures",
    "sound": "Sounds",
    "font": "Fonts",
    "library": "Libraries compiled into the game",
}
OWN_NOTICE = ("Sneak's own code and the data we made (scenes, levels, sound recipes, icons, the surface textures "
              "of tools/make_textures.py, the hedge of tools/assets/make_hedge.py) are "
              "under the MIT licence: Copyright (c) 2026-2027 The Sneak developers (LICENSE).")
REQUIRED = ("files", "title", "author", "holder", "licence", "source", "changed")


class ListError(Exception):
    pass


def load(path=LIST):
    with open(path, "rb") as f:
        data = tomllib.load(f)
    licences = data.get("licence", {})
    pieces = data.get("piece", [])
    for i, p in enumerate(pieces):
        where = f"{os.path.relpath(path, ROOT)}: piece {i + 1} ({p.get('title', 'no title')})"
        missing = [k for k in REQUIRED if k not in p]
        if missing:
            raise ListError(f"{where}: missing {', '.join(missing)}")
        p.setdefault("kind", "model")
        if p["kind"] not in KINDS:
            raise ListError(f"{where}: kind must be one of {', '.join(KINDS)}")
        if p["licence"] not in licences:
            raise ListError(f"{where}: licence {p['licence']} has no [licence.\"{p['licence']}\"] table")
        if not p["files"] and "where" not in p:
            raise ListError(f"{where}: a piece without files needs 'where'")
    for lid, lic in licences.items():
        for key in ("name", "url", "text"):
            if key not in lic:
                raise ListError(f"licence {lid}: missing {key}")
        if not os.path.isfile(os.path.join(ROOT, lic["text"])):
            raise ListError(f"licence {lid}: no text at {lic['text']}")
    return licences, pieces, data.get("ours", {}).get("files", [])


def years(text):
    """2010-2012 as a reader writes it: 2010–2012."""
    return re.sub(r"(\d{4})-(\d{4})", "\\1\u2013\\2", text)


def used_licences(licences, pieces):
    order = []
    for p in pieces:
        if p["licence"] not in order:
            order.append(p["licence"])
    return [(lid, licences[lid]) for lid in order]


def sentence(text):
    return text if text.endswith(".") else text + "."


def piece_line(p, lic):
    line = f"{p['title']} by {p['author']}. \u00a9 {sentence(years(p['holder']))} {lic['name']}, {lic['url']}."
    if p["changed"]:
        line += f" Changed: {p['changed']}."
    line += f" From Debian's {p['source']}."
    return line


def licence_text(lic):
    with open(os.path.join(ROOT, lic["text"]), encoding="utf-8") as f:
        return f.read()


def package_of(piece):
    """The Debian package a piece comes from: the source's first word."""
    return piece["source"].split(":")[0].split(" ")[0]


def credits_txt(licences, pieces):
    """The Credits page's text, short enough to page through: the pieces of one kind that share
    licence, holder, package and change are one group, its notice first ("Made by ... (© ...),
    licence, address; changed: ...; from Debian's ...:"), then one short line per piece. It opens
    with the first kind's heading, a blank line and the first group's notice."""
    out = []
    for kind in KINDS:
        group_of_kind = [p for p in pieces if p["kind"] == kind]
        if not group_of_kind:
            continue
        out += [KIND_HEADINGS[kind], ""]
        groups = {}
        for p in group_of_kind:
            own_holder = "" if p["holder"] == p["author"] else p["holder"]
            groups.setdefault((p["licence"], own_holder, package_of(p), p["changed"]), []).append(p)
        for (lid, holder, package, changed), members in groups.items():
            lic = licences[lid]
            authors = {p["author"] for p in members}
            one_author = len(authors) == 1
            notice = f"Made by {members[0]['author'] if one_author else 'their authors'}"
            notice += f" (\u00a9 {years(holder)})" if holder else (" (\u00a9 each piece's author)" if not one_author else "")
            notice += f", {lic['name']}, {lic['url']}"
            if changed:
                notice += f"; changed: {changed}"
            notice += f"; from Debian's {package}:"
            out.append(notice)
            for p in members:
                out.append(f"\u2022 {p['title']}" + ("" if one_author else f" by {p['author']}"))
            out.append("")
    out += [OWN_NOTICE, "", "Licences", ""]
    for lid, lic in used_licences(licences, pieces):
        out.append(f"{lic['name']}: {lic['url']}")
    out.append("")
    # Licences that ask for their text to go with every copy, binaries included (BSD, Bitstream
    # Vera, MIT), word for word with the holders' notices; the long ones (CC BY, Apache, CC0) are
    # named with their address above, and the page and the package carry their full texts.
    for lid, lic in used_licences(licences, pieces):
        if not lic.get("repeat"):
            continue
        out.append(f"{lic['name']}, for " + ", ".join(p["title"] for p in pieces if p["licence"] == lid) + ":")
        out += [p.get("notice") or f"Copyright (c) {p['holder']}" for p in pieces if p["licence"] == lid]
        out.append("")
        out.append(licence_text(lic).rstrip("\n"))
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def md_cell(text):
    return text.replace("|", "\\|")


def credits_md(licences, pieces):
    out = ["# Credits", "",
           "Generated by `tools/make_credits.py` from `packaging/third-party.toml` (edit that file, "
           "then run the tool).", "", OWN_NOTICE, ""]
    for kind in KINDS:
        group = [p for p in pieces if p["kind"] == kind]
        if not group:
            continue
        out += [f"## {KIND_HEADINGS[kind]}", "",
                "| File | Title | Author | Copyright | Licence | Source | Changed |",
                "|---|---|---|---|---|---|---|"]
        for p in group:
            files = ", ".join(f"`{f}`" for f in p["files"]) or md_cell(p["where"])
            lic = licences[p["licence"]]
            out.append("| " + " | ".join([files, md_cell(p["title"]), md_cell(p["author"]),
                                          md_cell("\u00a9 " + years(p["holder"])),
                                          f"[{md_cell(lic['name'])}]({lic['url']})", md_cell(p["source"]),
                                          md_cell(p["changed"] or "not changed")]) + " |")
        out.append("")
    out += ["## Licences", ""]
    for lid, lic in used_licences(licences, pieces):
        out.append(f"- {lic['name']}: <{lic['url']}> (full text: `{lic['text']}`)")
    return "\n".join(out) + "\n"


def deb_text(text):
    """A licence text as a Debian copyright field's continuation lines."""
    lines = []
    for line in text.rstrip("\n").split("\n"):
        lines.append(" " + line.rstrip() if line.strip() else " .")
    return "\n".join(lines)


def debian_copyright(licences, pieces):
    shipped = [p for p in pieces if p["files"]]
    compiled = [p for p in pieces if p["kind"] == "library"]
    out = ["Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
           "Upstream-Name: Sneak",
           "Upstream-Contact: The Sneak developers",
           "Comment: Paths are those of the source tree; data/ is installed as",
           " /usr/share/games/sneak/data/. The game also contains these libraries, compiled in:"]
    notes = [f"{p['title']}, \u00a9 {p['holder']}, {p['licence']} licence ({p['source']})." for p in compiled]
    notes.append("The fonts come from their own packages (fonts-dejavu-core, fonts-droid-fallback).")
    for note in notes:
        out += [" " + line for line in textwrap.wrap(note, 77)]
    out += ["", "Files: *", "Copyright: 2026-2027 The Sneak developers", "License: Expat", ""]
    for p in shipped:
        out.append("Files: " + " ".join(p["files"]))
        out.append(f"Copyright: {p['holder']}")
        out.append(f"License: {p['licence']}")
        comment = f"{p['title']} by {p['author']}, from Debian's {p['source']}."
        if p["changed"]:
            comment += f" Changed: {p['changed']}."
        if p.get("notice"):
            comment += f" {p['notice']}"
        out.append("Comment:\n" + deb_text(textwrap.fill(comment, 78)))
        out.append("")
    needed = ["Expat"] + [p["licence"] for p in shipped] + [p["licence"] for p in compiled]
    for lid in dict.fromkeys(needed):
        lic = licences[lid]
        out.append(f"License: {lid}")
        if "common" in lic:
            out.append(f" {lic['name']}: {lic['url']}\n .\n On Debian systems, the complete text of this licence can be "
                       f"found in\n {lic['common']}.")
        else:
            out.append(deb_text(licence_text(lic)))
        out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


def uncredited(pieces, ours):
    patterns = [f for p in pieces for f in p["files"]] + list(ours)
    found = []
    for dirpath, _, names in os.walk(os.path.join(ROOT, "data")):
        for name in names:
            rel = os.path.relpath(os.path.join(dirpath, name), ROOT)
            if rel.lower().endswith(ASSET_SUFFIXES) and not any(fnmatch.fnmatch(rel, pat) for pat in patterns):
                found.append(rel)
    return sorted(found)


def write_web(licences, pieces, out_dir):
    os.makedirs(os.path.join(out_dir, "licences"), exist_ok=True)
    with open(os.path.join(out_dir, "credits.txt"), "w", encoding="utf-8") as f:
        f.write(credits_txt(licences, pieces))
    for lid, lic in used_licences(licences, pieces):
        with open(os.path.join(out_dir, "licences", f"{lid}.txt"), "w", encoding="utf-8") as f:
            f.write(f"{lic['name']}\n{lic['url']}\n\n{licence_text(lic)}")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--debian", metavar="FILE")
    parser.add_argument("--web", metavar="DIR")
    parser.add_argument("--list", default=LIST, help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    try:
        licences, pieces, ours = load(args.list)
    except (ListError, tomllib.TOMLDecodeError) as e:
        sys.exit(f"make_credits: {e}")
    outputs = {os.path.join(ROOT, "CREDITS.md"): credits_md(licences, pieces),
               os.path.join(ROOT, "data", "CREDITS.txt"): credits_txt(licences, pieces)}
    if args.debian:
        with open(args.debian, "w", encoding="utf-8") as f:
            f.write(debian_copyright(licences, pieces))
        return 0
    if args.web:
        write_web(licences, pieces, args.web)
        return 0
    if args.check:
        problems = []
        for path, text in outputs.items():
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                problems.append(f"{os.path.relpath(path, ROOT)} is not what packaging/third-party.toml gives: "
                                "run python3 tools/make_credits.py")
        for rel in uncredited(pieces, ours):
            problems.append(f"{rel} is not credited: add it to packaging/third-party.toml (or to [ours])")
        for p in problems:
            print(f"make_credits: {p}", file=sys.stderr)
        return 1 if problems else 0
    for path, text in outputs.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
