#!/usr/bin/env bash
# Installs what the browser build and its tests need, if any is missing: Debian's Emscripten
# (with node-acorn for its JavaScript optimizer), fonttools to trim the fonts, zopfli to
# compress the page's files, Chromium for the browser tests, and Node.js with npm when the
# machine has none. Works as root or through sudo.
set -euo pipefail

packages=(emscripten node-acorn fonttools zopfli chromium)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
