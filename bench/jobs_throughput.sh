#!/usr/bin/env bash
# Throughput of --jobs: game seconds simulated per wall second, for one world and for
# N worlds at once (N = the cores, or the second argument), and the efficiency
#   (rate with N jobs) / (N x rate with one job),
# which should stay at 0.8 or above. Game seconds are the summed "t" of each job's
# summary line; wall and processor time come from /usr/bin/time. One world's rate is
# the median of three runs of --jobs 1. The load average is printed with each figure:
# on a shared machine the wall clock measures the other processes too.
#
#   bench/jobs_throughput.sh [build dir] [jobs] [matches per job]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
jobs="${2:-$(nproc)}"
matches="${3:-4}"
game="$build/linebrawl"
[ -x "$game" ] || { echo "jobs_throughput: no $game (build first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "jobs_throughput: /usr/bin/time is not installed" >&2; exit 1; }
work=$(mktemp -d /tmp/lbjobsbench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# run N: prints "game_seconds wall_seconds cpu_seconds peak_rss_kb"
run() {
  local n=$1
  rm -rf "$work/data" "$work/report.jsonl"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$game" --headless --autoplay --matches "$matches" --seed 1 \
    --date 2026-03-05 --jobs "$n" --data-dir "$work/data" --report "$work/report.jsonl" 2>/dev/null
  local game_s
  game_s=$(grep '"event":"summary"' "$work/report.jsonl" | sed 's/.*"t":\([0-9.]*\).*/\1/' | paste -sd+ | bc)
  read -r wall user sys rss < "$work/time"
  echo "$game_s $wall $(echo "$user + $sys" | bc) $rss"
}

rates=()
for i in 1 2 3; do
  read -r g w c m <<< "$(run 1)"
  rates+=("$(echo "scale=2; $g / $w" | bc)")
  printf "jobs 1 (run %d): %.1f game s in %.2f s wall (%.2f s processor, %d MB peak) = %.1f game s per wall s; load %s\n" \
    "$i" "$g" "$w" "$c" $((m / 1024)) "${rates[-1]}" "$(cut -d' ' -f1 /proc/loadavg)"
done
one=$(printf "%s\n" "${rates[@]}" | sort -n | sed -n 2p)
read -r g w c m <<< "$(run "$jobs")"
many=$(echo "scale=2; $g / $w" | bc)
printf "jobs %d: %.1f game s in %.2f s wall (%.2f s processor, %d MB peak) = %.1f game s per wall s; load %s\n" \
  "$jobs" "$g" "$w" "$c" $((m / 1024)) "$many" "$(cut -d' ' -f1 /proc/loadavg)"
printf "one world %.1f game s per wall s (median of 3); %d worlds %.1f; efficiency %.2f (bar 0.80) on %d cores\n" \
  "$one" "$jobs" "$many" "$(echo "scale=4; $many / ($jobs * $one)" | bc)" "$(nproc)"
