#!/usr/bin/env bash
# Installs what is missing, builds yatai-services and starts it on this machine
# (http://127.0.0.1:8180/), its SQLite database in the user's data folder. When the browser game
# has been built (build/web, ./scripts/web.sh), it is served from the same address.
#   ./scripts/services.sh                          on 127.0.0.1:8180
#   ./scripts/services.sh --port 9000              another port
#   ./scripts/services.sh --listen 0.0.0.0         open to the local network (phones on the LAN)
#   ./scripts/services.sh --db postgresql://USER@HOST/DB   PostgreSQL instead of SQLite
# Any other option goes to the server as it is (yatai-services --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target yatai-services
args=("$@")
if [ -d build/web ]; then
  args=(--web build/web "${args[@]}")
fi
exec ./build/release/yatai-services "${args[@]}"
