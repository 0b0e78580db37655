#!/usr/bin/env bash
# Installs what is missing, builds kv4-server in a Release tree and runs it in the
# foreground; it prints the socket path and stops on Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/deps.sh

build_dir=${KV4_BUILD_DIR:-build/release}
# The engine compiled with the counts of a training run (the first build makes it).
./scripts/build-trained.sh "$build_dir" -DKV4_BUILD_TESTS=OFF -- kv4-server hdb-images
# The handwriting databases are read from the build tree instead of the system's folder.
KV4_HDB_DIR="$(cd "$build_dir" && pwd)/data/hdb"
export KV4_HDB_DIR

if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kv4-runtime.XXXXXX")  # mode 0700
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  echo "run.sh: XDG_RUNTIME_DIR is not set; using the private folder $XDG_RUNTIME_DIR"
fi
echo "run.sh: socket $XDG_RUNTIME_DIR/kv4.sock"
"$build_dir/server/kv4-server"
