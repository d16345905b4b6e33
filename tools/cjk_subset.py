#!/usr/bin/env python3
"""Cuts the CJK font down to the Chinese and Japanese characters that every player sees.

The texts a scene shows whatever the language (a Text's own "text": the language buttons' names
"中文" and "日本語") need a few CJK glyphs; the Chinese and Japanese translations need the whole
font, which the page fetches only when one of them is chosen. This writes the small font that
the page packs in their place. Needs fontTools (Debian's python3-fonttools).

    tools/cjk_subset.py DATA_DIR FONT.ttf OUT.ttf
"""
import json
import os
import sys

from fontTools import subset


def shown_texts(node):
    """Every "text" of a Text component in a scene or template tree."""
    if isinstance(node, dict):
        if node.get("type") == "Text" and isinstance(node.get("text"), str):
            yield node["text"]
        if node.get("component") == "Text" and isinstance(node.get("settings", {}).get("text"), str):
            yield node["settings"]["text"]
        for value in node.values():
            yield from shown_texts(value)
    elif isinstance(node, list):
        for value in node:
            yield from shown_texts(value)


def is_cjk(ch):
    code = ord(ch)
    return 0x3000 <= code <= 0x9FFF or 0xF900 <= code <= 0xFAFF or 0xFF00 <= code <= 0xFFEF


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    data, font, out = sys.argv[1:]
    chars = set()
    for folder in ("scenes", "templates"):
        for name in sorted(os.listdir(os.path.join(data, folder))):
            if name.endswith(".json"):
                with open(os.path.join(data, folder, name), encoding="utf-8") as f:
                    for text in shown_texts(json.load(f)):
                        chars.update(ch for ch in text if is_cjk(ch))
    options = subset.Options()
    options.name_IDs = ["*"]
    options.notdef_outline = True
    source = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(text="".join(sorted(chars)) or "\u3000")
    cutter.subset(source)
    subset.save_font(source, out + ".tmp", options)
    os.replace(out + ".tmp", out)
    print(f"cjk_subset: {len(chars)} characters in {out}")


if __name__ == "__main__":
    main()
