#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, address and undefined-behaviour sanitizers) and
# runs each for FUZZ_SECONDS (60) on a copy of its corpus, FUZZ_JOBS at once (all of them by
# default, so that the step takes a minute whatever the cores).
# Any finding fails the run; its input is kept in build/fuzz/findings/. FUZZ_MERGE=1 then
# folds the new inputs that passed into tests/fuzz/corpus/ (minimised), to be committed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=(ini base64 language boot input_script options run services_request services_run)
jobs=${FUZZ_JOBS:-${#targets[@]}}
out=build/fuzz

cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DYATAI_FUZZ=ON -DYATAI_DESKTOP=OFF -DYATAI_BENCH=OFF \
  -DYATAI_WERROR=OFF >/dev/null
cmake --build "$out" --target "${targets[@]/#/fuzz_}"

rm -rf "$out/runs" "$out/findings"
mkdir -p "$out/findings"
run_one() {
  local name=$1 seconds=$2 out=$3
  local work="$out/runs/$name"
  mkdir -p "$work/corpus" "$out/findings/$name"
  cp tests/fuzz/corpus/"$name"/* "$work/corpus/"
  if "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/findings/$name/" "$work/corpus" \
      >"$work/log" 2>&1; then
    echo "$name: ok"
  else
    echo "$name: FINDING (log: $work/log, input: $out/findings/$name/)"
    return 1
  fi
}
export -f run_one
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out" || status=1

# What each run did: executions, and coverage (edges and features) at the end.
for name in "${targets[@]}"; do
  log="$out/runs/$name/log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
  echo "fuzz_$name: ${execs:-?} executions in ${seconds}s, ${cov:-no coverage line}"
done

if [ "${FUZZ_MERGE:-0}" = 1 ]; then
  for name in "${targets[@]}"; do
    merged="$out/runs/$name/merged"
    mkdir -p "$merged"
    "$out/fuzz_$name" -merge=1 "$merged" tests/fuzz/corpus/"$name" "$out/runs/$name/corpus" >/dev/null 2>&1
    rm -f tests/fuzz/corpus/"$name"/*
    cp "$merged"/* tests/fuzz/corpus/"$name"/
  done
fi
exit $status
