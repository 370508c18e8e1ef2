#!/usr/bin/env bash
# Looks at the real window without a screen and measures how close it is to the headless
# picture: runs the game in a virtual X server in a window of the game display's own size,
# captures it after SECONDS, finds the headless frame it shows (a run with a fixed seed is the
# same frame by frame in both) and prints how far apart the two pictures are. The pictures
# and their difference are left in OUT_DIR. Needs scripts/install-window-check-deps.sh.
#
#   scripts/window-check.sh OUT_DIR NAME SECONDS [GAME OPTION...]
#   e.g. scripts/window-check.sh /tmp/look fever 80 --autoplay --start play --tutorials-done
#
# --tutorials-done starts from a save whose player has done both tutorials. The environment
# may set BIN (default build/release/yatai-crane), SIZE (the game display, default 540x960),
# SCREEN (full screen on an X screen of this size, e.g. 1280x1024 or 1920x1080: the picture is
# the letterboxed box in it, held against the headless frame at that box's size), XVFB_ARGS
# (more options for the X server, e.g. "-extension GLX" to leave it without OpenGL) and
# YATAI_SOFTWARE_RENDER=1 (the window's software picture). With --autoplay the window shows the
# demo's mark, which the headless picture has not: its corner is left out of the figures.
#
#   SCREEN=1280x1024 scripts/window-check.sh /tmp/look full-5x4 20 --start play --tutorials-done
set -euo pipefail
set -m  # background jobs of their own, which take SIGINT: the window closes properly on it
source "$(dirname "$0")/saves.sh"

[ $# -ge 3 ] || { sed -n '2,19p' "$0"; exit 2; }
out=$1 name=$2 seconds=$3
shift 3
bin=${BIN:-$(dirname "$0")/../build/release/yatai-crane}
size=${SIZE:-540x960}
w=${size%x*} h=${size#*x}
# The X screen, and where the game's picture shows on it: the window's own size at the top-left,
# or in full screen the screen with the picture letterboxed in it (as the window fits it).
screen=${SCREEN:-$((w + 100))x$((h + 100))}
fullscreen=0 sw=$w sh=$h sx=0 sy=0
if [ -n "${SCREEN:-}" ]; then
  fullscreen=1
  read -r sw sh sx sy < <(awk -v W="${screen%x*}" -v H="${screen#*x}" -v w="$w" -v h="$h" 'BEGIN {
    s = W / w < H / h ? W / w : H / h; bw = int(w * s); bh = int(h * s)
    print bw, bh, int((W - bw) / 2), int((H - bh) / 2) }')
fi
tutorials_done=0 demo=0
opts=(--seed 7 --display "$size" --lang en)
for a in "$@"; do
  case "$a" in
    --tutorials-done) tutorials_done=1 ;;
    --autoplay) demo=1; opts+=("$a") ;;
    *) opts+=("$a") ;;
  esac
done
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -CONT "$game_pid" 2>/dev/null && kill -INT "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

new_save() {
  mkdir -p "$work/$1"
  if [ "$tutorials_done" = 1 ]; then
    write_tutorials_done_save "$work/$1"
  fi
}

# A free display number, and the window placed at the top-left at the display's size.
n=57
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
# shellcheck disable=SC2086
Xvfb ":$n" -screen 0 "${screen}x24" ${XVFB_ARGS:-} >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
mkdir -p "$work/config/yatai-crane"
printf '[window]\nx=0\ny=0\nw=%s\nh=%s\nfullscreen=%s\n' "$w" "$h" "$fullscreen" > "$work/config/yatai-crane/window.ini"

new_save window
DISPLAY=":$n" SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" \
  "$bin" "${opts[@]}" --save-dir "$work/window" --record "$work/window.rec" >"$work/window.log" 2>&1 &
game_pid=$!
sleep "$seconds"
# Stopped, the window keeps showing its last frame; the recording then tells which that was
# (the frame it ends on, or one or two before, run on the way out).
kill -STOP "$game_pid"
sleep 0.3
DISPLAY=":$n" import -window root -crop "${sw}x${sh}+${sx}+${sy}" +repage "$out/$name-window.png"
kill -CONT "$game_pid"
kill -INT "$game_pid"
wait "$game_pid" || true
game_pid=""
sed 's/^/  window: /' "$work/window.log"
last=$(sed -n 's/^# frames //p' "$work/window.rec")
[ -n "$last" ] || { echo "the window ran no frame"; exit 1; }

new_save headless
shots=()
for f in $(seq $((last > 8 ? last - 8 : 1)) "$last"); do shots+=(--screenshot "$f:$work/h$f.png"); done
"$bin" --headless "${opts[@]}" --display "${sw}x${sh}" --save-dir "$work/headless" --frames "$last" \
  "${shots[@]}" >/dev/null

# The figures: RMSE and the largest difference of a channel (as fractions of full scale), and
# how many pixels differ by more than a tenth.
mark=()
[ "$demo" = 1 ] && mark=(-fill black -draw "rectangle 0,$((sh - 48 * sh / h)) $((260 * sw / w)),$sh")
convert "$out/$name-window.png" "${mark[@]}" "$work/window.png"
metric() { compare -metric "$1" "${@:2}" 2>&1 | sed 's/.*(\(.*\))/\1/' || true; }
best="" best_rmse=""
for f in $(seq $((last > 8 ? last - 8 : 1)) "$last"); do
  convert "$work/h$f.png" "${mark[@]}" "$work/c$f.png"
  rmse=$(metric RMSE "$work/window.png" "$work/c$f.png" null:)
  if [ -z "$best" ] || awk "BEGIN { exit !($rmse < $best_rmse) }"; then best=$f best_rmse=$rmse; fi
done
cp "$work/h$best.png" "$out/$name-headless.png"
largest=$(metric PAE "$work/window.png" "$work/c$best.png" null:)
off=$(compare -metric AE -fuzz 10% "$work/window.png" "$work/c$best.png" "$out/$name-diff.png" 2>&1 || true)
awk -v n="$name" -v f="$best" -v r="$best_rmse" -v l="$largest" -v off="$off" -v px=$((sw * sh)) \
    -v note="$([ "$demo" = 1 ] && echo ', the mark left out')" 'BEGIN {
  printf "%s: frame %d, RMSE %.4f, largest difference %.3f, %d of %d pixels (%.2f%%) off by more than 10%%%s\n",
         n, f, r, l, off, px, 100 * off / px, note }'
