#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
./scripts/web-test.sh
