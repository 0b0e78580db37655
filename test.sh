#!/usr/bin/env bash
# Installs what is missing, builds kv4 with AddressSanitizer and UBSan, and runs every test.
# Set KV4_SANITIZE=OFF for a plain build. "./test.sh thread" instead builds the plug-ins'
# thread tests with ThreadSanitizer (build/tsan, no built-in data) and runs them.
set -euo pipefail
cd "$(dirname "$0")"

# KV4_JOBS caps the build and test jobs (a shared machine); all cores by default.
jobs=${KV4_JOBS:-$(nproc)}

./scripts/deps.sh

if [[ ${1:-} == thread ]]; then
  build_dir=${KV4_BUILD_DIR:-build/tsan}
  cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DKV4_SANITIZE=OFF \
    -DKV4_SANITIZE_THREAD=ON \
    -DKV4_BUILD_DATA=OFF \
    -DKV4_BUILD_TESTS=ON
  cmake --build "$build_dir" --parallel "$jobs" --target plugin_thread_test hwr_plugin_test
  ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" -L thread
  exit
fi

build_dir=${KV4_BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DKV4_SANITIZE="${KV4_SANITIZE:-ON}" \
  -DKV4_BUILD_TESTS=ON
cmake --build "$build_dir" --parallel "$jobs"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"
