#!/usr/bin/env bash
# Crash safety of progress. The headless game plays levels with the autopilot and a preference
# file, and is killed with SIGKILL at random moments. After each kill the file must load, hold
# every key it held before, and "CompletedLevels" must not have gone down. Then the game is run
# with a read-only and with a full preference folder: the failed write must be logged and the run
# must go on to its end.
#
#   tests/hardening/crash_safety.sh [BUILD_DIR]   BUILD_DIR defaults to build/release
#
# ctest runs it with 30 kills as CrashSafety.ProgressSurvivesKillsAndUnwritableFolders.
#
# Settings (environment):
#   COUNT=200        kills
#   MAX_DELAY=2.0    longest time before a kill, in seconds (the shortest is 0.05)
#   SEED=1           seed of the kill moments and of the level order
#   SCENES="1 2"     scenes to play (default: the levels of the scene list, else "LevelSelect")
#   SNEAK=...        the game binary (default BUILD_DIR/sneak)
#   PREFS_TOOL=...   the checker (default BUILD_DIR/tests/hardening/sneak_prefs_tool)
# Prints one line per kill and a summary; exits 1 on the first broken file.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
SNEAK=${SNEAK:-$build/sneak}
PREFS_TOOL=${PREFS_TOOL:-$build/tests/hardening/sneak_prefs_tool}
COUNT=${COUNT:-200}
MAX_DELAY=${MAX_DELAY:-2.0}
RANDOM=${SEED:-1}

for f in "$SNEAK" "$PREFS_TOOL"; do
  [[ -x $f ]] || { echo "crash_safety: $f is missing (build the game and the tests first)" >&2; exit 2; }
done

if [[ -z ${SCENES:-} ]]; then
  SCENES=$(grep -o '"[0-9]\{1,2\}"' "$root/data/scenes/list.json" | tr -d '"' | tr '\n' ' ' || true)
  [[ -n $SCENES ]] || SCENES=LevelSelect
fi
read -r -a scenes <<< "$SCENES"

work=$(mktemp -d "${TMPDIR:-/tmp}/sneak_crash_safety.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefs=$work/prefs.json

# Random delay in [0.05, MAX_DELAY] seconds, from bash's seeded generator.
delay() { awk -v r="$RANDOM" -v m="$MAX_DELAY" 'BEGIN { printf "%.3f", 0.05 + (m - 0.05) * r / 32767 }'; }

completed=0          # "CompletedLevels" after the last kill
declare -A keys=()   # keys the file has held so far
finished=0 mid=0 wins=0
start=$SECONDS
for ((k = 1; k <= COUNT; k++)); do
  scene=${scenes[$(((k - 1) % ${#scenes[@]}))]}
  wait_s=$(delay)
  "$SNEAK" --headless --scene "$scene" --prefs "$prefs" --autopilot win --seconds 600 \
    > "$work/run.log" 2>&1 &
  pid=$!
  sleep "$wait_s"
  kill -KILL "$pid" 2> /dev/null || true
  status=0
  { wait "$pid"; } 2> /dev/null || status=$?
  if ((status == 137)); then ((mid++)) || true; else ((finished++)) || true; fi
  grep -q '^won level' "$work/run.log" && ((wins++)) || true
  # A run that ended by itself ends with its outcome (0 won, 1 caught or out of time); anything
  # else (a crash, a bad scene) is a fault of its own.
  if ((status != 137 && status > 1)); then
    echo "kill $k: the game ended by itself with status $status:" >&2
    tail -n 20 "$work/run.log" >&2
    exit 1
  fi
  if [[ -e $prefs.corrupt ]]; then
    echo "kill $k: the game found its preference file corrupt" >&2
    exit 1
  fi
  args=(check "$prefs" --at-least "CompletedLevels=$completed")
  for key in "${!keys[@]}"; do args+=(--require "$key"); done
  check=0
  out=$("$PREFS_TOOL" "${args[@]}" 2> "$work/check.err") || check=$?
  if ((check == 3 && ${#keys[@]} == 0)); then
    echo "kill $k: scene $scene after ${wait_s}s: no file yet"
    continue
  fi
  if ((check != 0)); then
    echo "kill $k: scene $scene after ${wait_s}s: BROKEN" >&2
    cat "$work/check.err" >&2
    [[ -e $prefs ]] && cat "$prefs" >&2
    exit 1
  fi
  while IFS='=' read -r key value; do
    keys[$key]=1
    [[ $key == CompletedLevels ]] && completed=$value
  done <<< "$out"
  echo "kill $k: scene $scene after ${wait_s}s: ok, CompletedLevels=$completed"
done
echo "crash_safety: $COUNT runs ($mid killed, $finished ended by themselves, $wins levels won) in $((SECONDS - start)) s; the file loaded every time; CompletedLevels ended at $completed and never went down"

# A preference folder that cannot be written: the failure is logged once and the run goes on.
# Needs a private mount namespace (unshare) for a read-only and a full folder of its own.
unwritable() {
  local what=$1 setup=$2 dir=$work/$1
  mkdir -p "$dir"
  local status=0
  # The game keeps the values it could not save in the temporary folder: this run's own.
  TMPDIR=$work unshare --user --map-root-user --mount sh -c "$setup"' && exec "$0" --headless --scene LevelSelect --prefs "$1/prefs.json" --seconds 5' \
    "$SNEAK" "$dir" > "$work/$what.log" 2>&1 || status=$?
  if ((status != 0)); then
    echo "$what folder: the game ended with status $status" >&2
    cat "$work/$what.log" >&2
    exit 1
  fi
  if ! grep -q 'Preferences could not be saved' "$work/$what.log"; then
    echo "$what folder: the failed write was not logged" >&2
    cat "$work/$what.log" >&2
    exit 1
  fi
  echo "$what folder: logged, the run went on: $(grep -m1 'Preferences could not be saved' "$work/$what.log")"
}
if unshare --user --map-root-user --mount true 2> /dev/null; then
  unwritable read-only 'mount -t tmpfs -o ro,size=64k tmpfs "$1"'
  unwritable full 'mount -t tmpfs -o size=16k tmpfs "$1" && (dd if=/dev/zero of="$1/fill" bs=4k 2>/dev/null || true)'
else
  echo "crash_safety: no private mount namespace here (unshare); read-only and full folders not tried"
fi
