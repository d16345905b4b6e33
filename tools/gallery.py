#!/usr/bin/env python3
"""Renders the game's pictures for judging by eye: every level from its start, every named
viewpoint of data/gallery.json and every model of the showcase and the templates named in stageTemplates (the things a player
hunts, the car fire) on the showcase's stage, into one folder with a contact
sheet (index.html).

Run it under an X server (make gallery starts one with xvfb-run):
  gallery.py --sneak build/release/sneak --data data --out build/gallery [--jobs 3] [--only 4]

Each picture is one `sneak --screenshot` run. The showcase's behaviour shows the first model of
its first style when its scene starts; to show the others, each gets a copy of the data folder
(links to its folders, copies of its scenes) whose showcase lists that model first, with the
pivot placed as the showcase places that model.
"""
import argparse
import html
import json
import os
import pathlib
import shutil
import subprocess
import sys

# Where the showcase puts a model by its index, from the pivot: (offset, rotation or None for
# the pivot's own). The same table as the showcase's ShowModel.
SHOWCASE_PLACES = {4: ((1, 1, 0), (0, -90, 0)), 5: ((1, 1, 0), (0, -90, 0)),
                   6: ((0, 1, 0), None), 7: ((0, 1, 0), None),
                   10: ((0, 1, 0), (0, 0, 0)), 11: ((0, 1, 0), (0, 0, 0))}
STYLE_LISTS = ["Style1Models", "Style2Models", "Style3Models", "Style4Models"]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def level_names(data):
    return [n for n in load(data / "scenes" / "list.json")["scenes"] if n.isdigit()]


def showcase_jobs(data, work, extra):
    """One shot per showcase model, then one per template of `extra` on the showcase's stage at
    the place of model 0: (style, index, template, data folder made for it); style is None for
    the extra ones."""
    scene = load(data / "scenes" / "Showcase.json")
    control = pivot = None
    for obj in scene["objects"]:
        if obj.get("id") == "pivot":
            pivot = obj
        for comp in obj.get("components", []):
            if comp.get("type") == "demo_scene_control":
                control = comp
    if control is None or pivot is None:
        return []
    base_pos = pivot.get("transform", {}).get("position", [0, 0, 0])
    base_rot = pivot.get("transform", {}).get("rotation", [0, 0, 0])
    jobs = []
    lists = [list(control.get(key, [])) for key in STYLE_LISTS]
    shots = [(style, index, template) for style, models in enumerate(lists) for index, template in enumerate(models)]
    shots += [(None, 0, template) for template in extra]
    for style, index, template in shots:
        folder = work / (f"showcase-{style}-{index}" if style is not None else f"stage-{template}")
        make_data_copy(data, folder)
        offset, rotation = SHOWCASE_PLACES.get(index, ((0, 0, 0), None))
        pivot["transform"] = {"position": [b + o for b, o in zip(base_pos, offset)],
                              "rotation": list(rotation or base_rot)}
        for k in STYLE_LISTS:
            control[k] = [template]
        with open(folder / "scenes" / "Showcase.json", "w", encoding="utf-8") as f:
            json.dump(scene, f)
        jobs.append((style, index, template, folder))
    return jobs


def make_data_copy(data, folder):
    """A data folder of links to `data`'s folders, with a scenes folder of its own to write into
    (copies: the game refuses a data file that is a link leading out of its folder)."""
    if folder.exists():
        shutil.rmtree(folder)
    (folder / "scenes").mkdir(parents=True)
    for entry in data.iterdir():
        if entry.name != "scenes":
            os.symlink(entry.resolve(), folder / entry.name)
    for entry in (data / "scenes").iterdir():
        if entry.name != "Showcase.json":
            shutil.copyfile(entry, folder / "scenes" / entry.name)


