#!/usr/bin/env bash
# CPU time of every level in two builds: user + system seconds of all threads (the game, Mesa's
# rasterizer threads and Xvfb) for FRAMES frames from the player's start, 1280 × 720 under Xvfb on
# Mesa's software renderer with two threads. A busy machine delays a run far more than it changes
# the work the run does, so on a shared machine this shows the cost of a frame more steadily than
# the frame rate. Each level runs twice per build, the builds at the same time on cores 0–1 and
# 2–3, swapped on the second run; the cost of loading alone (one frame) is printed in brackets.
#   bench/cpu_side_by_side.sh OLD_BUILD NEW_BUILD [FRAMES] [LEVELS...]
set -euo pipefail
old=$1
new=$2
frames=${3:-300}
shift $(($# < 3 ? $# : 3))
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(1 2 3 4 5 6 7 8 9 10)
work=$(mktemp -d "${TMPDIR:-/tmp}/sneak_cpu.XXXXXX")
trap 'rm -rf "$work"' EXIT

cpu() { # cores build scene frames → CPU seconds of the run and everything it started
  python3 - "$@" "$work" <<'PY'
import os, resource, subprocess, sys
cores, build, scene, frames, work = sys.argv[1:6]
env = dict(os.environ, LP_NUM_THREADS="2", LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null", ALSOFT_LOGLEVEL="0")
prefs = os.path.join(work, "prefs-%s-%s" % (cores, scene), "prefs.json")
subprocess.run(["taskset", "-c", cores, "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", build + "/sneak",
                "--scene", scene, "--frames", frames, "--print-fps", "--prefs", prefs],
               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.2f" % (usage.ru_utime + usage.ru_stime))
PY
}

printf "%-6s %-28s %s\n" level "old: runs (load only)" "new: runs (load only)"
for level in "${levels[@]}"; do
  for i in 1 2; do
    if ((i == 1)); then a=0,1 b=2,3; else a=2,3 b=0,1; fi
    cpu "$a" "$old" "$level" "$frames" >"$work/old.$i" &
    cpu "$b" "$new" "$level" "$frames" >"$work/new.$i" &
    wait
  done
  cpu 0,1 "$old" "$level" 1 >"$work/old.0" &
  cpu 2,3 "$new" "$level" 1 >"$work/new.0" &
  wait
  printf "%-6s %-28s %s\n" "$level" "$(cat "$work/old.1") $(cat "$work/old.2") ($(cat "$work/old.0"))" \
    "$(cat "$work/new.1") $(cat "$work/new.2") ($(cat "$work/new.0"))"
done
