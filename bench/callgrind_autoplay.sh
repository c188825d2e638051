#!/usr/bin/env bash
# Instructions per game second of a fixed seeded headless autoplay run, counted by
# callgrind: a figure that does not move with the machine's load, next to the timing
# benchmarks. Two runs of different length are counted and subtracted, so start-up and
# shut-down drop out and the figure is the cost of play alone.
#
#   bench/callgrind_autoplay.sh [build dir] [seed]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
seed="${2:-1}"
short=10
long=30
game="$build/linebrawl"
source "$root/bench/callgrind_setup.sh"
callgrind_setup callgrind_autoplay "$game"

# Total instructions of one run of S game seconds.
count() {
  local s="$1"
  mkdir -p "$work/data-$s"
  valgrind --tool=callgrind --callgrind-out-file="$work/cg-$s.out" \
    "$game" --headless --autoplay --seconds "$s" --seed "$seed" --data-dir "$work/data-$s" \
    >/dev/null 2>"$work/valgrind-$s.log"
  awk '/^(summary|totals):/ { print $2; exit }' "$work/cg-$s.out"
}

a=$(count "$short")
b=$(count "$long")
awk -v a="$a" -v b="$b" -v s="$short" -v l="$long" -v seed="$seed" 'BEGIN {
  per = (b - a) / (l - s)
  printf "autoplay seed %d: %.0f instructions for %d game s, %.0f for %d game s\n", seed, a, s, b, l
  printf "instructions per game second of play: %.4g (start-up and shut-down: %.4g)\n", per, a - per * s
}'
