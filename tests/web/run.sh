#!/usr/bin/env bash
# make test-web: the locked test tools from npm, then the browser tests on build/web.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
mkdir -p ../../build/web-test
node --test --test-concurrency=1 game.test.mjs
