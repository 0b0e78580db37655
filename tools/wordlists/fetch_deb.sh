#!/usr/bin/env bash
# Downloads one Debian package and unpacks its files into a folder without installing it,
# so that its dependencies (Onboard's GUI for onboard-data) never come onto the machine.
# Usage: fetch_deb.sh PACKAGE DEST_DIR STAMP_FILE
set -euo pipefail
pkg=$1 dest=$2 stamp=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cd "$work"
# apt's download user needs to write here.
chown _apt "$work" 2>/dev/null || true

if ! apt-get download -q "$pkg"; then
  # A fresh machine may have no package lists yet.
  if [[ $(id -u) -eq 0 ]]; then
    apt-get update -q
    apt-get download -q "$pkg"
  else
    echo "fetch_deb: cannot download $pkg (run 'apt-get update' as root?)" >&2
    exit 1
  fi
fi

deb=$(ls "$work"/*.deb)
rm -rf "$dest"
mkdir -p "$dest"
dpkg-deb -x "$deb" "$dest"
mkdir -p "$(dirname "$stamp")"
echo "$pkg $(dpkg-deb -f "$deb" Version)" > "$stamp"
