#!/usr/bin/env bash
# Throughput of --jobs: game seconds simulated per wall second, for one world and for
# N worlds at once (N = the cores, or the second argument), and the efficiency
#   (rate with N jobs) / (N x rate with one job),
# which should stay at 0.8 or above. Every job plays the same game time (--seconds), so
# the figure is not the length of the longest job's matches: with --matches the seeds'
# matches differ in length and the longest job alone would set the wall time. Game
# seconds are the summed "t" of each job's summary line; wall and processor time come
# from /usr/bin/time. The machine's speed drifts (a shared host), so one world and N
# worlds are measured side by side in rounds, and the figure is the median round's. The N
# worlds play seeds 1 to N, which cost differently (seed 1 is among the cheap ones), so the
# same N jobs are also run one after another, each alone: their summed time against N x
# the wall time of the run with all of them at once, right after, is the efficiency on
# the same work. Last, the same N jobs run as N separate processes at once, which share
# nothing but the machine: what they lose against the jobs one at a time is the machine's
# own (cores that slow down when all are busy), not the game's. The load average is
# printed with each figure: on a shared machine the wall clock measures the other
# processes too. Game seconds per processor second are given beside: their ratio shows
# what the worlds cost each other (shared caches, locks), apart from waiting for a core
# or for the longest job.
#
#   bench/jobs_throughput.sh [build dir] [jobs] [game seconds per job] [rounds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
jobs="${2:-$(nproc)}"
seconds="${3:-200}"
rounds="${4:-3}"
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

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

effs=()
cpuratios=()
for r in $(seq 1 "$rounds"); do
  read -r g1 w1 c1 m1 <<< "$(run 1)"
  read -r gn wn cn mn <<< "$(run "$jobs")"
  one=$(echo "scale=2; $g1 / $w1" | bc)
  many=$(echo "scale=2; $gn / $wn" | bc)
  effs+=("$(echo "scale=4; $many / ($jobs * $one)" | bc)")
  cpuratios+=("$(echo "scale=4; ($gn / $cn) / ($g1 / $c1)" | bc)")
  printf "round %d: one world %.1f game s per wall s (%d MB peak); %d worlds %.1f game s in %.2f s wall (%.2f s processor, %d MB peak) = %.1f; efficiency %.2f, per processor second %.2f; load %s\n" \
    "$r" "$one" $((m1 / 1024)) "$jobs" "$gn" "$wn" "$cn" $((mn / 1024)) "$many" "${effs[-1]}" "${cpuratios[-1]}" "$(cut -d' ' -f1 /proc/loadavg)"
done
printf "efficiency %.2f (bar 0.80), per processor second %.2f: the median of %d rounds, %d worlds on %d cores\n" \
  "$(printf "%s\n" "${effs[@]}" | median)" "$(printf "%s\n" "${cpuratios[@]}" | median)" "$rounds" "$jobs" "$(nproc)"

serial=0
serialcpu=0
for k in $(seq 1 "$jobs"); do
  read -r g w c m <<< "$(run 1 "$k")"
  serial=$(echo "$serial + $w" | bc)
  serialcpu=$(echo "$serialcpu + $c" | bc)
done
read -r gn wn cn mn <<< "$(run "$jobs")"
printf "the same %d jobs one at a time: %.2f s wall (%.2f s processor), all at once %.2f s (%.2f s); efficiency on the same work %.2f, per processor second %.2f\n" \
  "$jobs" "$serial" "$serialcpu" "$wn" "$cn" "$(echo "scale=4; $serial / ($jobs * $wn)" | bc)" "$(echo "scale=4; $serialcpu / $cn" | bc)"

# The same jobs as separate processes, all at once: wall time from the first start to the last end.
start=$(date +%s.%N)
for k in $(seq 1 "$jobs"); do
  "$game" --headless --autoplay --seconds "$seconds" --seed "$k" --date 2026-03-05 \
    --data-dir "$work/proc-$k" --report "$work/proc-$k.jsonl" 2>/dev/null &
done
wait
wp=$(echo "$(date +%s.%N) - $start" | bc)
printf "the same %d jobs as %d processes at once: %.2f s wall; efficiency on the same work %.2f\n" \
  "$jobs" "$jobs" "$wp" "$(echo "scale=4; $serial / ($jobs * $wp)" | bc)"
