#!/usr/bin/env bash
# Records what every level does under each test player: one file per level, mode and seed with the
# game's log (from info up) and its exit status. Run it before and after a change that must not
# alter play, then `diff -r BEFORE AFTER`: the two folders must be byte-identical.
#   tests/whole/record_outputs.sh [BUILD_DIR] OUT_DIR
set -euo pipefail
if [ $# -eq 1 ]; then build=build/release; out=$1; else build=$1; out=$2; fi
sneak="$build/sneak"
[ -x "$sneak" ] || { echo "record_outputs: $sneak is not built" >&2; exit 2; }
mkdir -p "$out"
prefs=$(mktemp -d)
trap 'rm -rf "$prefs"' EXIT
scenes=$(python3 -c 'import json; print(" ".join(s for s in json.load(open("data/scenes/list.json"))["scenes"] if s.isdigit()))')
for level in $scenes; do
  # The win and idle players draw no noise; the fair one plays three seeds.
  for run in "win" "idle" "fair --seed 1" "fair --seed 2" "fair --seed 3"; do
    file="$out/level$level-${run// --seed /-seed}.txt"
    rm -f "$prefs/prefs.json"
    status=0
    # shellcheck disable=SC2086 # the run's words are the mode and its seed
    "$sneak" --headless --scene "$level" --autopilot $run --seconds 600 \
      --prefs "$prefs/prefs.json" --log info >"$file" 2>&1 || status=$?
    echo "exit status $status" >>"$file"
  done
done
echo "record_outputs: $(ls "$out" | wc -l) runs in $out"
