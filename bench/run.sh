#!/usr/bin/env bash
# Runs every benchmark of a build and prints one line per figure with its unit.
set -uo pipefail
build=${1:-build/release}
status=0
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  if ! "$b" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
name = sys.argv[1]
for r in json.load(sys.stdin)["benchmarks"]:
    label = name + "/" + r["name"]
    print("%-40s %12.2f %s" % (label, r["real_time"], r["time_unit"]))
' "$name"; then
    echo "$name: failed" >&2
    status=1
  fi
done
[ -f bench/whole.sh ] && { bash bench/whole.sh "$build" || status=1; }
[ -f bench/scale.sh ] && { bash bench/scale.sh "$build" || status=1; }
if [ -f bench/draw_fps.sh ] && command -v xvfb-run >/dev/null; then bash bench/draw_fps.sh "$build" || status=1; fi
exit $status
