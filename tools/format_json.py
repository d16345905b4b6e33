#!/usr/bin/env python3
"""Writes the game's JSON data files in one layout, so hand edits and generated files read alike.

The layout: a value that fits on its line (within WIDTH columns, indent included) is written on
one line; one that does not is broken, an object's keys and a list's items one per line, indented
by two spaces. Key order, numbers as written (1.0 stays 1.0) and non-ASCII text are kept.

Usage:
  format_json.py --check DIR...   list the files not in the layout; exit 1 if there are any
  format_json.py --write DIR...   rewrite them in the layout
"""
import json
import pathlib
import sys

WIDTH = 110
INDENT = "  "


def inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def layout(value, indent=""):
    one_line = inline(value)
    if len(indent) + len(one_line) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        return one_line
    inner = indent + INDENT
    if isinstance(value, dict):
        items = [f"{inner}{inline(key)}: {layout_after_key(item, inner, key)}" for key, item in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + indent + "}"
    items = [inner + layout(item, inner) for item in value]
    return "[\n" + ",\n".join(items) + "\n" + indent + "]"


def layout_after_key(item, inner, key):
    """A value written after `"key": ` on a line that starts at `inner`."""
    prefix = len(inner) + len(inline(key)) + 2
    one_line = inline(item)
    if prefix + len(one_line) <= WIDTH or not isinstance(item, (dict, list)) or not item:
        return one_line
    return layout(item, inner)


def formatted(text):
    return layout(json.loads(text)) + "\n"


def files(folders):
    for folder in folders:
        path = pathlib.Path(folder)
        yield from sorted(path.rglob("*.json")) if path.is_dir() else [path]


def main(argv):
    if len(argv) < 3 or argv[1] not in ("--check", "--write"):
        sys.exit(__doc__)
    wrong = []
    for path in files(argv[2:]):
        text = path.read_text(encoding="utf-8")
        try:
            want = formatted(text)
        except json.JSONDecodeError as error:
            print(f"{path}: not valid JSON: {error}")
            wrong.append(path)
            continue
        if text != want:
            if argv[1] == "--write":
                path.write_text(want, encoding="utf-8")
            else:
                wrong.append(path)
    if argv[1] == "--check" and wrong:
        for path in wrong:
            print(f"{path}: not in the data layout (tools/format_json.py --write {path})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
