#!/usr/bin/env bash
# Installs, only where missing, every Debian package that building and testing kv4 needs;
# "deps.sh fuzz" adds clang and its libFuzzer for the fuzz target. One list; apt-get update
# runs once, and only when something must be installed.
set -euo pipefail

PACKAGES=(
  cmake
  g++
  ninja-build
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  python3
  nlohmann-json3-dev
  # Unicode's character database: the character tables, and Unihan for the handwriting data
  unicode-data
  # the handwriting databases' simplified/traditional maps: OpenCC's tables and opencc_dict
  opencc
  # the QML plug-ins: Qt 5 with its QML engine
  qtbase5-dev
  qtdeclarative5-dev
  # the QML module tests: Qt Quick Test's QML types (qmltestrunner)
  qml-module-qttest
  # the built-in language data: its tools, and the Debian word lists it reads
  nodejs
  wamerican
  wbritish
  wngerman
  wfrench
  witalian
  wspanish
  wportuguese
  wdutch
  wdanish
  wnorwegian
  wswedish
  wpolish
)
if [[ ${1:-} == fuzz ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

# Debian's npm is a package of its own; a Node.js build that brings npm along needs none.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
