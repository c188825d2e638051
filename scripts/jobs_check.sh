#!/bin/sh
# --jobs: three worlds at once must each play exactly the game of the same run alone.
# Job k's lines of the merged report, with their "job" field taken out, are compared
# byte for byte with the report of `--seed seed+k --data-dir DIR/job-k` played alone.
# The same run kept to two cores, where the worlds turn round the cores, must merge the
# same report. Also checks that bad --jobs values are refused as usage errors.
#   scripts/jobs_check.sh BUILD_DIR
set -eu
build=${1:?usage: jobs_check.sh BUILD_DIR}
game="$build/linebrawl"
work=$(mktemp -d /tmp/lbjobs.XXXXXX)
trap 'rm -rf "$work"' EXIT
seed=41
jobs=3
run="--headless --autoplay --matches 1 --date 2026-03-05"

"$game" $run --seed $seed --jobs $jobs --data-dir "$work/together" --report "$work/merged.jsonl" 2>/dev/null
k=0
while [ $k -lt $jobs ]; do
  "$game" $run --seed $((seed + k)) --data-dir "$work/alone/job-$k" --report "$work/alone-$k.jsonl" 2>/dev/null
  # Exactly the lines that start with this job's field, with the field (and its comma) removed.
  grep "^{\"job\":$k[,}]" "$work/merged.jsonl" | sed "s/^{\"job\":$k,\{0,1\}/{/" > "$work/job-$k.jsonl"
  [ -s "$work/alone-$k.jsonl" ] || { echo "job $k: the run alone wrote no report"; exit 1; }
  if ! cmp -s "$work/job-$k.jsonl" "$work/alone-$k.jsonl"; then
    echo "job $k differs from its run alone:"; diff "$work/job-$k.jsonl" "$work/alone-$k.jsonl" | head; exit 1
  fi
  [ -f "$work/together/job-$k/store.db" ] || { echo "job $k: no store in together/job-$k"; exit 1; }
  echo "job $k: $(wc -l < "$work/alone-$k.jsonl") lines, identical to its run alone"
  k=$((k + 1))
done
# On two cores the three worlds take turns round them; the game must not see it.
two=$(awk '/^Cpus_allowed_list/ {print $2}' /proc/self/status | tr ',' '\n' |
  awk -F- '{ hi = ($2 == "" ? $1 : $2); for (c = $1; c <= hi; c++) print c }' | head -2 | paste -sd, -)
if command -v taskset > /dev/null && [ "${two#*,}" != "$two" ]; then
  taskset -c "$two" "$game" $run --seed $seed --jobs $jobs --data-dir "$work/turning" --report "$work/turning.jsonl" 2>/dev/null
  cmp -s "$work/turning.jsonl" "$work/merged.jsonl" || { echo "on cores $two the merged report differs"; exit 1; }
  echo "on cores $two: the same merged report"
fi
total=$(wc -l < "$work/merged.jsonl")
sum=$(cat "$work"/alone-*.jsonl | wc -l)
[ "$total" -eq "$sum" ] || { echo "the merged report has $total lines, the runs alone $sum"; exit 1; }

refused() {  # refused WHY ARGS...: exit status 2 and a message naming --jobs
  why=$1; shift
  set +e
  "$game" "$@" > "$work/out" 2>&1
  status=$?
  set -e
  [ $status -eq 2 ] || { echo "exit $status, not 2, for: $*"; exit 1; }
  grep -q -- "--jobs" "$work/out" || { echo "no word of --jobs for $why:"; cat "$work/out"; exit 1; }
}
refused "zero" --headless --autoplay --jobs 0
refused "too many" --headless --autoplay --jobs 65
refused "not a number" --headless --autoplay --jobs 2x
refused "hex" --headless --autoplay --jobs 0x2
refused "no value" --headless --autoplay --jobs
refused "a window" --autoplay --jobs 2
refused "no autoplay" --headless --jobs 2
"$game" --help | grep -q -- "--jobs N" || { echo "--help does not list --jobs"; exit 1; }
echo "jobs: ok"
