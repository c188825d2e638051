#!/usr/bin/env bash
# The game's fight frame against the same bodies stepped in bare Bullet, by instruction
# count under callgrind: the ratio of bench_autoplay_bench without the machine's load in it.
# Counts the recorded frames of the game (Scene::Frame while the replay is recorded) and
# the replay's steps (BareWorld::Step), each divided by how many there were.
#
#   bench/callgrind_frame_ratio.sh [build dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
bench="$build/bench_autoplay_bench"
source "$root/bench/callgrind_setup.sh"
callgrind_setup callgrind_frame_ratio "$bench"

valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
  --toggle-collect='lb::bare::Record*' --toggle-collect='lb::bare::BareWorld::Step*' \
  "$bench" --benchmark_filter=BareBulletAutoplay --benchmark_repetitions=1 \
  --benchmark_format=json --benchmark_out="$work/bench.json" >/dev/null 2>"$work/valgrind.log"
steps=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["benchmarks"][0]["iterations"])' "$work/bench.json")
callgrind_annotate --inclusive=yes "$work/cg.out" 2>/dev/null | awk -v steps="$steps" '
  /^ *[0-9,]+ \(/ && /lb::Scene::Frame\(float/ && !frame { gsub(",", "", $1); frame = $1 }
  /^ *[0-9,]+ \(/ && /lb::bare::BareWorld::Step\(/ && !bare { gsub(",", "", $1); bare = $1 }
  END {
    frames = steps / 3   # the bare run is three passes over the recording
    if (!frame || !bare || frames <= 0) { print "callgrind_frame_ratio: counts not found" > "/dev/stderr"; exit 1 }
    g = frame / frames; b = bare / steps
    printf "game frame %.0f instructions (%d recorded frames); bare step %.0f (%d steps); ratio %.3f\n", g, frames, b, steps, g / b
  }'
