#!/usr/bin/env bash
# How the frame grows with the number of neighbours: level 10 with 1, 4 and 16 of them, run
# headless without the autopilot for 36,000 frames. The variants live in a copy of the data under
# build/ (never in the shipped levels): the extra neighbours walk the same waypoints, each from
# another starting waypoint. One line per figure with its unit.
set -uo pipefail
build=${1:-build/release}
sneak="$build/sneak"
[ -x "$sneak" ] || { echo "scale: $sneak is not built"; exit 1; }
level=${BENCH_LEVEL:-10}
frames=${SCALE_FRAMES:-36000}
copy="$build/bench-data"
status=0
for count in 1 4 16; do
  dir="$copy/neighbours-$count"
  rm -rf "$dir" && mkdir -p "$dir" && cp -r data/. "$dir/"
  python3 - "$dir/scenes/$level.json" "$count" <<'PY' || { echo "scale: could not write the $count-neighbour level"; exit 1; }
import json, sys
path, count = sys.argv[1], int(sys.argv[2])
scene = json.load(open(path))
objects = scene["objects"]
index = next(i for i, o in enumerate(objects) if o.get("template") == "Neighbour")
first = objects[index]
ai = next(o for o in first["overrides"] if o.get("component") == "NeighborAI")
route = ai["settings"]["Waypoints"]
where = {"#" + o["id"]: o["transform"].get("position") for o in objects if "id" in o and "transform" in o}
extra = []
for n in range(1, count):
    start = n * len(route) // count
    copy = json.loads(json.dumps(first))
    copy["id"] = "%s%d" % (first["id"], n + 1)
    copy["name"] = "%s%d" % (first["name"], n + 1)
    copy["transform"]["position"] = where[route[start]]
    for o in copy["overrides"]:
        if o.get("component") == "NeighborAI":
            o["settings"]["Waypoints"] = route[start:] + route[:start]
    extra.append(copy)
objects[index + 1:index + 1] = extra
json.dump(scene, open(path, "w"), ensure_ascii=False, indent=1)
PY
  out=$("$sneak" --data "$dir" --headless --scene "$level" --frames "$frames" --play-on --print-fps 2>/dev/null | grep 'frame_us_mean')
  if [ -z "$out" ]; then echo "scale: the $count-neighbour run failed"; status=1; continue; fi
  field() { sed -E "s/.*$1=([0-9.]+).*/\\1/" <<<"$out"; }
  printf '%-40s %12s %s\n' "scale/level$level-neighbours-$count-mean" "$(field frame_us_mean)" "us"
  printf '%-40s %12s %s\n' "scale/level$level-neighbours-$count-p99" "$(field frame_us_p99)" "us"
  printf '%-40s %12s %s\n' "scale/level$level-neighbours-$count-first-tenth" "$(field frame_us_first_tenth)" "us"
  printf '%-40s %12s %s\n' "scale/level$level-neighbours-$count-last-tenth" "$(field frame_us_last_tenth)" "us"
done
exit $status
