#!/usr/bin/env python3
"""bench/run.py: the benchmarks of RBRX, ORDL, TWNL and QSORT.

Builds the programs and their driver mm-ptydrive (Release, in
build-bench/), generates the databases with mmgen (one of 100,000 recipes
with a 150-entry category table; 1,000,000 recipes over 10 databases), then
measures, each several times, side by side in the same run:

  1. each program's full run, keys fed through a pseudo-terminal by
     mm-ptydrive (title key, F5, Enter), against the I/O floor (every
     INDEX.MME read once and written once with cat), on fresh copies of the
     databases;
  2. RBRX with search/replace on and a replace list of 4,999 pairs against
     the same run without search/replace;
  3. QSORT against `LC_ALL=C sort -s` on three kinds of work file: random
     keys, keys of a small vocabulary (long runs of equal keys, long shared
     prefixes), and real recipe titles (TWNL's work file);
  4. the peak memory of each program at both sizes;
  5. the terminal: bytes painted per 100,000 recipes, and the run painting
     into the pseudo-terminal against the same run with painting off.

Prints the figures and writes them into bench/RESULTS.md, between the
markers of its figures section (the rest of the file is left alone). The
figures are written only when the programs were built from a commit with
no uncommitted changes, so that they always name what they measured.

Usage: bench/run [--quick] [--runs N] [--runs-large N] [options]
  --quick            100,000 recipes only (the sorts on that size too)
  --runs N           runs of each measurement at 100,000 recipes and of the
                     sort comparisons (default 5)
  --runs-large N     runs of each program at 1,000,000 recipes (default 6,
                     so that each program follows the floor twice)
  --terminal-runs N  pairs of runs painting and not painting, each program,
                     at 100,000 recipes (default 9, short runs get more,
                     up to 25; 0: none)
  --recipes N        recipes of the small database (default 100000)
  --large-recipes N  recipes of the large set (default 1000000)
  --databases N      databases of the large set (default 10)
  --categories N     category table entries (default 150)
  --bin DIR          use the programs (and mm-ptydrive) in DIR; no build
                     (no RESULTS.md)
  --build-dir DIR    where to build (default: build-bench in the project)
  --work DIR         scratch folder (default: a new one under $TMPDIR)
  --keep             keep the scratch folder
  --results FILE     where the figures go (default bench/RESULTS.md);
                     --no-results writes none
Environment: QSORT_BUFFER_MB is passed on to QSORT (default buffer 64 MiB).
"""

import argparse
import datetime
import hashlib
import os
import platform as pyplatform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import benchdata  # noqa: E402
import work_floor  # noqa: E402

PROJECT = os.path.dirname(HERE)
PROGRAMS = ("RBRX", "ORDL", "TWNL")
DRIVER = "mm-ptydrive"
# Stands in for QSORT beside the programs and times the real one (copied
# beside it as QSORT.real) for the run that started it; see
# tests/support/qsort_timer_main.cc.
TIMER = "mm-qsort-timer"
TARGETS = ("RBRX", "ORDL", "TWNL", "QSORT", "mmgen", DRIVER, TIMER)
RECORD = benchdata.RECORD
BEGIN_MARK = "<!-- bench/run figures: begin -->"
END_MARK = "<!-- bench/run figures: end -->"

# The options of each run, in parameter-file order: what a user cleaning
# everything would pick.
OPTIONS = {
    # ListNoCategory, ZapCategories, TitleMatch, SearchReplace,
    # RemoveInvalid, ChangeSubset, RemoveDuplicates, AddNoneCategory
    "RBRX": ["N", "Y", "Y", "N", "Y", "Y", "Y", "Y"],
    # KeepSortedList, SortDatabases, AmpersandToAnd, AndToAmpersand,
    # TildeToComma, RemoveDuplicateSpaces, FilterCharacters (15)
    "ORDL": ["Y", "Y", "Y", "Y", "Y", "Y", '_{}"!@#$%^*()<>'],
    # KeepSortedList, CheckDuplicates, IgnoreSpecialCharacters,
    # IgnoreNumerics, IncludeSubsetMatches, IncludeFlaggedForDeletion
    "TWNL": ["Y", "Y", "N", "N", "Y", "Y"],
}
SEARCH_REPLACE_OPTIONS = ["N", "Y", "Y", "Y", "Y", "Y", "Y", "Y"]
OPTION_TEXT = {
    "RBRX": "zap with title match, remove invalid, subset change, remove "
            "duplicates, Rx_none (every rule but search/replace)",
    "ORDL": "sort the databases with every title filter on (& to and, and "
            "to &, ~ to comma, duplicate spaces, 15 filter characters), "
            "and the sorted titles list",
    "TWNL": "duplicates with subset matches, titles list, recipes flagged "
            "for deletion included (so the work file has a line per recipe)",
}
OUTPUTS = {
    "RBRX": ["CAT.TXT"],
    "ORDL": ["TITLES.TXT"],
    "TWNL": ["DUPES.TXT", "TITLES.TXT"],
}

