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
