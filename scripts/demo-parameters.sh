#!/usr/bin/env bash
# Prints a parameter file for the demo: the default options, with every
# report of the program asked for (RBRX's list of recipes without
# categories, ORDL's and TWNL's titles list), reports in the current
# directory, the two demo databases listed.
set -euo pipefail
case "$1" in
  RBRX) options=(Y Y N N N Y N N) ;;
  ORDL) options=(Y Y N N N N "               ") ;;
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
