#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz with clang (build-fuzz/) and runs
# each for SECONDS (default 5) from its seed corpus, one after the other.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     e.g. scripts/fuzz.sh 600 content store
# Harnesses: content markup dates store prefs_value script. New inputs found
# go to build-fuzz/corpus/NAME; a crash leaves its input in build-fuzz/crashes/.
# LB_FUZZ_PARALLEL=1 runs the harnesses at the same time (niced).
# LB_FUZZ_SEED=N fixes libFuzzer's random seed, so a short run in ./test walks the same inputs
# every time and a red CI can be replayed; without it every run explores afresh.
set -euo pipefail
LB_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-5}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(content markup dates store prefs_value script)

command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed" >&2; exit 1; }
dir="$LB_ROOT/build-fuzz"
CC=clang CXX=clang++ cmake -S "$LB_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLB_FUZZ=ON \
  -DLB_TESTS=OFF -DLB_BENCH=OFF >/dev/null
cmake --build "$dir" --target fuzz -j "$(nproc 2>/dev/null || echo 2)"

mkdir -p "$dir/crashes"
run() {
  local name="$1"
  mkdir -p "$dir/corpus/$name"
  # -timeout: an input that takes seconds is a hang; -rss_limit_mb: one that eats memory.
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ASAN_OPTIONS=detect_leaks=1 \
    "$dir/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${LB_FUZZ_SEED:+-seed=$LB_FUZZ_SEED} \
    -artifact_prefix="$dir/crashes/$name-" "$dir/corpus/$name" "$LB_ROOT/tests/fuzz/corpus/$name" \
    >"$dir/$name.log" 2>&1 || { echo "fuzz: $name found a problem:"; tail -40 "$dir/$name.log"; return 1; }
  echo "fuzz: $name: $(grep -aE '^stat::number_of_executed_units' "$dir/$name.log" | tail -1 | awk '{print $2}') runs," \
    "$(grep -aoE 'cov: [0-9]+' "$dir/$name.log" | tail -1) edges, nothing found"
}
status=0
if [ "${LB_FUZZ_PARALLEL:-}" = "1" ]; then
  pids=()
  for h in "${harnesses[@]}"; do nice -n 10 bash -c "$(declare -f run); dir='$dir' LB_ROOT='$LB_ROOT' seconds='$seconds' run $h" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for h in "${harnesses[@]}"; do run "$h" || status=1; done
fi
exit $status
