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
