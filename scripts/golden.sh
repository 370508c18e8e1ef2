#!/usr/bin/env bash
# The golden run (tests/golden/): writes the hash of its final state again, after a change that
# alters play on purpose. With --record it first records the run again with the built-in player
# (seed 2, straight into play, giving up after its first order so that the session ends), for
# when the old recording no longer passes through a fever, an order and the results screen.
#   scripts/golden.sh [--record]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/saves.sh
cmake --preset debug >/dev/null
cmake --build --preset debug --target yatai-crane yatai_tests
if [[ "${1:-}" == "--record" ]]; then
  save=$(mktemp -d)
  trap 'rm -rf "$save"' EXIT
  write_tutorials_done_save "$save"
  ./build/debug/yatai-crane --headless --autoplay --start play --seed 2 --give-up 4150 \
    --frames 6300 --lang en --save-dir "$save" --record tests/golden/run.txt >/dev/null
  sed -i '1a # The golden run: starts from a save in which both tutorials are done.' tests/golden/run.txt
fi
YATAI_GOLDEN_UPDATE=1 ./build/debug/yatai_tests --gtest_filter='Golden.*' >/dev/null
echo "tests/golden/run.hash: $(cat tests/golden/run.hash)"