def run_shots(shots, sneak, jobs, work):
    """Runs (picture, args, data folder) shots, `jobs` at a time; returns the failed ones."""
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null", ALSOFT_LOGLEVEL="0")
    pending = list(shots)
    running = []
    failed = []
    while pending or running:
        while pending and len(running) < jobs:
            picture, args, folder = pending.pop(0)
            prefs = work / (picture.stem + ".prefs.json")
            cmd = [str(sneak), "--data", str(folder), "--prefs", str(prefs), "--screenshot", str(picture)] + args
            running.append((subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE),
                            picture))
        proc, picture = running.pop(0)
        _, err = proc.communicate(timeout=300)
        if proc.returncode != 0 or not picture.exists():
            failed.append((picture, err.decode(errors="replace").strip()))
        else:
            print(f"gallery: {picture.name}", flush=True)
    return failed


def figure(href, caption):
    return (f'<figure><a href="{html.escape(href)}"><img src="{html.escape(href)}" loading="lazy"></a>'
            f"<figcaption>{html.escape(caption)}</figcaption></figure>")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sneak", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--only", help="only this scene (a level's name, or Showcase)")
    a = ap.parse_args()
    data = pathlib.Path(a.data).resolve()
    out = pathlib.Path(a.out)
    work = out / ".data"
    out.mkdir(parents=True, exist_ok=True)
    work.mkdir(exist_ok=True)
    gallery = load(data / "gallery.json")
    frames = str(gallery.get("frames", 30))

    shots = []
    rows = []
    for level in level_names(data):
        if a.only and a.only != level:
            continue
        cells = [(f"level{level}-start.png", f"Level {level}: start")]
        shots.append((out / cells[0][0], ["--scene", level, "--frames", str(gallery.get("startFrames", 540))], data))
        for n, view in enumerate(v for v in gallery["views"] if v["scene"] == level):
            picture = f"level{level}-{n + 1}.png"
            pose = ",".join(f"{x:g}" for x in view["camera"])
            cells.append((picture, f"Level {level}: {view['name']} ({pose})"))
            shots.append((out / picture, ["--scene", level, "--frames", frames, "--camera", pose], data))
        rows.append((f"Level {level}", cells))

    if not a.only or a.only == "Showcase":
        models = {}
        for style, index, template, folder in showcase_jobs(data, work, gallery.get("stageTemplates", [])):
            if style is None:
                picture = f"stage-{template}.png"
                models.setdefault(len(STYLE_LISTS), []).append((picture, template))
            else:
                picture = f"showcase-{style + 1}-{index:02d}.png"
                models.setdefault(style, []).append((picture, f"Style {style + 1}, model {index}: {template}"))
            shots.append((out / picture, ["--scene", "Showcase", "--frames", str(gallery.get("showcaseFrames", 60))],
                          folder))
        for style in sorted(models):
            title = f"Showcase style {style + 1}" if style < len(STYLE_LISTS) else "On the showcase's stage"
            rows.append((title, models[style]))

    for picture, _, _ in shots:
        picture.unlink(missing_ok=True)
    failed = run_shots(shots, pathlib.Path(a.sneak).resolve(), max(1, a.jobs), work)
    missing = {p.name for p, _ in failed}

    body = []
    for title, cells in rows:
        body.append(f"<h2>{html.escape(title)}</h2><div class=row>")
        body.extend(figure(p, c) if p not in missing else f"<figure><b>failed</b> {html.escape(c)}</figure>"
                    for p, c in cells)
        body.append("</div>")
    page = ("<!doctype html><meta charset=utf-8><title>Sneak gallery</title><style>"
            "body{font:14px sans-serif;background:#222;color:#ddd;margin:1em}"
            ".row{display:flex;flex-wrap:wrap;gap:8px}figure{margin:0;width:320px}"
            "img{width:320px;display:block}figcaption{font-size:12px;padding:2px 0 8px}</style>"
            "<h1>Sneak gallery</h1>" + "".join(body))
    (out / "index.html").write_text(page, encoding="utf-8")
    for picture, err in failed:
        print(f"gallery: {picture.name} failed: {err}", file=sys.stderr)
    print(f"gallery: {len(shots) - len(failed)} pictures in {out / 'index.html'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