# The goals, each a limit that a figure must not pass.
FLOOR_GOALS = {"RBRX": 5.0, "ORDL": 6.0, "TWNL": 3.5}  # x the floor
SEARCH_REPLACE_GOAL = 1.5  # x the same run without search/replace
SORT_GOAL = 0.4            # x the time of sort
MEMORY_GOAL_MIB = 32       # own peak, below
TERMINAL_GOAL = 10.0       # per cent of the processing, below



def say(text=""):
    print(text, flush=True)


def die(text):
    print(f"bench/run: {text}", file=sys.stderr, flush=True)
    sys.exit(1)


def stats(values):
    values = sorted(values)
    return statistics.median(values), values[0], values[-1]


def fmt_s(values):
    m, lo, hi = stats(values)
    return f"{m:.3f} s [{lo:.3f}-{hi:.3f}]"


def fmt_x(values):
    m, lo, hi = stats(values)
    return f"**{m:.2f}** [{lo:.2f}-{hi:.2f}]"


def mib(kib):
    return kib / 1024.0


def judge(values, limit):
    """The verdict on figures of paired runs that must stay at or below
    `limit`, by their median; when the pairs fall on both sides of the
    limit, the verdict says so, as this machine has then not settled it."""
    verdict = "met" if statistics.median(values) <= limit else "MISSED"
    if min(values) <= limit < max(values):
        verdict += " (pairs on both sides)"
    return verdict


def uncommitted_changes():
    """What `git status` lists, tracked files only; "" when clean."""
    return subprocess.run(["git", "-C", PROJECT, "status", "--porcelain",
                           "--untracked-files=no"], capture_output=True,
                          text=True).stdout.strip()


# ---------------------------------------------------------------- set-up

