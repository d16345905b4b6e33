#!/usr/bin/env bash
# compare.sh -- the Godot peer's stealth level against the same level on this engine, side by side.
#
#   bash bench/peer_level/compare.sh [BUILD_DIR]      (default build/release)
#
# Runs the two alternately on one pinned core (A B A B A B: Godot, then ours, three pairs), each
# run the whole 36000 frames, and prints for both the mean microseconds per frame, the start-up
# to the first frame and the peak memory, with the ratios against the goals. Then it checks that
# our run's outputs match Godot's within the tolerances below, and that our runs agree with each
# other. Exit status 1 when an output is out of tolerance or a run fails; missed speed goals are
# reported, not failed.
#
# Environment: PIN_CPU (default: the last CPU), PAIRS (3), FRAMES (36000),
#   PEER_DIR (../shared/peers/godot beside the checkout), GODOT (godot3-server on the PATH),
#   STANDARD=1 also runs peer_level_standard (every standard service) in each round, for reference.
set -euo pipefail

build=${1:-build/release}
ours="$build/bench/peer_level/peer_level"
standard="$build/bench/peer_level/peer_level_standard"
PEER_DIR=${PEER_DIR:-$(cd "$(dirname "$0")/../.." && pwd)/../shared/peers/godot}
PAIRS=${PAIRS:-3}
FRAMES=${FRAMES:-36000}
PIN_CPU=${PIN_CPU:-$(($(nproc) - 1))}
STANDARD=${STANDARD:-0}
GODOT=${GODOT:-$(command -v godot3-server || true)}

die() { echo "bench-peer: $*" >&2; exit 1; }
[ -x "$ours" ] || die "$ours is not built (cmake --build $build --target peer_level)"
[ -n "$GODOT" ] && [ -x "$GODOT" ] || die "godot3-server not found (apt-get install -y godot3-server)"
[ -x /usr/bin/time ] || die "/usr/bin/time not found (apt-get install -y time)"
command -v taskset >/dev/null || die "taskset not found (apt-get install -y util-linux)"
[ -r "$PEER_DIR/project.godot" ] || die "no Godot peer project in $PEER_DIR"
[ "$STANDARD" = 1 ] && { [ -x "$standard" ] || die "$standard is not built"; }

# The peer folder is read-only and Godot writes beside its project: run a copy.
work=$(mktemp -d /tmp/sneak-bench-peer.XXXXXX)
# The work folder (logs included) goes at the end of a good run and stays after a failure.
done_ok=0
trap 'if [ "$done_ok" = 1 ]; then rm -rf "$work"; else echo "bench-peer: logs kept in $work" >&2; fi' EXIT
cp -r "$PEER_DIR" "$work/godot"
chmod -R u+w "$work/godot"
workload="$work/godot/workload"
navcache="$work/navcache"
# Godot 3.2 complains about the 'C' locale on every start; any UTF-8 locale silences it.
export LANG=C.UTF-8

