#!/usr/bin/env bash
# Installs what is missing, builds kv4 with AddressSanitizer and UBSan, and runs every test.
# Set KV4_SANITIZE=OFF for a plain build.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

build_dir=${KV4_BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DKV4_SANITIZE="${KV4_SANITIZE:-ON}" \
  -DKV4_BUILD_TESTS=ON
cmake --build "$build_dir" --parallel "$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
