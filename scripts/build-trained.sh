#!/usr/bin/env bash
# Builds targets in a Release tree whose engine is compiled with the counts of a training
# run: the counting engine's typing_bench types every language's sample and gesture_bench
# draws its English words, then the targets are built with those counts. The run is made
# again once an engine file is newer than it.
# Usage: scripts/build-trained.sh BUILD_DIR [CMAKE_OPTION...] -- TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 ]]; then
  echo "usage: scripts/build-trained.sh BUILD_DIR [CMAKE_OPTION...] -- TARGET..." >&2
  exit 2
fi
build_dir=$1
shift
options=()
while [[ $# -gt 0 && $1 != -- ]]; do
  options+=("$1")
  shift
done
[[ ${1:-} == -- ]] && shift
targets=("$@")
jobs=${KV4_JOBS:-$(nproc)}

configure() {
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV4_BUILD_BENCH=ON \
    ${options[@]+"${options[@]}"} -DKV4_ENGINE_PROFILE="$1" > /dev/null
}

stamp=$build_dir/engine-profile.stamp
if [[ ! -f $stamp || -n $(find engine bench/typing_sample_*.txt -newer "$stamp" -print -quit) ]]; then
  echo "build-trained: counting the engine's branches while typing and drawing words"
  configure generate
  cmake --build "$build_dir" --parallel "$jobs" --target typing_bench gesture_bench
  # The build's own runs of the engine (the database writers) count too: only the
  # training run's counts are kept.
  find "$build_dir" -name '*.gcda' -delete
  "$build_dir/bench/typing_bench" all > /dev/null
  "$build_dir/bench/gesture_bench" --noise=0.1 > /dev/null
  touch "$stamp"
fi
configure use
if [[ ${#targets[@]} -gt 0 ]]; then
  cmake --build "$build_dir" --parallel "$jobs" --target "${targets[@]}"
else
  cmake --build "$build_dir" --parallel "$jobs"
fi
