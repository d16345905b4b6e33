"""Readable JSON for scene and template files: objects indented, short lists of plain values
(positions, colours, rows) kept on one line."""

import json


def _flat(v):
    return not isinstance(v, (dict, list))


def dumps(value, indent=0, step=2):
    pad = " " * (indent + step)
    if isinstance(value, dict):
        if not value:
            return "{}"
        if all(_flat(v) for v in value.values()) and len(json.dumps(value)) <= 100:
            return json.dumps(value, ensure_ascii=False)
        items = [f'{pad}{json.dumps(k)}: {dumps(v, indent + step, step)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(_flat(v) for v in value) and len(json.dumps(value)) <= 100:
            return json.dumps(value, ensure_ascii=False)
        items = [pad + dumps(v, indent + step, step) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return json.dumps(value, ensure_ascii=False)


def write(path, value):
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(value) + "\n")
