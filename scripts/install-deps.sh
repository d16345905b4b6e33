#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent and quiet when everything is present; uses sudo only when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build git
  clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgles-dev
  libbullet-dev librecast-dev
  libopenal-dev
  libimgui-dev libstb-dev
  libtinygltf-dev libmeshoptimizer-dev libassimp-dev sweethome3d-furniture
  assimp-testmodels imagemagick
  libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libspdlog-dev libfmt-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri
  fonts-dejavu-core fonts-droid-fallback
  python3 dpkg-dev clang-format
)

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
