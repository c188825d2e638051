#!/usr/bin/env bash
# Installs the Debian packages the game needs (only those missing) and
# configures + builds a tree. Sourced by ./play and ./test.
set -euo pipefail

LB_PACKAGES=(g++ cmake ninja-build pkg-config ccache
  libbullet-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev fonts-dejavu-core googletest libgtest-dev libbenchmark-dev
  xvfb xauth desktop-file-utils xdg-utils python3)

# Only ./test needs these: clang and its runtime for the libFuzzer harnesses.
LB_TEST_PACKAGES=(clang libclang-rt-14-dev)

lb_install_packages() {
  local missing=()
  for p in "${LB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "Missing packages (${missing[*]}) and no root rights: install them and run again." >&2
      exit 1
    fi
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# lb_build DIR [extra cmake args...]; LB_BUILD_TARGET=name builds that target alone.
lb_build() {
  local dir="$1"; shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$LB_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${LB_BUILD_TARGET:+--target "$LB_BUILD_TARGET"}
}
