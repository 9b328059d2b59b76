# Shared by the project's scripts: install what is missing, then configure and build.
# shellcheck shell=bash

VRNK_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n libxkbcommon-dev
               libdevil-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev)

vrnk_root() { cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd; }

vrnk_ensure_packages() {
  local missing=() p
  for p in "${VRNK_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
  fi
}

vrnk_jobs() { nproc 2>/dev/null || echo 2; }

# The environment the tests run in: the offscreen Qt platform and the
# sanitizers' settings. Freed memory is filled, so that a stale index that
# Qt reads after the table under it changed crashes at once instead of
# reading old bytes.
vrnk_test_environment() {
  local root=$1
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:max_free_fill_size=4096:free_fill_byte=190"
  export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}
