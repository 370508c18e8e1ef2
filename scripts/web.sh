#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html is the page; every file it loads sits
# beside it, so any static file server can serve the folder), installing what is missing.
#   ./scripts/web.sh                   build
#   ./scripts/web.sh --serve [PORT]    build, then serve it on this machine (default port 8080)
#   ./scripts/web.sh --lan [PORT]      build, then serve it on every IPv4 interface (a phone on
#                                      the same network), each address listed
# The server (web/serve.mjs) sends each file's compressed form where the browser takes it and
# lists no folder.
set -euo pipefail
cd "$(dirname "$0")/.."

serve=""
port=8080
case "${1:-}" in
  --serve) serve=local ;;
  --lan) serve=lan ;;
  "") ;;
  *) echo "usage: $0 [--serve|--lan [PORT]]" >&2; exit 2 ;;
esac
if [ -n "$serve" ] && [ -n "${2:-}" ]; then
  [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || { echo "$0: bad port $2" >&2; exit 2; }
  port=$2
fi

./scripts/install-deps.sh
./scripts/install-web-deps.sh
# Debian's Emscripten runs its JavaScript optimizer with the system's node modules.
export NODE_PATH=/usr/share/nodejs

# The icon is painted by a native tool from the game's own art; the browser tests compare the
# browser's play with the native game's.
native=${YATAI_NATIVE_PRESET:-release}
cmake --preset "$native" >/dev/null
cmake --build --preset "$native" --target yatai-icon yatai-crane

cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DYATAI_DESKTOP=OFF \
  -DYATAI_BENCH=OFF -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  >/dev/null
cmake --build build/web-cmake

out=build/web
rm -rf "$out"
mkdir -p "$out/data/fonts"
cp build/web-cmake/yatai-crane.js build/web-cmake/yatai-crane.wasm "$out/"
cp web/index.html web/page.js web/sw.js web/audio-worklet.js web/manifest.webmanifest "$out/"
cp assets/idiomas.ini.txt "$out/data/"
"build/$native/yatai-icon" 192 "$out/icon-192.png" 512 "$out/icon-512.png" \
  --maskable 512 "$out/icon-maskable-512.png"
# The manifest's screenshots, from the native game: the title, and the built-in player at play.
shots=$(mktemp -d)
printf '[guardar1]\ntutorial=MA==\ntutorialrecov=MA==\n' > "$shots/guardar.ini"
"build/$native/yatai-crane" --headless --display 360x640 --seed 7 --save-dir "$shots" --frames 150 \
  --screenshot "150:$out/screenshot-title.png" >/dev/null
"build/$native/yatai-crane" --headless --display 360x640 --seed 7 --save-dir "$shots" --start play \
  --autoplay --frames 2400 --screenshot "2400:$out/screenshot-play.png" >/dev/null
rm -rf "$shots"
# The fonts keep only the characters the game bakes (printable ASCII and the Latin-1 letters
# and marks), which is all it ever draws. (The native build's baked fonts stay behind: the
# browser bakes its own from these.)
for f in "build/$native"/fonts/*.otf "build/$native"/fonts/*.ttf; do
  pyftsubset "$f" --output-file="$out/data/fonts/$(basename "$f")" \
    --unicodes=U+0020-007E,U+00A1,U+00BF,U+00C0-00D6,U+00D8-00F6,U+00F8-00FF \
    --layout-features= --no-hinting --notdef-outline
done
node web/build.mjs "$out"
echo "Built $out/ ($(du -sh "$out" | cut -f1))"

if [ -n "$serve" ]; then
  lan=()
  [ "$serve" = lan ] && lan=(--lan)
  exec node web/serve.mjs "$out" --port "$port" "${lan[@]}"
fi
