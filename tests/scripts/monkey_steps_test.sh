#!/usr/bin/env bash
# scripts/monkey reads a seed's steps from its log as a number, whatever bytes
# the log holds: a box's text cut inside a character, a file's own
# Windows-1251. Run under a UTF-8 locale, where sed's "." matches neither.
# It also gives each seed the aim it is run and reported with.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/lib/monkey.sh"
logs="$root/tests/fixtures/monkey"
failures=0

expect() {
  local what=$1 want=$2 got
  got=$("${@:3}" 2>/dev/null) && status=0 || status=$?
  if [ "$status:$got" != "$want" ]; then
    printf 'FAIL %s: got status:output %q, want %q\n' "$what" "$status:$got" "$want"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}

# log, the most steps, what is read (status:number)
cases=(
  "seed-cut-text.log 400 0:135"
  "seed-cut-text.log 100 0:100"
  "seed-cut-last-line.log 400 0:99"
  "seed-no-step.log 400 0:0"
)
for c in "${cases[@]}"; do
  read -r log most want <<<"$c"
  expect "steps of $log (at most $most)" "$want" monkey_steps_of "$logs/$log" "$most"
done
# A log that is not there, or a number that is none, stops the script.
expect "steps of a missing log" "2:" monkey_steps_of "$logs/missing.log" 400
for bad in "" "135x" $'135\xd0' "-1" "1e3" "99999999999"; do
  expect "$(printf '%q' "$bad") as a number" "2:" monkey_number "a value" "$bad"
done
expect "400 as a number" "0:" monkey_number "a value" 400

# the run's aim, a seed, the seed's aim (status:aim)
cases=(
  "mixed 3 0:0"
  "mixed 4 0:1"
  "mixed 5 0:1"
  "mixed 281474976710655 0:0"
  "1 3 0:1"
  "0 4 0:0"
)
for c in "${cases[@]}"; do
  read -r monkey_aimed seed want <<<"$c"
  expect "aim of seed $seed in a run aimed $monkey_aimed" "$want" monkey_aim_of "$seed"
done
for aim in 0 1 mixed; do
  expect "$aim as an aim" "0:" monkey_check_aim "$aim"
done
for bad in "" "2" "yes" "mixed1"; do
  expect "$(printf '%q' "$bad") as an aim" "2:" monkey_check_aim "$bad"
done

((failures == 0))
