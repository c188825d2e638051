#!/usr/bin/env bash
# Soak: N autoplayed matches across seeds, built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitize/, the tree of CI=true ./test).
# Fails on any sanitizer report, a non-finite number in a report (JSON writes
# it as null), or a wave longer than the game's wave limit (the fight must
# never stall). Not part of ./test: it takes minutes.
#   scripts/soak.sh [MATCHES] [SEEDS]       default 20 matches over 5 seeds
set -euo pipefail
LB_ROOT="$(cd "$(dirname "$0")/.." && pwd)"
source "$LB_ROOT/scripts/setup.sh"
matches="${1:-20}"
seeds="${2:-5}"
per_seed=$(( (matches + seeds - 1) / seeds ))
wave_limit="${LB_SOAK_WAVE_LIMIT:-120}"  # game seconds; the summary's longest_wave_seconds must stay within it

lb_install_packages
dir="$LB_ROOT/build-sanitize"
cmake -S "$LB_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLB_SANITIZE=ON -DLB_BENCH=OFF \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$dir" --target linebrawl -j "$(nproc 2>/dev/null || echo 2)"

out="$dir/soak"
rm -rf "$out" && mkdir -p "$out"
export LINEBRAWL_CONTENT_DIR="$LB_ROOT/content" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for seed in $(seq 1 "$seeds"); do
  report="$out/seed$seed.jsonl"
  log="$out/seed$seed.log"
  if ! "$dir/linebrawl" --headless --autoplay --matches "$per_seed" --seed "$seed" --date 2026-01-01 \
      --data-dir "$out/data$seed" --report "$report" >/dev/null 2>"$log"; then
    echo "soak: seed $seed: the game failed (exit status $?):"; tail -30 "$log"; failed=1; continue
  fi
  if grep -qE "runtime error:|AddressSanitizer|LeakSanitizer" "$log"; then
    echo "soak: seed $seed: sanitizer report:"; grep -E -A20 "runtime error:|Sanitizer" "$log" | head -40; failed=1
  fi
  # Slots of a death may be null (no killer); any other null was a NaN or an infinity.
  if grep -vE '"event":"death"' "$report" | grep -q ':null'; then
    echo "soak: seed $seed: non-finite value in the report:"; grep -vE '"event":"death"' "$report" | grep ':null' | head -5
    failed=1
  fi
  if grep '"event":"death"' "$report" | sed -E 's/"(killer|victim)":null//g' | grep -q ':null'; then
    echo "soak: seed $seed: non-finite value in a death event"; failed=1
  fi
  summary=$(grep '"event":"summary"' "$report" | tail -1)
  longest=$(printf '%s' "$summary" | grep -oE '"longest_wave_seconds":[0-9.eE+-]+' | cut -d: -f2)
  played=$(printf '%s' "$summary" | grep -oE '"matches":[0-9]+' | cut -d: -f2)
  if [ -z "$longest" ] || [ -z "$played" ]; then
    echo "soak: seed $seed: no summary in the report"; failed=1; continue
  fi
  if awk -v l="$longest" -v m="$wave_limit" 'BEGIN { exit !(l > m) }'; then
    echo "soak: seed $seed: a wave lasted $longest s, longer than the $wave_limit s limit"; failed=1
  fi
  echo "soak: seed $seed: $played matches, longest wave ${longest} s"
done
[ "$failed" -eq 0 ] && echo "soak: passed ($per_seed matches on each of $seeds seeds)"
exit "$failed"
