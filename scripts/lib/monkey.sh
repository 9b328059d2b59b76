# What scripts/monkey reads from a seed's log, apart so that a test can run it.
# shellcheck shell=bash

# Ends the script (or the subshell it runs in) with a message and status 2
# unless $2 is a whole number; $1 names it.
monkey_number() {
  if ! [[ $2 =~ ^[0-9]{1,9}$ ]]; then
    echo "scripts/monkey: $1 is not a number: '$2'" >&2
    exit 2
  fi
}

# The last step a seed's log names ("monkey seed N step M: ..."), at most $2;
# 0 when the log names none; status 2 when the log cannot be read. The log
# holds any bytes (a text cut inside a character, a file's own Windows-1251),
# so it is read as bytes: under a UTF-8 locale sed's "." matches no broken
# character and leaves it behind the number.
monkey_steps_of() {
  local log=$1 most=$2 n
  if ! n=$(LC_ALL=C sed -n 's/^monkey seed [0-9][0-9]* step \([0-9][0-9]*\): .*/\1/p' "$log" | tail -n 1); then
    echo "scripts/monkey: cannot read $log" >&2
    exit 2
  fi
  n=${n:-0}
  monkey_number "the last step of $log" "$n"
  n=$((10#$n))
  echo $((n > most ? most : n))
}

# ---------------------------------------------------------------- the search
#
# New seeds of the monkey, shared by scripts/monkey and scripts/monkey-mutants.
# The caller sets:
#   monkey_program  the tests_editor binary
#   monkey_logs     the folder each seed's log goes to (seed-N.log)
#   monkey_steps, monkey_dialogs, monkey_aimed, monkey_jobs, monkey_limit
#                   as VRNK_MONKEY_STEPS, _DIALOGS, _AIMED (0, 1 or mixed),
#                   _JOBS, and the seconds one seed may take before it counts
#                   as hung
# and may define monkey_counts SEED RC: false when a failing seed is to be
# passed over (its log is kept as seed-N.passed.log) and the search goes on.
# monkey_search SECONDS then sets monkey_found (the failing seed, empty when
# none), monkey_found_rc, monkey_found_after (seconds into the search),
# monkey_seeds and monkey_total_steps. Failing seeds' logs stay; the others go.

declare -A monkey_seed_of=()

# Ends the script with a message and status 2 unless $1 is an aim: 0, 1 or mixed.
monkey_check_aim() {
  [[ $1 =~ ^(0|1|mixed)$ ]] && return 0
  echo "scripts/monkey: VRNK_MONKEY_AIMED is not 0, 1 or mixed: '$1'" >&2
  exit 2
}

# Whether seed $1 runs aimed (1) or not (0). Mixed runs every third seed
# unaimed: the aims spend their steps where faults lived, and the plain walk
# reaches states they pass by (a typed row beside a refused panel, then a
# tick), so a run takes both.
monkey_aim_of() {
  if [ "$monkey_aimed" = mixed ]; then
    echo $(($1 % 3 == 0 ? 0 : 1))
  else
    echo "$monkey_aimed"
  fi
}

# One seed of $1 (a program) into the log $3. The shell that runs it becomes
# `timeout`, which passes a stop on to the program: run it with & or in ( ).
monkey_exec_seed() {
  VRNK_MONKEY_SEED=$2 VRNK_MONKEY_STEPS=$monkey_steps VRNK_MONKEY_DIALOGS=$monkey_dialogs \
    VRNK_MONKEY_AIMED=$(monkey_aim_of "$2") exec timeout -k 10 "$monkey_limit" \
    "$1" --gtest_filter=MonkeySeed.FromTheEnvironment >"$3" 2>&1
}

# A seed's log passed: the program lived and the test passed.
monkey_passed() { grep -aq '^\[  PASSED  \] 1 test' "$1"; }

# The line that says where a seed failed, if it says so.
monkey_failure_line() { LC_ALL=C grep -a -m1 '^monkey seed [0-9]* FAILED at step' "$1" || true; }

# How a seed failed, to tell two failures of one seed apart: the line that
# says where, else the last step it took and the sanitizer's or the
# program's first words of an error.
monkey_failure() {
  local line
  line=$(monkey_failure_line "$1")
  if [ -z "$line" ]; then
    line="after step $(monkey_steps_of "$1" 999999999): $(LC_ALL=C grep -a -m1 -o 'ERROR: [A-Za-z]*: [A-Za-z-]*\|ASSERT[^:]*\|terminate called.*' "$1" || true)"
  fi
  echo "$line"
}

# The seeds still running are stopped and their logs removed.
monkey_stop_seeds() {
  local pid
  for pid in "${!monkey_seed_of[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  for pid in "${!monkey_seed_of[@]}"; do
    rm -f "$monkey_logs/seed-${monkey_seed_of[$pid]}.log"
  done
  monkey_seed_of=()
}

monkey_search() {
  local seconds=$1 start=$SECONDS judged=0 rc pid seed n t0
  monkey_found=
  monkey_found_rc=
  monkey_found_after=
  monkey_seeds=0
  monkey_total_steps=0
  mkdir -p "$monkey_logs"
  while :; do
    # New seeds while there is time and room.
    while ((SECONDS - start - judged < seconds && ${#monkey_seed_of[@]} < monkey_jobs)); do
      seed=$(od -An -N6 -tu8 /dev/urandom | tr -d ' ')
      monkey_exec_seed "$monkey_program" "$seed" "$monkey_logs/seed-$seed.log" &
      monkey_seed_of[$!]=$seed
    done
    ((${#monkey_seed_of[@]} > 0)) || break
    # The next seed that ends is counted; a failure stops the search.
    rc=0
    pid=
    wait -n -p pid "${!monkey_seed_of[@]}" || rc=$?
    seed=${monkey_seed_of[${pid:?wait named no seed}]}
    unset "monkey_seed_of[$pid]"
    monkey_seeds=$((monkey_seeds + 1))
    n=$(monkey_steps_of "$monkey_logs/seed-$seed.log" "$monkey_steps")
    monkey_total_steps=$((monkey_total_steps + n))
    if [ "$rc" = 0 ] && monkey_passed "$monkey_logs/seed-$seed.log"; then
      rm -f "$monkey_logs/seed-$seed.log"
      continue
    fi
    # The time a judge takes is no time of the search.
    t0=$SECONDS
    if declare -F monkey_counts >/dev/null && ! monkey_counts "$seed" "$rc"; then
      judged=$((judged + SECONDS - t0))
      mv "$monkey_logs/seed-$seed.log" "$monkey_logs/seed-$seed.passed.log"
      continue
    fi
    judged=$((judged + SECONDS - t0))
    monkey_found=$seed
    monkey_found_rc=$rc
    monkey_found_after=$((SECONDS - start - judged))
    break
  done
  # A failure leaves the other seeds of the search unfinished: they are stopped.
  monkey_stop_seeds
}
