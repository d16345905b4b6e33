"""Writes scene and template files in the data layout of tools/format_json.py, so every tool
that writes data and every hand edit checked by `make test` read alike."""

import format_json


def dumps(value):
    return format_json.layout(value)


def write(path, value):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(value) + "\n")
