#!/usr/bin/env bash
# Frame rate of every level in two builds at the same time, so the machine's load weighs on both
# alike: one build on cores 0–1, the other on cores 2–3, the pairs swapped on every other repeat
# (two cores of a shared machine are seldom equally loaded), 1280 × 720 under Xvfb on Mesa's
# software renderer with two threads each. Each level runs REPEATS times; the median is printed.
# With RETURNING=1 each run starts as a returning player's: the preferences already say the
# desktop keys card was shown (it covers the view for its first 12 s, inside the 300 frames).
#   bench/fps_side_by_side.sh OLD_BUILD NEW_BUILD [FRAMES] [REPEATS] [LEVELS...]
set -euo pipefail
old=$1
new=$2
frames=${3:-300}
repeats=${4:-3}
shift $(($# < 4 ? $# : 4))
levels=("$@")
[ ${#levels[@]} -gt 0 ] || levels=(1 2 3 4 5 6 7 8 9 10)
export LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0

run() { # cores build scene → the fps figure
  local prefs line
  prefs=$(mktemp -u)
  if [ "${RETURNING:-0}" = 1 ]; then
    printf '{"sneak-preferences": 1, "values": {"DesktopHintShown": {"int": 1}}}\n' >"$prefs"
  fi
  line=$(taskset -c "$1" xvfb-run -a -s "-screen 0 1280x720x24" "$2/sneak" --scene "$3" --frames "$frames" \
    --print-fps --prefs "$prefs" 2>/dev/null | grep '^fps:' || true)
  rm -f "$prefs" "$prefs".*
  echo "$line" | sed -E 's/^fps: *([0-9.]+).*/\1/'
}
median() { printf "%s\n" "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

printf "%-6s %10s %10s   %s | %s\n" level old new "old runs" "new runs"
for level in "${levels[@]}"; do
  a=() b=()
  for ((i = 0; i < repeats; i++)); do
    fa=$(mktemp) fb=$(mktemp)
    if ((i % 2 == 0)); then oldCores=0,1 newCores=2,3; else oldCores=2,3 newCores=0,1; fi
    run "$oldCores" "$old" "$level" >"$fa" &
    run "$newCores" "$new" "$level" >"$fb" &
    wait
    a+=("$(cat "$fa")") b+=("$(cat "$fb")")
    rm -f "$fa" "$fb"
  done
  printf "%-6s %10s %10s   %s | %s\n" "$level" "$(median "${a[@]}")" "$(median "${b[@]}")" "${a[*]}" "${b[*]}"
done
