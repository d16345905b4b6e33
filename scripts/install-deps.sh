#!/usr/bin/env bash
# Installs the Debian packages a make target needs, and only those.
#
#   bash scripts/install-deps.sh              what building and playing the game needs
#   bash scripts/install-deps.sh GROUP...     that, plus the named groups:
#     test      the test suites: GoogleTest, Google Benchmark, Xvfb and Mesa's software GL, the
#               formatter, and what the model import check reads (the furniture, assimp)
#     assets    the model importer and its sources (assimp, sweethome3d-furniture)
#     fuzz      clang and its sanitizer runtimes (libFuzzer)
#     package   the Debian package's tools and checks (dpkg-dev, lintian, appstream)
#
# Idempotent and quiet when everything is present; uses sudo only when not root. It never adds an
# apt source: the static physics build (scripts/build-static-physics.sh, run by `make build`) adds
# the deb-src entries it needs and says so.
set -euo pipefail

build=(
  build-essential cmake pkg-config ninja-build python3
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgles-dev
  libbullet-dev librecast-dev
  libopenal-dev
  libimgui-dev libstb-dev
  libtinygltf-dev libmeshoptimizer-dev
  libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libspdlog-dev libfmt-dev libglm-dev
  fonts-dejavu-core fonts-droid-fallback
  dpkg-dev
)
assets=(libassimp-dev sweethome3d-furniture)
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri
  clang-format
  "${assets[@]}"
)
fuzz=(clang libclang-rt-14-dev)
package=(dpkg-dev file lintian appstream desktop-file-utils)

packages=("${build[@]}")
for group in "$@"; do
  case "$group" in
    test) packages+=("${test[@]}") ;;
    assets) packages+=("${assets[@]}") ;;
    fuzz) packages+=("${test[@]}" "${fuzz[@]}") ;;
    package) packages+=("${package[@]}") ;;
    *) echo "install-deps: unknown group '$group' (test, assets, fuzz or package)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
