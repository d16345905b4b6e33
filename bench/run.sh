#!/usr/bin/env bash
# Runs every benchmark of a build and prints one line per figure with its unit.
set -euo pipefail
build=${1:-build/release}
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  name=$(basename "$b")
  "$b" --benchmark_format=csv 2>/dev/null | awk -F, -v bench="$name" '
    NR > 1 && $1 !~ /^"?name/ { gsub(/"/, "", $1); printf "%-40s %12.1f %s\n", bench "/" $1, $4, $5 }'
done
[ -f bench/whole.sh ] && bash bench/whole.sh "$build"
[ -f bench/draw_fps.sh ] && command -v xvfb-run >/dev/null && bash bench/draw_fps.sh "$build"
exit 0
