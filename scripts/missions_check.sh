#!/bin/sh
# Dated runs of the daily missions and the reward calendar from a fresh data dir,
# checked against the report and the store:
#   2026-03-05: the calendar opens on its first tile, Collect pays it, three missions
#   of distinct kinds exist; a second start that day shows no calendar and changes
#   no mission; autoplayed matches advance Kill, DealDamage, Headshot and Win by what
#   match_end credits; a done mission pays its reward once; 2026-03-08 brings new
#   missions and day 2; 2026-03-01 changes nothing. Then the doubled collect with
#   house ads (watched), no ads and a skipped video.
#   scripts/missions_check.sh BUILD_DIR
set -eu
build=${1:?usage: missions_check.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
game="$build/linebrawl"
work=$(mktemp -d /tmp/lbmissions.XXXXXX)
trap 'rm -rf "$work"' EXIT
data="$work/data"
prefs() { "$game" prefs list --data-dir "$data"; }
run() {  # run NAME DATE ARGS...: one headless run with its report
  name=$1 date=$2
  shift 2
  "$game" --headless --date "$date" --data-dir "$data" --report "$work/$name.jsonl" "$@" > "$work/$name.log" 2>&1 ||
    { cat "$work/$name.log"; exit 1; }
}

# Seed 54 draws Win, DealDamage and Kill on the first day.
run first 2026-03-05 --seed 54 --script "$here/collect_reward.script"
prefs > "$work/first.json"
run again 2026-03-05 --seed 2 --seconds 2
prefs > "$work/again.json"
run play 2026-03-05 --seed 4 --autoplay --matches 12
prefs > "$work/play.json"
python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
ev = lambda n: [json.loads(l) for l in open(f"{w}/{n}.jsonl")]
first, again, play = (json.load(open(f"{w}/{n}.json")) for n in ("first", "again", "play"))
e = ev("first")
paid = [x for x in e if x["event"] == "daily_reward"]
assert [(p["day"], p["amount"], p["doubled"]) for p in paid] == [(1, 100, False)], paid
assert first["UserCoin"] == 100 and first["DailyRewardDay"] == "2026:3:5:0", first
kinds = [first[f"DailyMissionType{i}"] for i in range(3)]
assert len(set(kinds)) == 3 and sorted(kinds) == [0, 2, 3], kinds
assert len([x for x in e if x["event"] == "mission"]) == 3
a = ev("again")
assert not [x for x in a if x["event"] == "screen" and x["name"] == "reward"], "no calendar the same day"
assert not [x for x in a if x["event"] == "mission"], "the same missions the same day"
assert again == first, (again, first)
ends = [x for x in ev("play") if x["event"] == "match_end"]
credit = {0: sum(x["kills"] for x in ends), 2: sum(x["won"] for x in ends),
          3: sum(x["damage"] for x in ends), 6: sum(x["headshots"] for x in ends)}
for i in range(3):
    kind, target = play[f"DailyMissionType{i}"], play[f"DailyMissionAmount{i}"]
    got = play[f"DailyMissionProgress{i}"]
    want = credit[kind]
    # A mission takes no more progress once done; the report that finished it may overshoot.
    ok = abs(got - want) < 0.01 or (got >= target and want >= got)
    assert ok, (kind, got, want, target)
    print(f"kind {kind}: progress {got:g} of {target:g}, match_end credits {want:g}")
PY

# A done mission pays its reward once: more matches until one is done, then its row's
# collect button is tapped twice.
done_slot() {
  "$game" prefs list --data-dir "$data" | python3 -c '
import json, sys
p = json.load(sys.stdin)
print(next((i for i in range(3) if p[f"DailyMissionProgress{i}"] >= p[f"DailyMissionAmount{i}"]), ""))'
}
for more in 1 2 3 4 5; do
  [ -n "$(done_slot)" ] && break
  run more 2026-03-05 --seed $((10 + more)) --autoplay --matches 10
done
slot=$(done_slot)
[ -n "$slot" ] || { echo "no mission done after the extra matches"; exit 1; }
cat > "$work/collect.script" <<SCRIPT
1.8 tap Menu/Missions
+0.5 tap Missions/Window/Rows/Row$slot/Button
+0.3 tap Missions/Window/Rows/Row$slot/Button
+0.3 tap Missions/Window/Close
+0.3 quit
SCRIPT
before=$("$game" prefs get UserCoin --data-dir "$data" | tail -n 1)
run collect 2026-03-05 --seed 1 --script "$work/collect.script"
after=$("$game" prefs get UserCoin --data-dir "$data" | tail -n 1)
python3 - "$work/collect.jsonl" "$before" "$after" "$slot" <<'PY'
import json, sys
ev = [json.loads(l) for l in open(sys.argv[1])]
got = [e for e in ev if e["event"] == "mission" and e["collected"]]
assert len(got) == 1 and got[0]["slot"] == int(sys.argv[4]), got
factor = {"Kill": 50, "Win": 150, "DealDamage": 0.12}[got[0]["type"]]
reward = round(got[0]["amount"] * factor)
assert int(sys.argv[3]) - int(sys.argv[2]) == reward, (sys.argv[2], sys.argv[3], reward)
print(f"collected {got[0]['type']} in slot {got[0]['slot']} once: +{reward}")
PY

# Three days later: new missions and the calendar's day 2; then the clock goes back.
run later 2026-03-08 --seed 7 --script "$here/collect_reward.script"
prefs > "$work/later.json"
run back 2026-03-01 --seed 8 --seconds 2
prefs > "$work/back.json"
python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
ev = [json.loads(l) for l in open(f"{w}/later.jsonl")]
later, back = (json.load(open(f"{w}/{n}.json")) for n in ("later", "back"))
made = [e for e in ev if e["event"] == "mission"]
assert len(made) == 3 and all(e["progress"] == 0 for e in made), made
assert later["MissionDay"] == "8:3:2026", later
assert [(e["day"], e["amount"]) for e in ev if e["event"] == "daily_reward"] == [(2, 150)]
assert back == later, "moving the date backwards changes nothing"
print("2026-03-08: new missions, day 2 paid 150; 2026-03-01: nothing changed")
PY

# The doubled collect: a watched house video pays twice, no ads and a skipped video once.
for case in "house watch 200" "none watch 100" "house skip 100"; do
  set -- $case
  rm -rf "$data"
  run x2 2026-03-05 --seed 3 --ads "$1" --ad-viewer "$2" --script "$here/collect_reward_x2.script"
  coins=$("$game" prefs get UserCoin --data-dir "$data" | tail -n 1)
  [ "$coins" = "$3" ] || { echo "--ads $1 --ad-viewer $2: $coins coins, expected $3"; exit 1; }
  echo "--ads $1 --ad-viewer $2: $coins coins"
done
echo "missions check passed"
