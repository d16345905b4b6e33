#!/usr/bin/env bash
# make test-web: the locked test tools from npm, then the browser tests on build/web.
set -euo pipefail
cd "$(dirname "$0")"
# Debian's chromium is the browser; imagemagick counts the colours of the screenshots.
for p in chromium imagemagick; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    sudo_cmd=(); [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$p" >/dev/null
  fi
done
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
mkdir -p ../../build/web-test
node --test --test-concurrency=1 game.test.mjs phone.test.mjs
