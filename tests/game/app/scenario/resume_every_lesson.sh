#!/usr/bin/env bash
# The guided tutorial from a fresh install, with the game stopped at the start of every lesson and
# started again four minutes later on the same writable folder: each time the tower, the tickets and
# the lesson are kept, and the rest of the shipped script still plays the tutorial to its end.
#   resume_every_lesson.sh LANTERNHILL TUTORIAL.PLAY WORK_DIR
# A restarted lesson shows its first lines again: the player reads them through (the taps of the
# table below) before the script goes on. Where the four minutes away finished what a lesson waits
# for (the first delivery), the lesson has moved on and the script goes on from the next one; where the
# game stopped before a lesson's step was taken (the caught visitor still walking inside), the lesson
# is played again.
set -euo pipefail
game=$1 script=$2 work=$3
rm -rf "$work" && mkdir -p "$work"

# stage | taps reading the restarted lesson through | where the script goes on
cases=(
  "1|1|1" "2|0|2" "3|0|4" "4|0|4" "5|0|5" "6|0|6"
  "7|0|7" "8|0|8" "9|0|9" "10|0|9" "11|7|11" "99|2|99"
)
failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r stage taps resume <<<"$row"
  dir=$work/stage-$stage
  mkdir -p "$dir/writable"
  stop=$(grep -n "^# Stage $stage:" "$script" | cut -d: -f1)
  from=$(grep -n "^# Stage $resume:" "$script" | cut -d: -f1)
  head -n $((stop - 1)) "$script" >"$dir/before.play"
  printf 'state before.json\n' >>"$dir/before.play"
  {
    printf 'jump 240\nseed 7\nboot\nuntil SplashSceneLayer 2s\nwait 4s\nexpect-none SplashSceneLayer\nwait 1s\n'
    printf 'state resumed.json\n'
    for _ in $(seq 1 "$taps"); do printf 'wait 1.5s\ntapat 320 300\n'; done
    tail -n +"$from" "$script"
    printf '\nstate after.json\n'
  } >"$dir/after.play"
  if ! "$game" --headless --play "$dir/before.play" --writable "$dir/writable" --out "$dir" >"$dir/before.log" 2>&1 ||
     ! "$game" --headless --play "$dir/after.play" --writable "$dir/writable" --out "$dir" >"$dir/after.log" 2>&1; then
    echo "FAIL stage $stage: $(tail -1 "$dir/after.log" 2>/dev/null; tail -1 "$dir/before.log")"
    failed=$((failed + 1))
    continue
  fi
  if python3 - "$dir" "$stage" <<'PY'
import json, sys
d = sys.argv[1]
before, resumed, after = (json.load(open(f"{d}/{n}.json")) for n in ("before", "resumed", "after"))
floors = lambda s: [(f["floor"], f["type"]) for f in s["floors"]]
ok = (resumed["tutorialType"] >= before["tutorialType"] and resumed["tickets"] >= before["tickets"]
      and floors(resumed) == floors(before) and after["tutorialType"] == 99)
sys.exit(0 if ok else 1)
PY
  then
    echo "ok   stage $stage: kept across the restart, the tutorial played to its end"
  else
    echo "FAIL stage $stage: the tower, tickets or lesson were not kept, or the tutorial did not end"
    failed=$((failed + 1))
  fi
done
echo "$(( ${#cases[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
