#!/usr/bin/env bash
# `make web`: the libraries (scripts/install-web-deps.sh, cached), then the game with Emscripten
# into build/web-build, laid out as a page in build/web.
set -euo pipefail
cd "$(dirname "$0")/.."
# brotli makes the precompressed copies that web/serve.py sends (web/make-page.sh); fontTools cuts
# the CJK font down to the characters every player sees (tools/cjk_subset.py).
page_tools=()
command -v brotli >/dev/null || page_tools+=(brotli)
/usr/bin/python3 -c "import fontTools" 2>/dev/null || page_tools+=(python3-fonttools)
if [ ${#page_tools[@]} -gt 0 ]; then
  sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${page_tools[@]}" >/dev/null
fi
deps="$(bash scripts/install-web-deps.sh)" || { echo "web: the libraries did not build" >&2; exit 1; }
read -r prefix emcache <<<"$(tail -n 1 <<<"$deps")"
export EM_CACHE="$emcache" EM_FROZEN_CACHE="" NODE_PATH=/usr/share/nodejs
# build/web-deps points at the cached libraries, for a look at what the page links.
mkdir -p build
ln -sfn "$prefix" build/web-deps
if [ ! -f build/web-build/build.ninja ]; then
  emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSNEAK_WEB_DEPS="$prefix" -DSNEAK_TESTS=OFF -DSNEAK_BENCH=OFF >build/web-configure.log 2>&1 ||
    { tail -n 40 build/web-configure.log >&2; exit 1; }
fi
cmake --build build/web-build -j "${JOBS:-3}" --target sneak
bash web/make-page.sh build/web-build/page build/web
echo "web: build/web ($(du -sh build/web | cut -f1))"
