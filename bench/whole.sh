#!/usr/bin/env bash
# Whole-game figures: a 10-minute headless level run, start-up, level load and peak memory, one
# line per figure with its unit (bench/draw_fps.sh measures drawing).
set -uo pipefail
build=${1:-build/release}
sneak="$build/sneak"
[ -x "$sneak" ] || { echo "whole: $sneak is not built"; exit 1; }
level=${BENCH_LEVEL:-10}
scenes=$(python3 -c 'import json,sys; print(" ".join(json.load(open("data/scenes/list.json"))["scenes"]))')
has_scene() { [[ " $scenes " == *" $1 "* ]]; }
ms_now() { date +%s%N | cut -c1-13; }

if has_scene "$level"; then
  # The autopilot wins within a few minutes; --play-on keeps the level running (win panel up, the
  # neighbour on his round) to the full 36,000 frames.
  out=$("$sneak" --headless --scene "$level" --autopilot win --frames 36000 --play-on --print-fps 2>/dev/null | grep 'frame_us_mean')
  mean=$(sed -E 's/.*frame_us_mean=([0-9.]+).*/\1/' <<<"$out")
  p99=$(sed -E 's/.*frame_us_p99=([0-9.]+).*/\1/' <<<"$out")
  rss=$(sed -E 's/.*peak_rss_kib=([0-9]+).*/\1/' <<<"$out")
  printf '%-40s %12s %s\n' "whole/level$level-frame-mean" "$mean" "us"
  printf '%-40s %12s %s\n' "whole/level$level-frame-p99" "$p99" "us"
  printf '%-40s %12s %s\n' "whole/level$level-peak-rss" "$((rss / 1024))" "MiB"

  # Level load: scene file to first frame, with the navigation mesh cache cold and warm.
  cache=$(mktemp -d)
  for kind in uncached cached; do
    t0=$(ms_now); XDG_CACHE_HOME="$cache" "$sneak" --headless --scene "$level" --frames 1 >/dev/null 2>&1; t1=$(ms_now)
    printf '%-40s %12s %s\n' "whole/level$level-load-$kind" "$((t1 - t0))" "ms (process included)"
  done
  rm -rf "$cache"
else
  echo "whole: scene $level is not in the list yet; skipping the level figures"
fi

menu=LevelSelect
has_scene "$menu" || menu=$(python3 -c 'import json; print(json.load(open("data/scenes/list.json"))["scenes"][0])')
best=999999
for _ in 1 2 3 4 5; do
  t0=$(ms_now); "$sneak" --headless --scene "$menu" --frames 1 >/dev/null 2>&1; t1=$(ms_now)
  (( t1 - t0 < best )) && best=$((t1 - t0))
done
printf '%-40s %12s %s\n' "whole/startup-headless-to-first-menu-frame" "$best" "ms (best of 5)"

if command -v xvfb-run >/dev/null; then
  t0=$(ms_now); xvfb-run -a -s "-screen 0 1280x720x24" "$sneak" --scene "$menu" --frames 1 --screenshot /tmp/sneak-bench-startup.png >/dev/null 2>&1; t1=$(ms_now)
  printf '%-40s %12s %s\n' "whole/startup-xvfb-to-first-menu-frame" "$((t1 - t0))" "ms (xvfb-run included)"
fi
