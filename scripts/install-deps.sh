#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are
# missing. Run as root (or through sudo); prints what it would do otherwise.
# The optional ones only let more tests run (lintian checks the package,
# debhelper builds it with dpkg-buildpackage):
# CI, which runs as root, gets them; elsewhere their tests skip.
set -euo pipefail
packages=(cmake g++ make libgtest-dev tmux man-db)
optional=(lintian debhelper)
missing=()
missing_optional=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
for p in "${optional[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_optional+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  if [ ${#missing[@]} -eq 0 ]; then
    echo "optional packages missing (their tests skip): ${missing_optional[*]}" >&2
    exit 0
  fi
  echo "missing packages: ${missing[*]}; install them with:" >&2
  echo "  sudo apt-get install ${missing[*]} ${missing_optional[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" "${missing_optional[@]}"