now_ms() { date +%s%3N; }
now_us() { date +%s%6N; }
# field LOG PREFIX KEY -> value of KEY=... on the first line starting with PREFIX
field() { awk -v p="$2" -v k="$3=" 'index($0, p) == 1 { for (i = 1; i <= NF; i++) if (index($i, k) == 1) { print substr($i, length(k) + 1); exit } }' "$1"; }
rss_kib() { awk -F': ' '/Maximum resident set size/ { print $2 }' "$1"; }
median() { sort -g | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# One Godot run: prints "us_per_frame startup_ms rss_kib" and keeps its log as $1.
run_godot() {
	local log=$1 t0
	t0=$(now_ms)
	/usr/bin/time -v -o "$log.time" taskset -c "$PIN_CPU" timeout 600 \
		"$GODOT" --path "$work/godot" --fixed-fps 60 --frames="$FRAMES" >"$log" 2>&1 || die "the Godot run failed, see $log"
	[ "$(field "$log" "BENCH frames=" frames)" = "$FRAMES" ] || die "the Godot run did not finish, see $log"
	grep -q 'BENCH warning' "$log" && die "Godot: $(grep 'BENCH warning' "$log")"
	echo "$(field "$log" "BENCH mean_usec_per_frame" mean_usec_per_frame)" \
		"$(($(field "$log" "BENCH first_frame_usec" first_frame_epoch_msec) - t0))" "$(rss_kib "$log.time")"
}

# One run of ours ($1 = binary, $2 = log).
run_ours() {
	local bin=$1 log=$2 t0
	t0=$(now_us)
	/usr/bin/time -v -o "$log.time" taskset -c "$PIN_CPU" timeout 600 \
		"$bin" --workload "$workload" --frames "$FRAMES" --nav-cache "$navcache" >"$log" 2>&1 || die "our run failed, see $log"
	[ "$(field "$log" "PEER frames=" frames)" = "$FRAMES" ] || die "our run did not finish, see $log"
	awk -v us="$(field "$log" "PEER frames=" mean_usec_per_frame)" -v first="$(field "$log" "PEER startup" first_frame_epoch_usec)" \
		-v t0="$t0" -v rss="$(rss_kib "$log.time")" 'BEGIN { printf "%s %.1f %s\n", us, (first - t0) / 1000, rss }'
}

echo "# Side by side with Godot: $FRAMES frames of the peer level, $PAIRS pairs, pinned to CPU $PIN_CPU"
echo "# $(date -u +%Y-%m-%dT%H:%M:%SZ), nproc=$(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "# $("$GODOT" --version 2>/dev/null | tail -n 1) vs $(git -C "$(dirname "$0")" rev-parse --short HEAD 2>/dev/null || echo '?')"

# Warm-up, not measured: our first run bakes the navigation mesh into the cache (the Godot peer
# ships its mesh baked in the editor), and both binaries get into the page cache.
"$ours" --workload "$workload" --frames 1 --nav-cache "$navcache" >"$work/bake.log" 2>&1 || die "our warm-up failed, see $work/bake.log"
bake_ms=$(field "$work/bake.log" "PEER startup" nav_ms)
"$GODOT" --path "$work/godot" --fixed-fps 60 --frames=1 >"$work/godot-warm.log" 2>&1 || die "the Godot warm-up failed"

: >"$work/godot.tsv"
: >"$work/ours.tsv"
: >"$work/standard.tsv"
for i in $(seq 1 "$PAIRS"); do
	g=$(run_godot "$work/godot$i.log")
	o=$(run_ours "$ours" "$work/ours$i.log")
	echo "$g" >>"$work/godot.tsv"
	echo "$o" >>"$work/ours.tsv"
	printf 'pair %d  Godot: %s us/frame, %s ms to first frame, %s KiB   Sneak: %s us/frame, %s ms, %s KiB\n' \
		"$i" $g $o
	if [ "$STANDARD" = 1 ]; then
		s=$(run_ours "$standard" "$work/standard$i.log")
		echo "$s" >>"$work/standard.tsv"
		printf '        Sneak with every standard service: %s us/frame, %s ms, %s KiB\n' $s
	fi
done

col() { cut -d' ' -f"$1" "$2" | median; }
g_us=$(col 1 "$work/godot.tsv"); g_ms=$(col 2 "$work/godot.tsv"); g_kib=$(col 3 "$work/godot.tsv")
o_us=$(col 1 "$work/ours.tsv"); o_ms=$(col 2 "$work/ours.tsv"); o_kib=$(col 3 "$work/ours.tsv")
echo
echo "figure (median of $PAIRS)              Godot 3.2      Sneak      Sneak/Godot   goal     met"
row() { # name godot ours unit goal
	awk -v n="$1" -v g="$2" -v o="$3" -v u="$4" -v goal="$5" 'BEGIN {
		r = o / g; printf "%-34s %9.1f %-4s %7.1f %-4s %8.3f    <= %-5s %s\n", n, g, u, o, u, r, goal, (r <= goal + 0 ? "yes" : "NO") }'
}
row "mean time per frame" "$g_us" "$o_us" us 0.05
row "start-up to first frame" "$g_ms" "$o_ms" ms 0.1
row "peak memory (max RSS)" "$(awk -v k="$g_kib" 'BEGIN { print k / 1024 }')" "$(awk -v k="$o_kib" 'BEGIN { print k / 1024 }')" MiB 0.2
if [ "$STANDARD" = 1 ]; then
	echo "reference, Sneak with every standard service (headless): $(col 1 "$work/standard.tsv") us/frame," \
		"$(col 2 "$work/standard.tsv") ms to first frame, $(awk -v k="$(col 3 "$work/standard.tsv")" 'BEGIN { printf "%.1f", k / 1024 }') MiB"
	awk -v s="$(col 1 "$work/standard.tsv")" -v b="$o_us" 'BEGIN { r = s / b
		printf "every standard service against the bare level, per frame: %.2f x    <= 2     %s\n", r, (r <= 2 ? "yes" : "NO") }'
