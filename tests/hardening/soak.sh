#!/usr/bin/env bash
# Soak: each level for an hour of game time, headless, the autopilot playing it over and over (the
# level restarting through its own restart button after every win or catch), in one process per
# level, meant for the sanitizer build. Each level must end with no sanitizer report, no transform
# that is not finite, and resident memory flat after the warm-up (the first 10 minutes of game
# time, in which the level has restarted and the sanitizers' quarantine of freed memory has
# filled): the least-squares growth of /proc VmRSS from then on under 1 MiB per hour of game time.
#
#   tests/hardening/soak.sh [BUILD_DIR]   BUILD_DIR defaults to build/asan (make asan builds it)
#
# ctest runs it once per level (Soak.Level1PlaysAnHourWithoutReportsOrGrowth ...), in `make test` and
# under the sanitizers in `make asan`.
#
# Settings (environment):
#   SECONDS_PER_LEVEL=3600   game time per level
#   SCENES="1 2"             levels (default: the levels of the scene list)
#   MAX_GROWTH_KIB=1024      allowed growth per hour of game time
#   SOAK=...                 the driver (default BUILD_DIR/tests/hardening/sneak_soak)
#   OUT=...                  where each level's log and memory samples go (default BUILD_DIR/soak)
# Prints one line per level.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/asan}
SOAK=${SOAK:-$build/tests/hardening/sneak_soak}
SECONDS_PER_LEVEL=${SECONDS_PER_LEVEL:-3600}
MAX_GROWTH_KIB=${MAX_GROWTH_KIB:-1024}
[[ -x $SOAK ]] || { echo "soak: $SOAK is missing (build the tests of $build first)" >&2; exit 2; }
if [[ -z ${SCENES:-} ]]; then
  SCENES=$(grep -o '"[0-9]\{1,2\}"' "$root/data/scenes/list.json" | tr -d '"' | tr '\n' ' ')
fi
out=${OUT:-$build/soak}
mkdir -p "$out"

# A small quarantine, so that freed memory held back by AddressSanitizer does not pass for growth;
# leaks are reported when each process ends.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=8:thread_local_quarantine_size_kb=64:detect_leaks=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ALSOFT_LOGLEVEL=0

failed=0
for scene in $SCENES; do
  log=$out/level$scene.log
  prefs=$(mktemp "${TMPDIR:-/tmp}/sneak_soak_prefs.XXXXXX")
  rm -f "$prefs"
  start=$SECONDS
  "$SOAK" --scene "$scene" --seconds "$SECONDS_PER_LEVEL" --sample 60 --prefs "$prefs" > "$log" 2>&1
  status=$?
  rm -f "$prefs" "$prefs.tmp"
  summary=$(grep '^soak ' "$log" | tail -n 1)
  problems=()
  ((status == 0)) || problems+=("exit status $status")
  grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log" && problems+=("sanitizer report")
  grep -q '^non-finite transform' "$log" && problems+=("non-finite transforms")
  growth=$(sed -n 's/.*growth_kib_per_hour=\(-\{0,1\}[0-9]*\).*/\1/p' <<< "$summary")
  [[ -n $growth ]] || problems+=("no summary")
  [[ -n $growth ]] && ((growth > MAX_GROWTH_KIB)) && problems+=("memory grew ${growth} KiB per hour")
  if ((${#problems[@]})); then
    failed=1
    echo "level $scene: FAILED (${problems[*]}) after $((SECONDS - start)) s; see $log"
  else
    echo "level $scene: ok in $((SECONDS - start)) s: $summary"
  fi
done
exit $failed
