#!/usr/bin/env bash
# The window in full screen on a 5:4 and a 16:9 screen shows the whole picture: each is held
# against the headless frame by scripts/window-check.sh, and fewer than 1 % of the pixels may
# differ by more than a tenth. Skipped (77) where the virtual X server or the picture tools are
# missing (scripts/install-window-check-deps.sh installs them).
#
#   tests/window_fullscreen.sh BIN
set -euo pipefail
for tool in Xvfb import compare convert; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
bin=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for screen in 1280x1024 1920x1080; do
  line=$(SCREEN=$screen BIN=$bin "$(dirname "$0")/../scripts/window-check.sh" "$out" "full-$screen" 8 \
           --start play --tutorials-done | tail -1)
  echo "$line"
  share=$(sed -n 's/.*pixels (\([0-9.]*\)%).*/\1/p' <<<"$line")
  awk -v s="${share:-100}" 'BEGIN { exit !(s < 1) }' || status=1
done
exit $status
