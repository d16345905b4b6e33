#!/usr/bin/env python3
"""Writes the figures of one `make bench` run as the table at the top of bench/RESULTS.md.

    bash bench/run.sh build/release | python3 bench/table.py [--results bench/RESULTS.md]

Reads bench/run.sh's lines ("name value unit..."), looks up what each figure measures and its goal
in bench/goals.tsv, and replaces the part of RESULTS.md between the two "make bench" markers,
leaving every other section as it is. Lines that are not figures (a skipped script's note) are
listed under the table.
"""
import argparse
import datetime
import fnmatch
import os
import platform
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- make bench: the table below is written by bench/table.py; edit bench/goals.tsv -->"
END = "<!-- make bench: end of the table -->"
FIGURE = re.compile(r"^(\S+)\s+(-?[0-9]+(?:\.[0-9]+)?)\s+(\S.*)$")


def read_goals(path):
    goals = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            pattern, what, goal = line.rstrip("\n").split("\t")
            goals.append((pattern, what, goal))
    return goals


TIME = {"ns": 1e-9, "us": 1e-6, "µs": 1e-6, "ms": 1e-3, "s": 1.0}


def judge(value, unit, goal):
    """"< 5 us" against a figure in ns, us or ms; other units must be the goal's own."""
    m = re.match(r"^([<>])\s*([0-9.]+)\s*(\S+)$", goal)
    if not m:
        return "" if goal == "-" else goal
    limit, goal_unit = float(m.group(2)), m.group(3)
    unit = unit.split()[0]
    if unit in TIME and goal_unit in TIME:
        value = value * TIME[unit] / TIME[goal_unit]
    elif unit != goal_unit:
        return f"{goal} (not comparable: the figure is in {unit})"
    met = value < limit if m.group(1) == "<" else value > limit
    return f"{m.group(1)} {m.group(2)} {goal_unit}: {'met' if met else 'missed'}"


def table(lines, goals, when):
    rows, notes = [], []
    for line in lines:
        line = line.rstrip("\n")
        m = FIGURE.match(line)
        if not m:
            if line.strip():
                notes.append(line.strip())
            continue
        name, value, unit = m.group(1), float(m.group(2)), m.group(3).strip()
        what, goal = name, "-"
        # The most specific pattern wins: the longest one that matches.
        for pattern, w, g in sorted(goals, key=lambda x: -len(x[0])):
            if fnmatch.fnmatchcase(name, pattern):
                what, goal = w, g
                break
        # "fps (599 frames at 1280x720, ...)": the unit is the first word, the rest is a note.
        unit, _, note = unit.partition(" ")
        if note:
            what += f"; {note.strip('()')}"
        rows.append(f"| `{name}` | {what} | {m.group(2)} | {unit} | {judge(value, unit, goal)} |")
    out = [BEGIN, "",
           f"Measured {when}, `nproc` = {os.cpu_count()}, {platform.machine()}, load average "
           f"{os.getloadavg()[0]:.0f} at the end, by `make bench` (bench/run.sh: the Google Benchmark "
           "programs, bench/whole.sh, bench/scale.sh, bench/draw_fps.sh). On a machine shared with "
           "other builds the figures move between runs, the drawing ones most.", "",
           "| name | what | value | unit | goal |", "| --- | --- | ---: | --- | --- |"] + rows
    if notes:
        out += ["", "Not measured in this run:", ""] + [f"- {n}" for n in notes]
    out += ["", END]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    parser.add_argument("--goals", default=os.path.join(HERE, "goals.tsv"))
    parser.add_argument("--measured", help="when the lines were measured (default: now)")
    args = parser.parse_args()
    lines = sys.stdin.readlines()
    sys.stdout.writelines(lines)
    when = args.measured or datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    new = table(lines, read_goals(args.goals), when)
    with open(args.results, encoding="utf-8") as f:
        text = f.read()
    if BEGIN in text and END in text:
        text = text[:text.index(BEGIN)] + new + text[text.index(END) + len(END):]
    else:
        sys.exit(f"table: {args.results} has no '{BEGIN}' marker")
    with open(args.results, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"table: the figures are at the top of {os.path.relpath(args.results)}", file=sys.stderr)


if __name__ == "__main__":
    main()