fi
echo "navigation mesh: Sneak bakes it in ${bake_ms} ms when its cache is cold (measured runs load the cache);" \
	"Godot loads the mesh its editor baked ($(field "$work/godot1.log" "BENCH level_boxes" navmesh_load_usec) us)"

# --- outputs --------------------------------------------------------------------------------
# Our outputs against Godot's own run of this invocation (the reference figures of the peer's
# README). Tolerances:
#  * exact: physics steps, trigger entries and exits, laps, floor steps, path queries, waypoints
#    reached, stuck legs. They follow from the player's route and the enemy's legs alone, and the
#    player's end point matches Godot's to 0.1 mm: a miss here is a real fault.
#  * player end point within 5 cm: the same route, speed and arrival rule give the same walk.
#  * player ray hits and their distance sum within 3 %: Godot's rays are Bullet convex casts,
#    which stop 2-20 mm short of a wall hit at a shallow angle and differ on rays grazing a wall's
#    end (compared frame by frame over 3600 frames: 141 of 701 hits differ by over 2 mm, 5 miss);
#    ours are exact. And the eye ray also hits the enemy (about 3.5 % of the hits), whose walk
#    differs a little between the engines. Together they move the figures by under 1 %.
#  * enemy end point within 3 m, line-of-sight frames within 3 %, seen frames within 5 %, angle sum
#    within 1 %: our path search (Detour) puts corners other than Godot 3.2's own search, and the
#    two controllers slide differently where a path grazes a door post. Walking Godot's recorded
#    paths on our engine instead (peer_level --enemy-paths) moves these by 1.3 m (0.6 s of a walk
#    of some 1200 m), 0.6 %, 1.6 % and 0.05 %; the tolerances allow about three times that spread.
#  * path points are not compared: Godot inserts a point at every crossed edge, Detour does not.
g=$work/godot1.log
fail=0
check() { # name ours godot kind tolerance
	awk -v n="$1" -v o="$2" -v g="$3" -v kind="$4" -v tol="${5:-0}" 'BEGIN {
		if (kind == "exact") { ok = (o == g); d = o - g; note = "exact" }
		else if (kind == "abs") { d = o - g; ok = (d <= tol && -d <= tol); note = "+-" tol }
		else { d = (g != 0) ? (o - g) / g * 100 : 0; ok = (d <= tol && -d <= tol); note = "+-" tol "%" }
		printf "  %-26s Sneak %-14s Godot %-14s %-8s %s\n", n, o, g, note, ok ? "ok" : "OUT OF TOLERANCE"
		exit ok ? 0 : 1 }' || fail=1
}
pos() { sed -E 's/[()]//g' <<<"$1" | cut -d, -f"$2"; }
dist2d() { awk -v a="$1" -v b="$2" -v c="$3" -v d="$4" 'BEGIN { printf "%.3f", sqrt((a - c) ^ 2 + (b - d) ^ 2) }'; }
o=$work/ours1.log
echo
echo "outputs (Sneak run 1 against Godot run 1)"
check "physics steps" "$(field "$o" "PEER frames=" physics_steps)" "$(field "$g" "BENCH physics_steps" physics_steps)" exact
check "trigger entries" "$(field "$o" "PEER triggers" enters)" "$(field "$g" "BENCH trigger_enters" trigger_enters)" exact
check "trigger exits" "$(field "$o" "PEER triggers" exits)" "$(field "$g" "BENCH trigger_enters" trigger_exits)" exact
check "player laps" "$(field "$o" "PEER player" laps)" "$(field "$g" "BENCH player" laps)" exact
check "player floor steps" "$(field "$o" "PEER player" floor_steps)" "$(field "$g" "BENCH player" floor_steps)" exact
op=$(field "$o" "PEER player" pos); gp=$(field "$g" "BENCH player" pos)
check "player end point (m off)" "$(dist2d "$(pos "$op" 1)" "$(pos "$op" 3)" "$(pos "$gp" 1)" "$(pos "$gp" 3)")" 0 abs 0.05
check "player ray hits" "$(field "$o" "PEER player" ray_hits)" "$(field "$g" "BENCH player" ray_hits)" rel 3
check "player ray distance sum" "$(field "$o" "PEER player" ray_dist_sum)" "$(field "$g" "BENCH player" ray_dist_sum)" rel 3
check "enemy path queries" "$(field "$o" "PEER enemy" path_queries)" "$(field "$g" "BENCH enemy" path_queries)" exact
check "enemy waypoints reached" "$(field "$o" "PEER enemy" waypoints_reached)" "$(field "$g" "BENCH enemy" waypoints_reached)" exact
check "enemy stuck legs" "$(field "$o" "PEER enemy" stuck_legs)" "$(field "$g" "BENCH enemy" stuck_legs)" exact
op=$(field "$o" "PEER enemy" pos); gp=$(field "$g" "BENCH enemy" pos)
check "enemy end point (m off)" "$(dist2d "$(pos "$op" 1)" "$(pos "$op" 3)" "$(pos "$gp" 1)" "$(pos "$gp" 3)")" 0 abs 3.0
check "enemy line-of-sight frames" "$(field "$o" "PEER enemy" los_frames)" "$(field "$g" "BENCH enemy" los_frames)" rel 3
check "enemy seen frames" "$(field "$o" "PEER enemy" seen_frames)" "$(field "$g" "BENCH enemy" seen_frames)" rel 5
check "enemy angle sum" "$(field "$o" "PEER enemy" angle_sum)" "$(field "$g" "BENCH enemy" angle_sum)" rel 1
echo "  (path points, not compared: Sneak $(field "$o" "PEER enemy" path_points), Godot $(field "$g" "BENCH enemy" path_points))"

ours_sums=$(for i in $(seq 1 "$PAIRS"); do field "$work/ours$i.log" "PEER checksum" checksum; done | sort -u | wc -l)
godot_sums=$(for i in $(seq 1 "$PAIRS"); do field "$work/godot$i.log" "BENCH checksum" checksum; done | sort -u | wc -l)
echo "  deterministic: Sneak $([ "$ours_sums" = 1 ] && echo yes || echo NO) ($(field "$o" "PEER checksum" checksum))," \
	"Godot $([ "$godot_sums" = 1 ] && echo yes || echo NO) ($(field "$g" "BENCH checksum" checksum))"
[ "$ours_sums" = 1 ] || fail=1
if [ "$fail" != 0 ]; then
	echo "bench-peer: outputs out of tolerance" >&2
	exit 1
fi
done_ok=1
