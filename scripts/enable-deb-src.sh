#!/usr/bin/env bash
# Makes `apt-get source` work: adds deb-src entries beside Debian's deb ones when there are none
# (the builds of static and browser libraries from Debian's source packages need them).
set -euo pipefail
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "enable-deb-src: adding deb-src entries next to the deb ones" >&2
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/sneak-deb-src.sources >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi
