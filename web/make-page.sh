#!/usr/bin/env bash
# Lays out build/web from the linked game (sneak.js, .wasm) and the page's files: the game's data
# in its two packages (web/pack_data.py), the icons drawn here, the manifest, the CJK font as a
# file of its own, the service worker with this build's file list and version, and gzip and
# brotli copies of the big files for the server.
set -euo pipefail
linked="$1" out="$2" here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$out.tmp"
mkdir -p "$out.tmp/icons"
cp "$linked"/sneak.js "$linked"/sneak.wasm "$out.tmp/"
# The menu's package carries the Latin font and, where the full CJK font goes once it is fetched,
# the cut of it with the language buttons' few characters.
python3 "$here/pack_data.py" --data "$here/../data" --out "$out.tmp" \
  --file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  --file "$linked/cjk-names.ttf@/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
python3 "$here/splash_html.py" "$here/../data/scenes/Splash.json" "$here/index.html" "$out.tmp/index.html"
cp "$here"/sneak-glue.js "$here"/manifest.webmanifest "$out.tmp/"
# Fetched by the page only when Chinese or Japanese is chosen.
mkdir -p "$out.tmp/fonts"
cp /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf "$out.tmp/fonts/"

# The page carries the fonts, the models and these libraries: the credits (every piece with its
# holders, licence and address, and what we changed) with the full text of every licence, our
# own licence, and the libraries' and fonts' Debian copyright files.
python3 "$here/../tools/make_credits.py" --web "$out.tmp"
cp "$here/../LICENSE" "$out.tmp/LICENSE.txt"
for pkg in fonts-dejavu-core fonts-droid-fallback libsdl2-dev libbullet-dev librecast-dev libimgui-dev \
           libspdlog-dev libfmt-dev nlohmann-json3-dev libglm-dev libstb-dev emscripten; do
  if [ -f "/usr/share/doc/$pkg/copyright" ]; then cp "/usr/share/doc/$pkg/copyright" "$out.tmp/licences/$pkg.copyright.txt"; fi
done

# The icon: the neighbour's house at night with one lit window, and the player's eye on it.
for size in 512 192; do
  convert -size 512x512 xc:'#101418' \
    -fill '#27313a' -draw 'polygon 96,260 256,120 416,260' \
    -fill '#3a4652' -draw 'rectangle 126,260 386,420' \
    -fill '#f2c14e' -draw 'rectangle 166,300 226,350' \
    -fill '#1b2229' -draw 'rectangle 286,320 336,420' \
    -fill none -stroke '#e8eef2' -strokewidth 14 -draw 'ellipse 256,470 90,34 0,360' \
    -fill '#e8eef2' -stroke none -draw 'circle 256,470 256,490' \
    -resize ${size}x${size} "$out.tmp/icons/icon-$size.png"
done
# The maskable icon: a launcher may cut it to any shape inside the middle 80 %, so the same
# picture is drawn at 70 % on a ground that fills the square.
convert "$out.tmp/icons/icon-512.png" -resize 358x358 -background '#101418' -gravity center -extent 512x512 \
  "$out.tmp/icons/icon-maskable-512.png"

version="sneak-$(cat "$out.tmp"/sneak.js "$out.tmp"/sneak.wasm "$out.tmp"/*.data "$out.tmp"/*.html "$out.tmp"/*.js* | sha256sum | cut -c1-16)"
# The CJK font is cached when it is first fetched, not at install (most players never need it).
files="$(cd "$out.tmp" && find . -type f ! -name sw.js ! -path "./licences/*" ! -path "./fonts/*" | sed 's|^\./||' | sort | sed 's/.*/"&"/' | paste -sd, -)"
files="[\"./\",$files]"
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$files|" "$here/sw.js.in" >"$out.tmp/sw.js"
# Precompressed copies that web/serve.py sends to browsers that take them.
for f in sneak.wasm sneak-menu.data sneak-levels.data sneak.js fonts/DroidSansFallbackFull.ttf; do
  gzip -9 -k -n "$out.tmp/$f"
  brotli -q 11 -k "$out.tmp/$f"
done
rm -rf "$out"
mv "$out.tmp" "$out"
