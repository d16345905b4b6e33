#!/usr/bin/env bash
# Frame rate of the window build: 1280 × 720 under Xvfb, Mesa's software renderer on two cores.
# Prints one line per scene: the renderer's test house (about 1,000 shapes, 30 lights), its
# small check scene, and the game's levels that exist.
#   bench/draw_fps.sh [BUILD] [FRAMES]
set -euo pipefail
build=${1:-build/release}
frames=${2:-600}
if ! command -v xvfb-run >/dev/null; then
  echo "draw_fps: xvfb-run is not installed; skipped"
  exit 0
fi
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then pin=(taskset -c 0,1); fi
export LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0

measure() {
  local label=$1
  shift
  local line
  line=$("${pin[@]}" xvfb-run -a -s "-screen 0 1280x720x24" "$@" 2>/dev/null | grep '^fps:' || true)
  # "fps: 57.3 (600 frames at 1280x720, ...)" as "draw/<label> 57.3 fps (600 frames ...)".
  if [ -n "$line" ]; then
    printf "%-40s %12s fps %s\n" "draw/$label" "$(awk '{print $2}' <<<"$line")" "$(cut -d' ' -f3- <<<"$line")"
  else
    echo "draw/$label: no figure (the run failed)"
  fi
}

probe="$build/tests/engine/platform/sneak_render_bench"
if [ -x "$probe" ]; then
  measure RenderBench "$probe" --scene RenderBench --frames "$frames"
  measure RenderCheck "$probe" --scene RenderCheck --frames "$frames"
fi
if [ -x "$build/sneak" ]; then
  for scene in 1 5 10 LevelSelect; do
    [ -f "data/scenes/$scene.json" ] || continue
    # A name for a file that does not exist yet: the game treats an empty file as corrupt and
    # moves it aside.
    prefs=$(mktemp "${TMPDIR:-/tmp}/sneak_fps_prefs.XXXXXX")
    rm -f "$prefs"
    measure "level-$scene" "$build/sneak" --scene "$scene" --frames "$frames" --print-fps --prefs "$prefs"
    rm -f "$prefs" "$prefs.tmp"
  done
fi
