#!/usr/bin/env bash
# Throughput of --jobs: game seconds simulated per wall second, for one world and for
# N worlds at once (N = the cores, or the second argument), and the efficiency
#   (rate with N jobs) / (N x rate with one job),
# which should stay at 0.8 or above. Every job plays the same game time (--seconds), so
# the figure is not the length of the longest job's matches: with --matches the seeds'
# matches differ in length and the longest job alone would set the wall time. Game
# seconds are the summed "t" of each job's summary line; wall and processor time come
# from /usr/bin/time. One world's rate is
# the median of three runs of --jobs 1. The N worlds play seeds 1 to N, which cost
# differently (seed 1 is among the cheap ones), so the same N jobs are also run one after
# another, each alone: their summed time against N x the wall time of the run with all of
# them at once is the efficiency on the same work. The load average is printed with each figure:
# on a shared machine the wall clock measures the other processes too. Game seconds
# per processor second are given beside: their ratio shows what the worlds cost each
# other (shared caches, locks), apart from waiting for a core or for the longest job.
#
#   bench/jobs_throughput.sh [build dir] [jobs] [game seconds per job]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
jobs="${2:-$(nproc)}"
seconds="${3:-200}"
game="$build/linebrawl"
[ -x "$game" ] || { echo "jobs_throughput: no $game (build first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "jobs_throughput: /usr/bin/time is not installed" >&2; exit 1; }
work=$(mktemp -d /tmp/lbjobsbench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# run N [SEED]: prints "game_seconds wall_seconds cpu_seconds peak_rss_kb"
run() {
  local n=$1 seed=${2:-1}
  rm -rf "$work/data" "$work/report.jsonl"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$game" --headless --autoplay --seconds "$seconds" --seed "$seed" \
    --date 2026-03-05 --jobs "$n" --data-dir "$work/data" --report "$work/report.jsonl" 2>/dev/null
  local game_s
  game_s=$(grep '"event":"summary"' "$work/report.jsonl" | sed 's/.*"t":\([0-9.]*\).*/\1/' | paste -sd+ | bc)
  read -r wall user sys rss < "$work/time"
  echo "$game_s $wall $(echo "$user + $sys" | bc) $rss"
}

rates=()
cpurates=()
for i in 1 2 3; do
  read -r g w c m <<< "$(run 1)"
  rates+=("$(echo "scale=2; $g / $w" | bc)")
  cpurates+=("$(echo "scale=2; $g / $c" | bc)")
  printf "jobs 1 (run %d): %.1f game s in %.2f s wall (%.2f s processor, %d MB peak) = %.1f game s per wall s; load %s\n" \
    "$i" "$g" "$w" "$c" $((m / 1024)) "${rates[-1]}" "$(cut -d' ' -f1 /proc/loadavg)"
done
one=$(printf "%s\n" "${rates[@]}" | sort -n | sed -n 2p)
onecpu=$(printf "%s\n" "${cpurates[@]}" | sort -n | sed -n 2p)
read -r g w c m <<< "$(run "$jobs")"
w_many=$w
c_many=$c
many=$(echo "scale=2; $g / $w" | bc)
manycpu=$(echo "scale=2; $g / $c" | bc)
printf "jobs %d: %.1f game s in %.2f s wall (%.2f s processor, %d MB peak) = %.1f game s per wall s; load %s\n" \
  "$jobs" "$g" "$w" "$c" $((m / 1024)) "$many" "$(cut -d' ' -f1 /proc/loadavg)"
printf "one world %.1f game s per wall s (median of 3); %d worlds %.1f; efficiency %.2f (bar 0.80) on %d cores\n" \
  "$one" "$jobs" "$many" "$(echo "scale=4; $many / ($jobs * $one)" | bc)" "$(nproc)"
printf "per processor second: one world %.1f, %d worlds %.1f (ratio %.2f)\n" \
  "$onecpu" "$jobs" "$manycpu" "$(echo "scale=4; $manycpu / $onecpu" | bc)"

serial=0
serialcpu=0
for k in $(seq 1 "$jobs"); do
  read -r g w c m <<< "$(run 1 "$k")"
  serial=$(echo "$serial + $w" | bc)
  serialcpu=$(echo "$serialcpu + $c" | bc)
done
printf "the same %d jobs one at a time: %.2f s wall (%.2f s processor); efficiency on the same work %.2f, per processor second %.2f\n" \
  "$jobs" "$serial" "$serialcpu" "$(echo "scale=4; $serial / ($jobs * $w_many)" | bc)" "$(echo "scale=4; $serialcpu / $c_many" | bc)"
