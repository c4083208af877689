#!/usr/bin/env bash
# Prints the screens quoted in README.md, taken from the real RBRX in tmux
# at 80x25 on the demo databases: the title screen and a finished run.
set -euo pipefail
bin=${1:-build/bin}
bin=$(cd "$bin" && pwd)
work=$(mktemp -d)
socket=readme-$$
trap 'tmux -L $socket kill-server 2>/dev/null; rm -rf "$work"' EXIT
"$bin/mmgen" --seed 7 --recipes 400 --categories 40 "$work/RECIPES" "$work/DESSERTS" >/dev/null
"$(dirname "$0")/demo-parameters.sh" RBRX > "$work/RBRX.PRM"
printf 'set -g status off\nset -g remain-on-exit on\n' > "$work/tmux.conf"
tmux -L $socket -f "$work/tmux.conf" new-session -d -x 80 -y 25 -c "$work" \
  "TERM=xterm-256color LANG=C.UTF-8 exec $bin/RBRX"
wait_for() {
  for _ in $(seq 100); do
    tmux -L $socket capture-pane -p | grep -q "$1" && return 0
    sleep 0.1
  done
  echo "timed out waiting for: $1" >&2
  exit 1
}
wait_for "Press any key"
echo "--- title screen"
tmux -L $socket capture-pane -p
tmux -L $socket send-keys Space
wait_for "Please enter the paths"
tmux -L $socket send-keys F5
wait_for "Please fill in the following parameters"
tmux -L $socket send-keys Enter
wait_for "has been active for"
echo "--- finished run"
# tmux's own notice about the ended program pushes the last screen up a line;
# the line it pushed out is in the history.
tmux -L $socket capture-pane -p -S - | grep -v '^Pane is dead' |
  sed -e 's/[[:space:]]*$//' | tail -n 25
