#!/usr/bin/env bash
# Prints a parameter file for the demo: default options, reports in the
# current directory, the two demo databases listed.
set -euo pipefail
case "$1" in
  RBRX) options=(N Y N N N Y N N) ;;
  ORDL) options=(N Y N N N N "               ") ;;
  TWNL) options=(Y Y N N N N) ;;
  *) echo "usage: $0 RBRX|ORDL|TWNL" >&2; exit 2 ;;
esac
{
  for o in "${options[@]}"; do printf '%s\r\n' "$o"; done
  printf '.\\\r\n'
  printf 'RECIPES\\\r\n'
  printf 'DESSERTS\\\r\n'
  for _ in $(seq 3 90); do printf '\r\n'; done
}
