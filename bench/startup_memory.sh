#!/usr/bin/env bash
# Start-up time and peak memory of the game, re-measured in one run:
#   - once with an empty cache of generated art and sound (the first start of a build),
#     then every mode with the cache filled;
#   - wall time from exec to the first frame on the screen (median of the runs),
#     with the processor time the game reports for the same span;
#   - peak resident set size (median), for a window with audio, a window without
#     audio (no audio driver: the game runs silent) and a headless run.
# Runs under its own virtual display (xvfb-run) with SDL's dummy audio driver, so
# the figures do not depend on a desktop or a sound card.
#
#   bench/startup_memory.sh [build dir] [runs] [seconds per run]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-5}"
seconds="${3:-8}"
game="$build/linebrawl"
[ -x "$game" ] || { echo "startup_memory: no $game (build first)" >&2; exit 1; }
source "$root/bench/under_xvfb.sh"
lb_under_xvfb startup_memory "$0" "$build" "$runs" "$seconds"
export LINEBRAWL_CONTENT_DIR="${LINEBRAWL_CONTENT_DIR:-$root/content}"

# The measuring is done by Python: it notes the clock just before spawning the game,
# stamps the moment the game's first-frame log line arrives on its stderr pipe, and
# reads the child's own peak RSS from wait4 (a wrapper would report its own or the
# largest descendant's).
exec python3 - "$game" "$runs" "$seconds" <<'EOF'
import os, re, statistics, subprocess, sys, tempfile, time

game, runs, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3]
first_frame = re.compile(r"first frame after (\d+) ms \((\d+) ms of processor time\)")

def run(mode):
    data = tempfile.mkdtemp(prefix="lb-startup-")
    env = dict(os.environ)
    args = [game, "--seed", "1", "--data-dir", data, "--autostart", "--autoplay", "--seconds", seconds]
    if mode == "headless":
        args.insert(1, "--headless")
    # An unknown driver name makes SDL's audio start fail: the game then runs silent.
    env["SDL_AUDIODRIVER"] = "dummy" if mode == "window+audio" else "none-for-this-run"
    start = time.monotonic()
    p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = cpu = None
    for line in p.stderr:
        m = first_frame.search(line)
        if m and wall is None:
            wall = (time.monotonic() - start) * 1000.0
            cpu = int(m.group(2))
    _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        sys.exit(f"startup_memory: {mode} run failed (status {status})")
    return wall, cpu, usage.ru_maxrss / 1024.0

# The game keeps its drawn art and synthesized sound in the XDG cache folder: a
# fresh one here, so the first run shows the cost without it (cold) and the
# others what every later start of the same build pays.
os.environ["XDG_CACHE_HOME"] = tempfile.mkdtemp(prefix="lb-startup-cache-")
print(f"startup_memory: {os.cpu_count()} cores, {runs} runs of {seconds} s per mode (medians)")
print(f"{'mode':<14} {'first frame wall ms':>20} {'cpu ms':>8} {'peak RSS MB':>12}")
wall, cpu, rss = run("window+audio")
print(f"{'cold cache':<14} {wall:20.0f} {cpu:8.0f} {rss:12.1f}   (window+audio, first run of this build)")
for mode in ("window+audio", "window", "headless"):
    results = [run(mode) for _ in range(runs)]
    rss = statistics.median(r[2] for r in results)
    if mode == "headless":
        print(f"{mode:<14} {'-':>20} {'-':>8} {rss:12.1f}")
        continue
    walls = sorted(r[0] for r in results if r[0] is not None)
    cpus = [r[1] for r in results if r[1] is not None]
    if not walls:
        sys.exit(f"startup_memory: {mode}: no first-frame line in the log")
    print(f"{mode:<14} {statistics.median(walls):20.0f} {statistics.median(cpus):8.0f} {rss:12.1f}"
          f"   (wall {walls[0]:.0f}..{walls[-1]:.0f})")
EOF
