#!/usr/bin/env bash
# Streamed music on a loaded machine: runs the game (window, SDL's dummy audio
# driver, which takes blocks at the pace of a real device) while busy loops
# hold every core, and prints how much music was streamed and how many device
# blocks found a stream's ring short. Once with an empty cache (the music is
# synthesized on the bank's nice-10 worker while the game plays), then with the
# cache filled (streamed from the files).
#
#   bench/music_under_load.sh [build dir] [busy loops per core] [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
per_core="${2:-3}"
seconds="${3:-15}"
game="$build/linebrawl"
[ -x "$game" ] || { echo "music_under_load: no $game (build first)" >&2; exit 1; }
source "$root/bench/under_xvfb.sh"
lb_under_xvfb music_under_load "$0" "$build" "$per_core" "$seconds"
export LINEBRAWL_CONTENT_DIR="${LINEBRAWL_CONTENT_DIR:-$root/content}"
export SDL_AUDIODRIVER=dummy
export XDG_CACHE_HOME="$(mktemp -d -t lb-music-load-cache-XXXXXX)"
cores=$(nproc)
loops=$((cores * per_core))
spinners=()
stop() { for p in "${spinners[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap stop EXIT
for _ in $(seq "$loops"); do
  (while :; do :; done) &
  spinners+=("$!")
done
echo "music_under_load: $cores cores, $loops busy loops, $seconds s per run, $(uptime | sed 's/.*load/load/')"
for run in "empty cache" "filled cache"; do
  line=$("$game" --seed 1 --data-dir "$(mktemp -d -t lb-music-load-XXXXXX)" --autostart --autoplay \
           --seconds "$seconds" 2>&1 | grep -E "s of music streamed" || true)
  echo "$run: ${line:-no music was streamed}"
done
