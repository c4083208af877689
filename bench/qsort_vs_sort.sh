#!/usr/bin/env bash
# Times QSORT against the system sort, stable and keyed on columns 1-60, on
# a generated duplicate-finder work file, and shows QSORT's peak memory.
#
# Usage: qsort_vs_sort.sh [--runs N] [--lines N] [BIN_DIR]
#   BIN_DIR  the build's bin folder holding QSORT (default: $MM_BIN_DIR)
#   --runs   timed runs of each program (default 5)
#   --lines  lines of the work file (default 1000000)
# QSORT_BUFFER_MB, when set, is passed on to QSORT.
set -euo pipefail

runs=5
lines=1000000
bin_dir="${MM_BIN_DIR:-}"
while [[ $# -gt 0 ]]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --lines) lines="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) bin_dir="$1"; shift ;;
  esac
done
if [[ -z "$bin_dir" || ! -x "${bin_dir%/}/QSORT" ]]; then
  echo "qsort_vs_sort.sh: no QSORT in '${bin_dir}' (give the bin folder or set MM_BIN_DIR)" >&2
  exit 2
fi
qsort_bin="$(cd "$bin_dir" && pwd)/QSORT"
if ! [[ "$runs" =~ ^[1-9][0-9]*$ && "$lines" =~ ^[1-9][0-9]*$ ]]; then
  echo "qsort_vs_sort.sh: --runs and --lines take positive whole numbers" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/qsort_bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The work file: key (title in upper case, " AND " as " & ") in columns
# 1-60, the title as stored in 61-120, the recipe number as "##,###" in
# 121-126, four spaces, the database directory; CR LF.
python3 - "$lines" > TMP001.TXT <<'PY'
import random, sys
random.seed(1960)
words = """apple apricot bacon baked banana barbecue basil bean beef berry biscuit
blueberry braised bread broccoli brownie butter buttermilk cabbage cake
caramel carrot casserole cauliflower cheddar cheese cheesecake cherry
chicken chili chocolate chop chowder cinnamon citrus classic coconut cod
coffee cookie corn crab cranberry cream creamy crisp crumble crusty curry
custard date delight devil dill dip dressing duck dumpling easy egg
eggplant farmhouse fig fish french fresh fried fritter fudge garden garlic
ginger glazed golden grandma granola grape gravy green grilled gumbo ham
hash hearty herb homemade honey hot italian jam jelly kale lamb lasagna
lemon lentil lime loaf mango maple marinated meatball meatloaf mexican
mint muffin mushroom mustard noodle nut oat old-fashioned olive onion
orange pancake parmesan pasta pastry peach peanut pear pecan pepper
pesto pickle pie pineapple pizza plum pork pot potato pudding pumpkin
quiche quick raisin ranch raspberry relish rice roast roasted rolls
rosemary salad salmon salsa sandwich sauce sausage scone seafood shrimp
slaw smoked soup sour spaghetti spiced spicy spinach squash stew
strawberry stuffed stuffing sugar summer supreme sweet taco tart tomato
torte trout tuna turkey vanilla vegetable walnut whole zucchini""".split()
joiners = ["and", "with", "in", "of"]
count = int(sys.argv[1])
out = sys.stdout.buffer
dirs = ["C:\\MM\\", "C:\\MM\\DESSERTS\\", ".\\", "D:\\RECIPES\\MAIN\\",
        "C:\\MM\\BREADS\\"]
chunk = []
for n in range(1, count + 1):
    parts = []
    for w in range(random.randint(1, 6)):
        if w and random.random() < 0.2:
            parts.append(random.choice(joiners))
        parts.append(random.choice(words))
    title = " ".join(p.capitalize() if random.random() < 0.8 else p
                     for p in parts)[:60]
    key = title
    while " AND " in key.upper():
        i = key.upper().index(" AND ")
        key = key[:i] + " & " + key[i + 5:]
    key = key.upper()
    number = n % 99999 + 1
    num = f"{number:,}".rjust(6)
    line = f"{key:<60}{title:<60}{num}    {random.choice(dirs)}\r\n"
    chunk.append(line.encode("latin-1"))
    if len(chunk) == 10000:
        out.write(b"".join(chunk))
        chunk.clear()
out.write(b"".join(chunk))
PY

size=$(wc -c < TMP001.TXT)
echo "work file: ${lines} lines, ${size} bytes; QSORT_BUFFER_MB=${QSORT_BUFFER_MB:-64 (default)}"

have_time=0
[[ -x /usr/bin/time ]] && have_time=1

now() {
  if [[ -n "${EPOCHREALTIME:-}" ]]; then
    echo "${EPOCHREALTIME/,/.}"
  else
    date +%s.%N
  fi
}

# Runs one command, prints its elapsed seconds; with /usr/bin/time, also
# its peak RSS in KiB into the file rss.
timed() {
  local start end status=0
  start=$(now)
  if (( have_time )); then
    /usr/bin/time -f "%M" -o rss "$@" || status=$?
  else
    "$@" || status=$?
  fi
  end=$(now)
  if (( status != 0 )); then
    echo "qsort_vs_sort.sh: '$1' failed with status $status" >&2
    return "$status"
  fi
  echo "$start $end" | awk '{printf "%.3f\n", $2 - $1}'
}

qsort_times=()
sort_times=()
peak_kib=0
for (( i = 1; i <= runs; i++ )); do
  rm -f TMP001.SRT SORT.SRT
  t=$(timed "$qsort_bin" TMP001.TXT TMP001.SRT) || exit 1
  qsort_times+=("$t")
  if (( have_time )); then
    kib=$(tail -n 1 rss)
    (( kib > peak_kib )) && peak_kib=$kib
  fi
  t=$(timed env LC_ALL=C sort -s -t $'\x01' -k1.1,1.60 TMP001.TXT -o SORT.SRT) \
    || exit 1
  sort_times+=("$t")
  if ! cmp -s TMP001.SRT SORT.SRT; then
    echo "qsort_vs_sort.sh: run $i: QSORT and sort outputs differ" >&2
    exit 1
  fi
  echo "run $i: QSORT ${qsort_times[-1]} s, sort ${sort_times[-1]} s, outputs identical"
done

rss_note=""
if (( ! have_time )); then
  # A child's peak RSS counts what it shared with python3 when forked; a
  # run of "QSORT --version" shows how much that is.
  rm -f TMP001.SRT
  read -r peak_kib floor_kib <<< "$(python3 - "$qsort_bin" <<'PY'
import os, subprocess, sys
def peak(args):
    pid = subprocess.Popen(args, stdout=subprocess.DEVNULL).pid
    _, status, usage = os.wait4(pid, 0)
    if status != 0:
        sys.exit(1)
    return usage.ru_maxrss
floor = peak([sys.argv[1], "--version"])
print(peak([sys.argv[1], "TMP001.TXT", "TMP001.SRT"]), floor)
PY
)"
  if (( peak_kib <= floor_kib )); then
    rss_note=" (at most: python3's own ${floor_kib} KiB hide smaller values)"
  fi
fi

# median min max of the arguments
stats() {
  printf '%s\n' "$@" | sort -n | awk '
    { v[NR] = $1 }
    END {
      m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%.3f %.3f %.3f\n", m, v[1], v[NR]
    }'
}
read -r q_med q_min q_max <<< "$(stats "${qsort_times[@]}")"
read -r s_med s_min s_max <<< "$(stats "${sort_times[@]}")"

echo
printf '%-6s %8s %8s %8s   (seconds, %d runs)\n' "" median min max "$runs"
printf '%-6s %8s %8s %8s\n' QSORT "$q_med" "$q_min" "$q_max"
printf '%-6s %8s %8s %8s\n' sort "$s_med" "$s_min" "$s_max"
awk -v q="$q_med" -v s="$s_med" \
  'BEGIN { printf "ratio QSORT/sort (medians): %.2f\n", q / s }'
awk -v k="$peak_kib" -v note="$rss_note" \
  'BEGIN { printf "QSORT peak RSS: %d KiB (%.1f MiB)%s\n", k, k / 1024, note }'
