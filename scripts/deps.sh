#!/usr/bin/env bash
# Installs, only where missing, every Debian package that building and testing kv4 needs.
# One list; apt-get update runs once, and only when something must be installed.
set -euo pipefail

PACKAGES=(
  cmake
  g++
  ninja-build
  pkg-config
  libgtest-dev
  libgmock-dev
  python3
  unicode-data
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
