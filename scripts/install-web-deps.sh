#!/usr/bin/env bash
# Builds the libraries the browser build needs and Emscripten does not carry (Bullet,
# Recast/Detour, SDL2, Dear ImGui) from Debian's source packages of the versions the desktop
# build links, with Debian's Emscripten. Nothing is downloaded but Debian packages.
#
# The result is cached outside the clone, keyed by the package versions and this script's hash,
# so a fresh clone on the same machine reuses it:
#   $SNEAK_WEB_CACHE/<key>/prefix/{include,lib}     (default /var/cache/sneak-web, else ~/.cache)
#   $SNEAK_WEB_CACHE/emcache                         (a writable copy of Emscripten's frozen cache)
# Prints the prefix and the Emscripten cache on its last line. Idempotent: a finished key is never built again.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

log() { echo "install-web-deps: $*" >&2; }

# --- Debian packages: the toolchain and the desktop versions we match -------------------------
packages=(emscripten nodejs dpkg-dev cmake ninja-build python3
          libbullet-dev librecast-dev libsdl2-dev libimgui-dev
          libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

version() { dpkg-query -W -f='${Version}' "$1"; }
# The source package's version (a binary rebuild adds "+bN" to the binary's).
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
# source package name -> the binary package whose version the desktop build links
declare -A sources=([bullet]=libbullet-dev [recastnavigation]=librecast-dev [libsdl2]=libsdl2-dev [imgui]=libimgui-dev)

script_hash="$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-12)"
versions=""
for s in bullet recastnavigation libsdl2 imgui; do versions+="$s=$(version "${sources[$s]}");"; done
versions+="emscripten=$(version emscripten)"
key="$(printf '%s' "$versions" | sha256sum | cut -c1-12)-$script_hash"

if [ -n "${SNEAK_WEB_CACHE:-}" ]; then cache="$SNEAK_WEB_CACHE"
elif mkdir -p /var/cache/sneak-web 2>/dev/null && [ -w /var/cache/sneak-web ]; then cache=/var/cache/sneak-web
else cache="$HOME/.cache/sneak-web"; fi
mkdir -p "$cache"
prefix="$cache/$key/prefix"

# --- Emscripten's cache, writable (Debian ships it frozen) ------------------------------------
emcache="$cache/emcache-$(version emscripten)"
if [ ! -f "$emcache/.complete" ]; then
  log "copying Emscripten's cache to $emcache"
  rm -rf "$emcache.tmp" "$emcache"
  cp -r /usr/share/emscripten/cache "$emcache.tmp"
  touch "$emcache.tmp/.complete"
  mv "$emcache.tmp" "$emcache"
fi
export EM_CACHE="$emcache" EM_FROZEN_CACHE=""
export NODE_PATH=/usr/share/nodejs

if [ -f "$prefix/.complete" ]; then
  echo "$prefix $emcache"
  exit 0
fi

# --- Sources ------------------------------------------------------------------------------------
bash "$(dirname "$0")/enable-deb-src.sh"

work="$cache/$key/work"
mkdir -p "$work/src" "$prefix/include" "$prefix/lib"
jobs="${JOBS:-3}"

fetch_source() { # package version -> prints the unpacked folder
  local pkg="$1" ver="$2"
  rm -rf "$work/src/${pkg}"-* "$work/src/${pkg}"_*
  (cd "$work/src" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1) || {
    log "apt-get source $pkg=$ver failed"; exit 1; }
  find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-*" | head -n 1
}

cmake_build() { # name source-dir cmake-args...
  local name="$1" src="$2"; shift 2
  rm -rf "$work/build-$name"
  log "building $name"
  emcmake cmake -S "$src" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -n 30 "$work/$name.configure.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -n 30 "$work/$name.build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >"$work/$name.install.log" 2>&1 ||
    { tail -n 30 "$work/$name.install.log" >&2; exit 1; }
}

# Each library is built once per key; a run cut short goes on with the next one.
done_mark() { [ -f "$prefix/.done-$1" ]; }
mark_done() { touch "$prefix/.done-$1"; }

done_mark bullet || {
bullet_src="$(fetch_source bullet "$(source_version libbullet-dev)")"
cmake_build bullet "$bullet_src" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
  -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF
mark_done bullet; }

done_mark recast || {
recast_src="$(fetch_source recastnavigation "$(source_version librecast-dev)")"
cmake_build recast "$recast_src" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF
mark_done recast; }

done_mark sdl2 || {
sdl_src="$(fetch_source libsdl2 "$(source_version libsdl2-dev)")"
cmake_build sdl2 "$sdl_src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
mark_done sdl2; }

# Dear ImGui has no build of its own: its core and the two backends the game uses, with the GL
# backend in its GLES 3 (WebGL 2) form.
imgui_src="$(fetch_source imgui "$(source_version libimgui-dev)")"
log "building imgui"
mkdir -p "$work/build-imgui" "$prefix/include/imgui/backends"
objs=()
for f in imgui.cpp imgui_draw.cpp imgui_tables.cpp imgui_widgets.cpp imgui_demo.cpp \
         backends/imgui_impl_sdl.cpp backends/imgui_impl_opengl3.cpp; do
  [ -f "$imgui_src/$f" ] || continue
  o="$work/build-imgui/$(basename "$f" .cpp).o"
  em++ -O2 -std=c++17 -DIMGUI_IMPL_OPENGL_ES3 -I"$imgui_src" -I"$prefix/include/SDL2" -c "$imgui_src/$f" -o "$o"
  objs+=("$o")
done
emar rcs "$prefix/lib/libimgui.a" "${objs[@]}"
cp "$imgui_src"/*.h "$prefix/include/imgui/"
cp "$imgui_src"/backends/imgui_impl_sdl.h "$imgui_src"/backends/imgui_impl_opengl3*.h "$prefix/include/imgui/backends/"

echo "$versions" >"$prefix/VERSIONS"
touch "$prefix/.complete"
rm -rf "$work"
log "done: $prefix"
echo "$prefix $emcache"
