#!/usr/bin/env bash
# Builds Bullet (LinearMath, BulletCollision, BulletDynamics) and Recast/Detour as static,
# position-independent archives from Debian's source packages of the installed libbullet-dev and
# librecast-dev, for the desktop build to link in: the game and its tools then start without the
# dynamic linker loading and binding six C++ shared libraries (about a millisecond of every start).
#
#   bash scripts/build-static-physics.sh      prints the prefix (lib/*.a, bullet.version)
#
# The archives are cached under /var/cache/sneak-native (or ~/.cache/sneak-native when that is not
# writable), keyed by the two source versions; `current` there points at the newest build, which
# cmake/SneakDependencies.cmake picks up when its Bullet version matches the installed headers.
# Without them (no deb-src, no network) the build links Debian's shared libraries as before.
set -euo pipefail

log() { echo "build-static-physics: $*" >&2; }

cache=/var/cache/sneak-native
if ! { mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ]; }; then cache="$HOME/.cache/sneak-native"; fi
mkdir -p "$cache"

source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
bullet_version="$(source_version libbullet-dev)"
recast_version="$(source_version librecast-dev)"
key="bullet-${bullet_version}_recast-${recast_version}"
prefix="$cache/$key"
if [ -f "$prefix/.complete" ]; then
  ln -sfn "$key" "$cache/current"
  echo "$prefix"
  exit 0
fi

bash "$(dirname "$0")/enable-deb-src.sh"

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/lib"
jobs="${JOBS:-3}"

fetch_source() { # package version -> prints the unpacked folder
  (cd "$work/src" && apt-get source -qq "$1=$2" >/dev/null 2>&1) || { log "apt-get source $1=$2 failed"; exit 1; }
  find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n 1
}

cmake_build() { # name source-dir targets... -- cmake-args...
  local name="$1" src="$2"; shift 2
  local targets=()
  while [ "$1" != "--" ]; do targets+=("$1"); shift; done
  shift
  log "building $name (static, for the desktop build)"
  cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 || { tail -n 30 "$work/$name.configure.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" --target "${targets[@]}" >"$work/$name.build.log" 2>&1 ||
    { tail -n 30 "$work/$name.build.log" >&2; exit 1; }
  find "$work/build-$name" -name '*.a' -exec cp {} "$prefix/lib/" \;
}

bullet_src="$(fetch_source bullet "$bullet_version")"
# Debian's own build options for the float library (no double precision, no extras).
cmake_build bullet "$bullet_src" LinearMath BulletCollision BulletDynamics -- -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF

recast_src="$(fetch_source recastnavigation "$recast_version")"
cmake_build recast "$recast_src" Recast Detour DetourCrowd -- -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF

for lib in LinearMath BulletCollision BulletDynamics Recast Detour DetourCrowd; do
  [ -f "$prefix/lib/lib$lib.a" ] || { log "lib$lib.a was not built"; exit 1; }
done
# The headers stay Debian's (/usr/include/bullet, /usr/include/recastnavigation): the build checks
# that they are of the version the archives were built from.
pkg-config --modversion bullet >"$prefix/bullet.version"
touch "$prefix/.complete"
rm -rf "$work"
ln -sfn "$key" "$cache/current"
log "done: $prefix"
echo "$prefix"