def build(build_dir):
    say(f"building (Release) in {build_dir} ...")
    subprocess.run(["cmake", "-S", PROJECT, "-B", build_dir,
                    "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j",
                    str(os.cpu_count() or 4), "--target", *TARGETS],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bin")


def make_bench_bin(real_bin, work):
    """Copies of the three programs and their driver beside the QSORT
    timer, which starts a copy of the real QSORT; the programs look for
    QSORT in their own folder first."""
    bench_bin = os.path.join(work, "bin")
    os.makedirs(bench_bin)
    for name in (*PROGRAMS, DRIVER):
        shutil.copy2(os.path.join(real_bin, name), bench_bin)
    shutil.copy2(os.path.join(real_bin, TIMER),
                 os.path.join(bench_bin, "QSORT"))
    shutil.copy2(os.path.join(real_bin, "QSORT"),
                 os.path.join(bench_bin, "QSORT.real"))
    return bench_bin


def generate(mmgen, root, recipes, databases, categories, seed):
    dirs = [os.path.join(root, f"DB{n:02d}") for n in range(1, databases + 1)]
    t0 = time.perf_counter()
    subprocess.run([mmgen, "--seed", str(seed), "--recipes", str(recipes),
                    "--categories", str(categories), *dirs], check=True,
                   stdout=subprocess.DEVNULL)
    return dirs, time.perf_counter() - t0


# ---------------------------------------------------------------- floor

def measure_cpu_reference():
    """A fixed piece of work for one core, plain integer arithmetic with
    little memory traffic: BLAKE2b of 64 MiB. Beside the floor it shows how
    fast the processor was in each round, which on a shared machine can
    change from one minute to the next while the floor's copying does
    not."""
    data = b"\x5a" * (64 << 20)
    t0 = time.perf_counter()
    hashlib.blake2b(data).digest()
    return time.perf_counter() - t0


def measure_floor(source_dirs, scratch, with_sync=False):
    """cat of every INDEX.MME into a new file; optionally each copy synced
    to disk, the way the programs sync each new index."""
    os.makedirs(scratch, exist_ok=True)
    targets = [os.path.join(scratch, f"copy{n:02d}.MME")
               for n in range(len(source_dirs))]
    script = " && ".join(
        f'cat "{os.path.join(d, "INDEX.MME")}" > "{t}"'
        + (f' && sync "{t}"' if with_sync else "")
        for d, t in zip(source_dirs, targets))
    os.sync()
    t0 = time.perf_counter()
    subprocess.run(["sh", "-c", script], check=True)
    elapsed = time.perf_counter() - t0
    for t in targets:
        os.unlink(t)
    return elapsed


# ---------------------------------------------------------------- programs

def run_program(bench_bin, program, source_dirs, run_dir, nopaint=False,
                capture=None, options=None, replace_list=None):
    benchdata.fresh_copy(source_dirs, run_dir, program,
                         options or OPTIONS[program], replace_list)
    os.sync()  # no write-back of the copies during the timed run
    log = os.path.join(run_dir, "..", f"qsort-{program}.log")
    if os.path.exists(log):
        os.unlink(log)
    env = dict(os.environ)
    env["BENCH_QSORT_LOG"] = os.path.abspath(log)
    env.pop("BENCH_CAPTURE", None)
    if capture:
        env["BENCH_CAPTURE"] = capture
    try:
        r = benchdata.drive(os.path.join(bench_bin, DRIVER), run_dir,
                            [os.path.join(bench_bin, program)],
                            nopaint=nopaint, env=env)
    except benchdata.RunFailed as e:
        die(f"{program} did not get through:\n{e}")
    qsort_time = 0.0
    sort_sizes = []
    if os.path.exists(log):
        with open(log) as f:
            for line in f:
                start, end, status, size = line.split()
                if status != "0":
                    die(f"{program}: QSORT ended with status {status}")
                qsort_time += float(end) - float(start)
                sort_sizes.append(int(size))
        os.unlink(log)
    r["qsort"] = qsort_time
    r["qsort_runs"] = len(sort_sizes)
    r["sort_sizes"] = sort_sizes
    r["outputs"] = {name: os.path.getsize(os.path.join(run_dir, name))
                    for name in OUTPUTS[program]
                    if os.path.exists(os.path.join(run_dir, name))}
    check_outputs(program, run_dir, source_dirs)
    shutil.rmtree(run_dir)
    return r


def check_outputs(program, run_dir, source_dirs):
    for name in OUTPUTS[program]:
        path = os.path.join(run_dir, name)
        if not os.path.exists(path) or os.path.getsize(path) == 0:
            die(f"{program}: no {name} after the run")
    if program in ("RBRX", "ORDL"):
        backup = "INDEXOLD.RX0" if program == "RBRX" else "INDEXOLD.DL0"
        for d in source_dirs:
            target = os.path.join(run_dir, os.path.basename(d))
            if not os.path.exists(os.path.join(target, backup)):
                die(f"{program}: {os.path.basename(d)} was not rewritten")
            size = os.path.getsize(os.path.join(target, "INDEX.MME"))
            original = os.path.getsize(os.path.join(d, "INDEX.MME"))
            if program == "RBRX" and size != original:
                die(f"{program}: {os.path.basename(d)} changed its length")


# ---------------------------------------------------------------- sort

def timed_rss(argv, env=None):
    """Elapsed seconds and peak RSS (KiB) of one command, through GNU time
    when it is there (its own fork adds ~2 MiB at most to nothing)."""
    rss_file = None
    if os.path.exists("/usr/bin/time"):
        fd, rss_file = tempfile.mkstemp()
        os.close(fd)
        argv = ["/usr/bin/time", "-f", "%M", "-o", rss_file] + argv
    t0 = time.perf_counter()
    proc = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - t0
    if proc.returncode != 0:
        die(f"{argv} failed: {proc.stderr.decode(errors='replace')}")
    rss = None
    if rss_file:
        with open(rss_file) as f:
            rss = int(f.read().split()[-1])
        os.unlink(rss_file)
    return elapsed, rss


def sort_comparison(qsort, work_file, scratch, runs, label):
    """Paired runs of QSORT and sort on one work file; their outputs must be
    identical."""
    out_q = os.path.join(scratch, "QSORT.SRT")
    out_s = os.path.join(scratch, "SORT.SRT")
    env_sort = dict(os.environ, LC_ALL="C")
    q_times, s_times, q_rss, s_rss = [], [], [], []
    for i in range(runs):
        for path in (out_q, out_s):
            if os.path.exists(path):
                os.unlink(path)
        os.sync()
        # Alternate which goes first, so neither always finds a warmer cache.
        order = ["q", "s"] if i % 2 == 0 else ["s", "q"]
        for who in order:
            if who == "q":
                t, rss = timed_rss([qsort, work_file, out_q])
                q_times.append(t)
                q_rss.append(rss)
            else:
                # The field separator is a byte no line holds, so field 1
                # is the whole line and the key its columns 1 to 60.
                t, rss = timed_rss(["sort", "-s", "-t", "\x01", "-k1.1,1.60",
                                    work_file, "-o", out_s], env=env_sort)
                s_times.append(t)
                s_rss.append(rss)
        if subprocess.run(["cmp", "-s", out_q, out_s]).returncode != 0:
            die(f"{label}, sort run {i + 1}: QSORT and sort outputs differ")
        say(f"  {label} {i + 1}: QSORT {q_times[-1]:.3f} s, "
            f"sort {s_times[-1]:.3f} s, outputs identical")
    for path in (out_q, out_s):
        if os.path.exists(path):
            os.unlink(path)
    return {"label": label, "q": q_times, "s": s_times, "q_rss": q_rss,
            "s_rss": s_rss, "lines": count_lines(work_file),
            "size": os.path.getsize(work_file)}


# The small vocabulary: every key begins alike and is made of four words,
# so equal keys come in long runs and neighbours share long prefixes.
VOCABULARY_PREFIX = b"GRANDMOTHER'S OLD FASHIONED "
VOCABULARY = (b"BEEF", b"BEAN", b"BEANS", b"SOUP")


def rekeyed_work_file(source, target, make_key):
    """`source` (TWNL's work file) with each line's key, columns 1 to 60,
    replaced by make_key(rng): the rest of each line and the line count
    stay those of real titles."""
    rng = random.Random(7)
    with open(source, "rb") as f, open(target, "wb") as out:
        for line in f:
            key = (make_key(rng) + b" " * 60)[:60]
            out.write(key + line[60:])


def random_key(rng):
    letters = b"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 "
    return bytes(rng.choice(letters) for _ in range(rng.randint(8, 60)))


def vocabulary_key(rng):
    return VOCABULARY_PREFIX + b" ".join(rng.choice(VOCABULARY)
                                         for _ in range(6))


def sort_inputs(capture, scratch):
    """The three work files of the sort comparison."""
    os.makedirs(scratch, exist_ok=True)
    random_keys = os.path.join(scratch, "random-keys.TXT")
    vocabulary = os.path.join(scratch, "vocabulary-keys.TXT")
    rekeyed_work_file(capture, random_keys, random_key)
    rekeyed_work_file(capture, vocabulary, vocabulary_key)
    return [("random keys", random_keys),
            ("small vocabulary", vocabulary),
            ("recipe titles", capture)]


# ---------------------------------------------------------------- the run

def machine():
    model = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    mem = 0
    try:
        with open("/proc/meminfo") as f:
            mem = int(f.readline().split()[1]) // 1024
    except OSError:
        pass
    commit = subprocess.run(["git", "-C", PROJECT, "rev-parse", "--short",
                             "HEAD"], capture_output=True, text=True).stdout
    return {
        "cores": os.cpu_count(),
        "nproc": subprocess.run(["nproc"], capture_output=True,
                                text=True).stdout.strip(),
        "cpu": model,
        "mem_mib": mem,
        "kernel": pyplatform.release(),
        "commit": commit.strip() or "unknown",
        "date": datetime.datetime.now().strftime("%Y-%m-%d %H:%M"),
    }


def measure_set(label, dirs, bench_bin, work, runs, terminal_pairs,
                capture=None, replace_list=None):
    """Floor and the three programs, `runs` times, interleaved; then, when
    a replace list is given, `runs` pairs of RBRX without and with
    search/replace; then, for each program, `terminal_pairs` pairs of runs
    painting and not."""
    recipes = sum(os.path.getsize(os.path.join(d, "INDEX.MME")) // RECORD - 1
                  for d in dirs)
    res = {"label": label, "recipes": recipes, "databases": len(dirs),
           "floor": [], "floor_sync": [], "cpu_reference": [],
           "runs": {p: [] for p in PROGRAMS},
           "work_floor": {p: [] for p in PROGRAMS},
           "search_replace": [], "pairs": {p: [] for p in PROGRAMS}}
    scratch = os.path.join(work, "scratch")
    run_dir = os.path.join(work, "run")
    for i in range(runs):
        res["floor"].append(measure_floor(dirs, scratch))
        res["floor_sync"].append(measure_floor(dirs, scratch, with_sync=True))
        res["cpu_reference"].append(measure_cpu_reference())
        say(f"  {label} run {i + 1}/{runs}: floor {res['floor'][-1]:.3f} s "
            f"(with sync {res['floor_sync'][-1]:.3f} s), CPU reference "
            f"{res['cpu_reference'][-1]:.3f} s")
        # The program that follows the floor finds the memory the floor's
        # copies gave back, which on a virtual machine can cost it several
        # times what the others pay: each round starts with the next one.
        turn = i % len(PROGRAMS)
        for program in PROGRAMS[turn:] + PROGRAMS[:turn]:
            cap = capture if (program == "TWNL" and i == 0) else None
            r = run_program(bench_bin, program, dirs, run_dir, capture=cap)
            res["runs"][program].append(r)
            if r["qsort_runs"] != work_floor.expected_sorts(program,
                                                            len(dirs)):
                die(f"{program} sorted {r['qsort_runs']} work files; the "
                    "work floor expects "
                    f"{work_floor.expected_sorts(program, len(dirs))}")
            res["work_floor"][program].append(work_floor.measure_work_floor(
                program, dirs, scratch, r["sort_sizes"], r["outputs"]))
            say(f"    {program}: {r['wall']:.3f} s, processing "
                f"{r['processing']:.3f} s"
                + (f" (QSORT {r['qsort']:.3f} s)" if r["qsort_runs"] else "")
                + f", work floor {res['work_floor'][program][-1]:.3f} s"
                + f", own peak {mib(r['own_peak_kib'] or 0):.1f} MiB, "
                f"{r['bytes']} terminal bytes")
    for i in range(runs if replace_list else 0):
        pair = {}
        order = (False, True) if i % 2 == 0 else (True, False)
        for on in order:
            pair[on] = run_program(
                bench_bin, "RBRX", dirs, run_dir, replace_list=replace_list,
                options=SEARCH_REPLACE_OPTIONS if on else None)
        res["search_replace"].append((pair[False], pair[True]))
        say(f"    RBRX search/replace pair {i + 1}: processing "
            f"{pair[False]['processing']:.3f} s without, "
            f"{pair[True]['processing']:.3f} s with")
    if terminal_pairs:
        say(f"  {label}: {terminal_pairs} pairs of runs painting and not "
            "painting, each program:")
    for program in PROGRAMS if terminal_pairs else ():
        # A short run gets more pairs (up to 25, about 10 s of runs), as
        # its difference is the smaller against the noise.
        run_time = stats([r["wall"] for r in res["runs"][program]])[0]
        count = max(terminal_pairs, min(25, int(10 / (2 * run_time))))
        for i in range(count):
            # Which of the two goes first alternates, so that neither
            # always finds the machine as the other left it.
            pair = {}
            for nopaint in ((False, True) if i % 2 == 0 else (True, False)):
                pair[nopaint] = run_program(bench_bin, program, dirs, run_dir,
                                            nopaint=nopaint)
            res["pairs"][program].append((pair[False], pair[True]))
            say(f"    {program} pair {i + 1}: processing "
                f"{pair[False]['processing']:.3f} s painting, "
                f"{pair[True]['processing']:.3f} s not")
    return res


# ---------------------------------------------------------------- verdicts

def floor_ratios(res, program):
    """Processing time over the floor measured right before it, run by
    run."""
    return [r["processing"] / f
            for r, f in zip(res["runs"][program], res["floor"])]


def work_floor_ratios(res, program):
    """The work floor over the floor measured before the same run."""
    return [w / f for w, f in zip(res["work_floor"][program], res["floor"])]


def over_work_floor(res, program):
    """Processing over the work floor measured right after it, run by run."""
    return [r["processing"] / w
            for r, w in zip(res["runs"][program], res["work_floor"][program])]


def search_replace_ratios(res):
    return [on["processing"] / off["processing"]
            for off, on in res["search_replace"]]


def terminal_costs(pairs, key):
    """Per cent of the processing that painting costs, pair by pair."""
    return [(key(r) - key(n)) / key(r) * 100 for r, n in pairs]


def cpu(r):
    return r["user"] + r["sys"]


def terminal_verdict(costs):
    """A cost whose pairs lie on both sides of 0 has not been measured at
    all, whatever its median."""
    cost, lo, hi = stats(costs)
    if lo < 0 < hi:
        return "not resolved: pairs on both sides of 0"
    return "met" if cost < TERMINAL_GOAL else "MISSED"


def verdicts(sets, sorts):
    """Every goal against its figures: a list of (goal, verdict)."""
    found = []
    large = sets[-1]
    for p in PROGRAMS:
        found.append((f"{p} <= {FLOOR_GOALS[p]:g} x floor at "
                      f"{large['recipes']:,} recipes",
                      judge(floor_ratios(large, p), FLOOR_GOALS[p])))
    small = sets[0]
    if small["search_replace"]:
        found.append((f"RBRX with search/replace <= {SEARCH_REPLACE_GOAL:g} x"
                      f" without, at {small['recipes']:,} recipes",
                      judge(search_replace_ratios(small),
                            SEARCH_REPLACE_GOAL)))
    for sort in sorts:
        found.append((f"QSORT <= {SORT_GOAL:g} x sort, {sort['label']}",
                      judge([q / s for q, s in zip(sort["q"], sort["s"])],
                            SORT_GOAL)))
    for p in PROGRAMS:
        own = max(r["own_peak_kib"] or 0 for r in large["runs"][p])
        found.append((f"{p} own peak under {MEMORY_GOAL_MIB} MiB at "
                      f"{large['recipes']:,} recipes",
                      "met" if mib(own) < MEMORY_GOAL_MIB else "MISSED"))
    for p in PROGRAMS:
        if small["pairs"][p]:
            costs = terminal_costs(small["pairs"][p], lambda r: r["processing"])
            found.append((f"{p} terminal cost under {TERMINAL_GOAL:g} %",
                          terminal_verdict(costs)))
    return found


# ---------------------------------------------------------------- report

def format_head(m, args, gen_times):
    return [
        f"Last run: {m['date']}, commit {m['commit']}, "
        f"`bench/run{' --quick' if args.quick else ''}` "
        f"(runs: {args.runs} at {args.recipes:,} recipes"
        + ("" if args.quick else f", {args.runs_large} at "
           f"{args.large_recipes:,}") + ").",
        "",
        f"Machine: {m['nproc']} cores (`nproc`), {m['cpu']}, "
        f"{m['mem_mib']:,} MiB RAM, Linux {m['kernel']}. Release build. "
        "Files in the page cache (the databases are copied and synced "
        "before each run).",
        "",
        "Times are median [min-max] of the runs; ratios are taken run by run "
        "against the paired run and given as median [min-max]. A goal is "
        "judged by the median of the pairs, and the verdict says when the "
        "pairs fall on both sides of it; a cost whose pairs fall on both "
        "sides of 0 is \"not resolved\". Generation: "
        + ", ".join(f"{k} {v:.1f} s" for k, v in gen_times.items()) + ".",
        "",
    ]


def format_goals(found):
    out = ["### Goals", "", "| goal | verdict |", "|---|---|"]
    out += [f"| {goal} | {verdict} |" for goal, verdict in found]
    return out + [""]


def format_runs(sets):
    out = [
        "### 1. Full runs against the I/O floor",
        "",
        "Floor: `cat` of every INDEX.MME into a new file (no sync); "
        "\"floor+sync\" also syncs each copy, as the programs sync each new "
        "index. A full run is from the start of the program to its exit, "
        "keys fed as soon as each screen shows; \"processing\" is from the "
        "Enter to the exit, and \"x floor\" is the processing over the floor "
        "measured right before it. ORDL's and TWNL's \"sort\" is the time of "
        "the QSORT they start (timed by mm-qsort-timer in the same run).",
        "",
        "| recipes | program | full run | processing | sort | x floor | "
        "x floor+sync | goal |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for res in sets:
        fs = stats(res["floor_sync"])[0]
        out.append(f"| {res['recipes']:,} | floor | {fmt_s(res['floor'])} "
                   "| | | 1 | | |")
        out.append(f"| {res['recipes']:,} | floor+sync | "
                   f"{fmt_s(res['floor_sync'])} | | | "
                   f"{fs / stats(res['floor'])[0]:.1f} | 1 | |")
        for p in PROGRAMS:
            rs = res["runs"][p]
            processing = stats([r["processing"] for r in rs])[0]
            sort_text = (fmt_s([r["qsort"] for r in rs])
                         if rs[0]["qsort_runs"] else "")
            out.append(
                f"| {res['recipes']:,} | {p} | "
                f"{fmt_s([r['wall'] for r in rs])} | "
                f"{fmt_s([r['processing'] for r in rs])} | {sort_text} | "
                f"{fmt_x(floor_ratios(res, p))} | {processing / fs:.1f} | "
                f"<= {FLOOR_GOALS[p]:g} x: "
                f"{judge(floor_ratios(res, p), FLOOR_GOALS[p])} |")
    out += ["", "Options of the runs: " + "; ".join(
        f"{p}: {OPTION_TEXT[p]}" for p in PROGRAMS) + ".", ""]
    out += ["CPU reference, measured with each floor (one core, BLAKE2b of "
            "64 MiB, little memory traffic; it shows how fast the processor "
            "was, which the copying of the floor may not show): " + "; ".join(
                f"{fmt_s(res['cpu_reference'])} in the runs at "
                f"{res['recipes']:,} recipes" for res in sets) + ".", ""]
    out += [
        "The work floor of a run makes the file traffic of its steps with "
        "nothing done to the bytes (bench/work_floor.py): the reads, writes, "
        "syncs and deletions of its indexes, work files (of the sizes QSORT "
        "was handed) and reports (of the sizes the run left), in 1 MiB "
        "pieces, right after the run. It is what the steps cost on this "
        "machine before any computing. Like the runs, it pays for the fresh "
        "memory its files take, which on some machines costs far more after "
        "other files were deleted (see \"What the figures say\").",
        "",
        "| recipes | program | work floor | work floor x floor | "
        "processing x work floor |",
        "|---|---|---|---|---|",
    ]
    for res in sets:
        for p in PROGRAMS:
            out.append(f"| {res['recipes']:,} | {p} | "
                       f"{fmt_s(res['work_floor'][p])} | "
                       f"{fmt_x(work_floor_ratios(res, p))} | "
                       f"{fmt_x(over_work_floor(res, p))} |")
    out.append("")
    return out


def format_search_replace(res, live_pairs):
    pairs = res["search_replace"]
    if not pairs:
        return []
    off = [o["processing"] for o, _ in pairs]
    on = [n["processing"] for _, n in pairs]
    ratios = search_replace_ratios(res)
    return [
        "### 2. RBRX with search/replace",
        "",
        f"RBRX.REP of 4,999 pairs: one for each of the {live_pairs:,} "
        "categories of the database that are not on its table (so the "
        "picker never opens), the others old names no recipe holds, spread "
        "among them. Each run with search/replace on is paired with the same "
        f"run with it off (the same list present), at {res['recipes']:,} "
        "recipes.",
        "",
        "| without | with | with / without | goal |",
        "|---|---|---|---|",
        f"| {fmt_s(off)} | {fmt_s(on)} | {fmt_x(ratios)} | "
        f"<= {SEARCH_REPLACE_GOAL:g}: "
        f"{judge(ratios, SEARCH_REPLACE_GOAL)} |",
        "",
    ]


def format_sorts(sorts, m):
    buffer_mib = int(os.environ.get("QSORT_BUFFER_MB", "64") or 64)
    out = [
        "### 3. QSORT against `LC_ALL=C sort -s -k1.1,1.60`",
        "",
        "Work files: \"recipe titles\" is TWNL's TMP001.TXT of the "
        "largest run; the other two are the same lines with their keys "
        "(columns 1-60) replaced: random letters, digits and spaces of "
        "random length, or \"" + VOCABULARY_PREFIX.decode() + "\" and six "
        "words of " + ", ".join(w.decode() for w in VOCABULARY) + ". sort "
        f"runs with its default threads ({m['nproc']} cores), as "
        "`sort -s -t '\\x01' -k1.1,1.60` so that the key is columns 1-60 "
        "whatever they hold. Outputs identical in every run.",
        "",
        "| work file | lines | bytes | QSORT (buffer "
        f"{buffer_mib} MiB) | sort | QSORT / sort | QSORT peak RSS | "
        "sort peak RSS | goal |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for sort in sorts:
        ratios = [q / s for q, s in zip(sort["q"], sort["s"])]
        q_peak = max((x for x in sort["q_rss"] if x), default=None)
        s_peak = max((x for x in sort["s_rss"] if x), default=None)
        out.append(
            f"| {sort['label']} | {sort['lines']:,} | {sort['size']:,} | "
            f"{fmt_s(sort['q'])} | {fmt_s(sort['s'])} | {fmt_x(ratios)} | "
            + (f"{mib(q_peak):.1f} MiB" if q_peak else "n/a") + " | "
            + (f"{mib(s_peak):.1f} MiB" if s_peak else "n/a") + " | "
            f"<= {SORT_GOAL:g}: {judge(ratios, SORT_GOAL)} |")
    return out + [""]


def format_memory(sets):
    out = [
        "### 4. Peak memory",
        "",
        "Own peak: the program's VmHWM (its own resident peak, without the "
        "QSORT it starts), sampled every 2 ms. With children: ru_maxrss from "
        "wait4, which also counts the QSORT that ORDL and TWNL wait for.",
        "",
        "| program | " + " | ".join(
            f"own peak at {res['recipes']:,}" for res in sets) + " | "
        + " | ".join(f"with children at {res['recipes']:,}"
                     for res in sets) + " |",
        "|---" * (1 + 2 * len(sets)) + "|",
    ]
    for p in PROGRAMS:
        own = [max(r["own_peak_kib"] or 0 for r in res["runs"][p])
               for res in sets]
        kids = [max(r["maxrss_kib"] for r in res["runs"][p]) for res in sets]
        out.append(f"| {p} | " + " | ".join(f"{mib(k):.1f} MiB" for k in own)
                   + " | " + " | ".join(f"{mib(k):.1f} MiB" for k in kids)
                   + " |")
    return out + [""]


def format_terminal(sets):
    small = sets[0]
    out = [
        "### 5. The terminal",
        "",
        "Bytes: everything the program wrote to the pseudo-terminal, whole "
        "run and processing only (from the Enter). Cost: each run again "
        "with painting off: as soon as the processing shows after the Enter "
        "the pseudo-terminal is made 79x24, below the 80x25 the mirror "
        "needs, so from then on the mirror paints nothing (it shows one "
        "notice); "
        "everything else (the program's screen writes, the processing, the "
        "files) is the same. Cost = (processing painting - processing not "
        "painting) / processing painting, for each pair of a painting run "
        "and the run without painting next to it (made after the runs "
        "above; " + ", ".join(f"{len(small['pairs'][p])} pairs for {p}"
                              for p in PROGRAMS) +
        "), median [min to max] of the pairs; the CPU figure is the same "
        "with user+sys time (the program and its QSORT). Pairs on both "
        "sides of 0 mean the cost is below what this machine can resolve.",
        "",
        "| program | bytes, whole run | bytes during processing | "
        "per 100,000 recipes | processing, painting | processing, not "
        "painting | terminal cost (time) | terminal cost (CPU) |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for p in PROGRAMS:
        rs = small["runs"][p]
        pairs = small["pairs"][p]
        b = stats([r["bytes"] for r in rs])[0]
        pb = stats([r["processing_bytes"] for r in rs])[0]
        per = b * 100000 / small["recipes"]
        line = (f"| {p} | {b:,.0f} | {pb:,.0f} | {per:,.0f} "
                f"({'met' if per < 1e6 else 'MISSED'}) | ")
        if pairs:
            costs = terminal_costs(pairs, lambda r: r["processing"])
            cpu_costs = terminal_costs(pairs, cpu)
            cost, lo, hi = stats(costs)
            cpu_cost, cpu_lo, cpu_hi = stats(cpu_costs)
            line += (f"{fmt_s([r['processing'] for r, _ in pairs])} | "
                     f"{fmt_s([n['processing'] for _, n in pairs])} | "
                     f"**{cost:+.1f} %** [{lo:+.1f} to {hi:+.1f}] "
                     f"({terminal_verdict(costs)}) | "
                     f"{cpu_cost:+.1f} % [{cpu_lo:+.1f} to {cpu_hi:+.1f}] |")
        else:
            line += "| | | |"
        out.append(line)
    out.append("")
    if len(sets) > 1:
        large = sets[-1]

        def bytes_of(p):
            return stats([r["bytes"] for r in large["runs"][p]])[0]

        out.append(f"At {large['recipes']:,} recipes: " + ", ".join(
            f"{p} {bytes_of(p):,.0f} bytes "
            f"({bytes_of(p) * 100000 / large['recipes']:,.0f} per 100,000)"
            for p in PROGRAMS) + ".")
        out.append("")
    return out


def report(m, args, gen_times, sets, sorts, live_pairs):
    return "\n".join(format_head(m, args, gen_times)
                     + format_goals(verdicts(sets, sorts))
                     + format_runs(sets)
                     + format_search_replace(sets[0], live_pairs)
                     + format_sorts(sorts, m)
                     + format_memory(sets)
                     + format_terminal(sets))


def write_results(path, text):
    block = f"{BEGIN_MARK}\n{text}\n{END_MARK}"
    old = ""
    if os.path.exists(path):
        with open(path) as f:
            old = f.read()
    if BEGIN_MARK in old and END_MARK in old:
        head = old.split(BEGIN_MARK)[0]
        tail = old.split(END_MARK, 1)[1]
        new = head + block + tail
    else:
        new = ("# Benchmark results\n\n## Figures of the last run\n\n"
               + block + "\n" + old)
    with open(path, "w") as f:
        f.write(new)


def count_lines(path):
    n = 0
    with open(path, "rb") as f:
        while True:
            chunk = f.read(1 << 24)
            if not chunk:
                break
            n += chunk.count(b"\n")
    return n


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawTextHelpFormatter,
                                usage=argparse.SUPPRESS, add_help=True)
    p.add_argument("--quick", action="store_true")
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--runs-large", type=int, default=6)
    p.add_argument("--terminal-runs", type=int, default=9)
    p.add_argument("--recipes", type=int, default=100000)
    p.add_argument("--large-recipes", type=int, default=1000000)
    p.add_argument("--databases", type=int, default=10)
    p.add_argument("--categories", type=int, default=150)
    p.add_argument("--bin")
    p.add_argument("--build-dir", default=os.path.join(PROJECT, "build-bench"))
    p.add_argument("--work")
    p.add_argument("--keep", action="store_true")
    p.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    p.add_argument("--no-results", action="store_true")
    args = p.parse_args()
    if args.terminal_runs < 0:
        die("--terminal-runs takes a number from 0")
    for name in ("runs", "runs_large", "recipes", "large_recipes",
                 "databases"):
        if getattr(args, name) < 1:
            die(f"--{name.replace('_', '-')} takes a positive number")
    if args.large_recipes % args.databases:
        die("--large-recipes must divide evenly over --databases")
    # Figures are only worth keeping when they name what they measured.
    if not args.no_results:
        if args.bin:
            die("--bin runs programs built elsewhere: add --no-results")
        changes = uncommitted_changes()
        if changes:
            die("uncommitted changes; commit them first, or add "
                f"--no-results:\n{changes}")

    real_bin = os.path.abspath(args.bin) if args.bin else build(args.build_dir)
    for name in TARGETS:
        if not os.access(os.path.join(real_bin, name), os.X_OK):
            die(f"no {name} in {real_bin}")
    if args.work:
        work = os.path.abspath(args.work)
        os.makedirs(work, exist_ok=True)
    else:
        work = tempfile.mkdtemp(prefix="mm_bench.")
    started = time.perf_counter()
    try:
        m = machine()
        say(f"{m['nproc']} cores, {m['cpu']}; scratch folder {work}")
        bench_bin = make_bench_bin(real_bin, work)
        mmgen = os.path.join(real_bin, "mmgen")
        gen_times = {}
        small_dirs, gen_times[f"{args.recipes:,} recipes"] = generate(
            mmgen, os.path.join(work, "small"), args.recipes, 1,
            args.categories, 1)
        large_dirs = None
        if not args.quick:
            large_dirs, gen_times[f"{args.large_recipes:,} recipes"] = \
                generate(mmgen, os.path.join(work, "large"),
                         args.large_recipes // args.databases,
                         args.databases, args.categories, 11)
        say("generated: " + ", ".join(f"{k} in {v:.1f} s"
                                      for k, v in gen_times.items()))
        replace_list = os.path.join(work, "RBRX.REP")
        live_pairs = benchdata.write_replace_list(small_dirs, replace_list)
        capture = os.path.join(work, "TWNL-work-file.TXT")
        sets = []
        say(f"{args.recipes:,} recipes, {args.runs} runs (each program also "
            "with painting off):")
        sets.append(measure_set("small", small_dirs, bench_bin, work,
                                args.runs, args.terminal_runs,
                                capture=capture if args.quick else None,
                                replace_list=replace_list))
        if large_dirs:
            say(f"{args.large_recipes:,} recipes over {args.databases} "
                f"databases, {args.runs_large} runs:")
            sets.append(measure_set("large", large_dirs, bench_bin, work,
                                    args.runs_large, 0, capture=capture))
        if not os.path.exists(capture):
            die("TWNL's work file was not captured")
        scratch = os.path.join(work, "scratch")
        sorts = []
        for label, path in sort_inputs(capture, scratch):
            say(f"QSORT against sort, {label}, {args.runs} runs:")
            sorts.append(sort_comparison(os.path.join(real_bin, "QSORT"),
                                         path, scratch, args.runs, label))
        text = report(m, args, gen_times, sets, sorts, live_pairs)
        say("")
        say(text)
        if not args.no_results:
            # The tree may not change under a run that is to be written.
            if uncommitted_changes() or machine()["commit"] != m["commit"]:
                die("the tree changed during the run; figures not written")
            write_results(args.results, text)
            say(f"figures written to {args.results}")
        say(f"bench/run took {time.perf_counter() - started:.0f} s")
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            say(f"kept {work}")


if __name__ == "__main__":
    main()
