#!/usr/bin/env bash
# callgrind.sh [BUILD_DIR] -- instruction counts of the busy frame (bench/busy_play.hpp) under
# callgrind: the whole frame and its parts per frame, the recording per draw command and the
# mixing per stereo sample. Counts repeat exactly from run to run, unlike times. The profile
# stays in BUILD_DIR/busy-frame.callgrind for callgrind_annotate. Only the stretch itself is
# instrumented (the benchmark starts and stops it), so the play up to it runs quickly.
set -euo pipefail
build=${1:-build/release}
out="$build/busy-frame.callgrind"
valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file="$out" \
  "$build/yatai_bench" --benchmark_filter='BM_BusyFrame/' >"$out.log" 2>&1
log=$(cat "$out.log")
frames=$(grep -o 'iterations:[0-9]*/repeats:[0-9]*' <<<"$log" | head -1 | awk -F'[:/]' '{print $2 * $4}')
commands=$(grep '_mean' <<<"$log" | grep -o 'commands=[0-9.]*' | cut -d= -f2)
total=$(grep -o 'Collected : [0-9]*' <<<"$log" | awk '{print $3}')
annotated=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null)
inclusive() {
  { grep -F "$1" <<<"$annotated" || echo 0; } | head -1 | awk '{gsub(",", "", $1); print $1}'
}
awk -v f="$frames" -v c="$commands" -v t="$total" \
    -v s="$(inclusive 'eng::World::frame_simulate()')" -v e="$(inclusive 'eng::World::frame_finish()')" \
    -v r="$(inclusive 'eng::World::frame_draw()')" -v m="$(inclusive 'eng::Mixer::mix(float*, int)')" \
    -v u="$(inclusive 'eng::unpack(eng::PackedPixmap const&)')" \
    -v spf=800 'BEGIN {
  printf "busy frame   %8.0f instructions a frame (%d frames)\n", t / f, f
  printf "  steps      %8.0f\n", (s + e) / f
  printf "  recording  %8.0f  (%.0f a command, %.1f commands a frame)\n", r / f, r / f / c, c
  printf "    unpacking frames let go  %8.0f  (the rest: %.0f a command)\n", u / f, (r - u) / f / c
  printf "  mixing     %8.0f  (%.1f a stereo sample)\n", m / f, m / f / spf
}'
