#!/bin/sh
# Plays the two screen scripts headless from fresh data dirs and checks what the
# report and the store say: the screens in order, the coins paid, the lost match.
#   scripts/screens_check.sh BUILD_DIR
set -eu
build=${1:?usage: screens_check.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
game="$build/linebrawl"
work=$(mktemp -d /tmp/lbscreens.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The scripts need a match in which --autoplay's stickman dies; whether it does depends on
# the seed (and on the fighting rules of the day), so the first seed of a few that gets
# there (and, for the walk, earns a coin before its last death) is used. A run that fails for another reason than a win without a death fails.
play() {  # play NAME SCRIPT: runs from a fresh data dir until a seed reaches the revive offer
  for seed in 3 5 7 9 11 13; do
    rm -rf "$work/$1" "$work/$1.jsonl"
    if "$game" --headless --autoplay --seed $seed --data-dir "$work/$1" --script "$2" \
        --report "$work/$1.jsonl" > "$work/$1.log" 2>&1; then
      echo "$1: seed $seed"
      return 0
    fi
    grep -q "wait Revive/Panel/Window/Watch" "$work/$1.log" && continue
    # A match lost before the player earned a coin offers no coin bonus to double.
    grep -q "wait Ingame/Results/Window/Bonus" "$work/$1.log" &&
      grep -q '"coins":0,"event":"results"' "$work/$1.jsonl" && continue
    cat "$work/$1.log"; exit 1
  done
  echo "$1: no seed brought the revive offer"; cat "$work/$1.log"; exit 1
}

# 1. The walk: menu, options, a revive through a video, the results' bonus, the menu.
play walk "$here/screens_walk.script"
balance=$("$game" prefs get UserCoin --data-dir "$work/walk" 2>/dev/null | tail -n 1)
python3 - "$work/walk.jsonl" "$balance" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
shown = [e["name"] for e in events if e["event"] == "screen" and e["shown"]]
want = ["reward", "menu", "options", "menu", "pregame", "hud", "revive", "results", "menu"]
it = iter(shown)
missing = [w for w in want if not any(s == w for s in it)]
assert not missing, f"screens shown {shown}, expected in order {want}"
res = [e for e in events if e["event"] == "results"]
assert len(res) == 1, res
coins = {e["reason"]: e["change"] for e in events if e["event"] == "coins"}
earned, mult = res[0]["coins"], res[0]["multiplier"]
assert coins.get("video_bonus") == earned * mult, (coins, res)
match = coins["results"] + coins["video_bonus"]
assert match == earned * (mult + 1), (match, earned, mult)
stored = int(sys.argv[2])
assert stored == coins.get("daily_reward", 0) + match, (stored, coins)
revived = [e for e in events if e["event"] == "ad" and e.get("format") == "rewarded" and e.get("outcome") == "rewarded"]
assert len(revived) == 2, revived
print(f"walk: screens {shown}; results {earned} x ({mult} + 1) = {match}; stored balance {stored}"
      f" (with the day's reward {coins.get('daily_reward', 0)})")
PY

# 2. The offer runs out: lost 10 s after it showed, results follow.
play timeout "$here/revive_timeout.script"
python3 - "$work/timeout.jsonl" <<'PY'
import json, sys
events = [json.loads(l) for l in open(sys.argv[1])]
offer = next(e["t"] for e in events if e["event"] == "screen" and e["name"] == "revive" and e["shown"])
gone = next(e["t"] for e in events if e["event"] == "screen" and e["name"] == "revive" and not e["shown"])
end = next(e for e in events if e["event"] == "match_end")
assert not end["won"], end
assert abs(gone - offer - 10.0) < 0.05, (offer, gone)
assert abs(end["t"] - gone - 2.5) < 0.05, (gone, end)
print(f"timeout: offer at {offer:.2f} s, gone at {gone:.2f} s, lost match at {end['t']:.2f} s")
PY
