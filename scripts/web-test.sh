#!/usr/bin/env bash
# Builds the browser version and runs its tests in headless Chromium (installing what is
# missing, Playwright's driver from the lockfile in tests/web).
set -euo pipefail
cd "$(dirname "$0")/.."
# The icon tool comes from the native debug build the other tests use, and so does the native
# game that tests/web/determinism.test.mjs replays the golden run with.
YATAI_NATIVE_PRESET=debug ./scripts/web.sh
# A native replay confirms the runs the page records.
cmake --build --preset debug --target yatai-crane yatai-verify-runs
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
exec node --test --test-concurrency=1 --test-timeout=120000 *.test.mjs
