#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are
# missing. Run as root (or through sudo); prints what it would do otherwise.
set -euo pipefail
packages=(cmake g++ make libgtest-dev tmux man-db lintian)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]}; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}"
