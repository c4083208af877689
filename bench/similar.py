#!/usr/bin/env python3
"""bench/similar.py: the cost and the quality of TWNL --similar.

Builds TWNL, QSORT, mmgen, mm-ptydrive and mm-similar-eval (Release, in
build-bench/), generates ten databases of `mmgen --categories 150` for each
size (100,000, 300,000 and 1,000,000 recipes in all), and runs TWNL on them
through mm-ptydrive, keys fed as a user types them, alternately without and
with --similar, with the options of a fresh TWNL.PRM (the exact method,
no titles list) and with those bench/run.py gives TWNL. For each size it gives the processing time of both (from the
Enter to the exit), the ratio of each pair, TWNL's own peak memory (VmHWM)
and what SIMILAR.TXT holds; then how the cost of the similar titles grows
against n log n.

Quality: mm-similar-eval builds original titles with the generator's title
maker, one variant of each (case, punctuation, "&"/"and", word order,
plural, numbering, filler word, typing slip) and near misses that name
another dish, runs them through the report's words, join and groups, and
gives the share of variant pairs that share a group (recall), the share of
reported pairs whose dishes differ and the largest group.

Writes its figures into bench/RESULTS.md between its own markers, only
when the programs were built from a commit with no uncommitted changes.

Usage: bench/similar.py [--runs N] [--sizes A,B,C] [--bin DIR] [--work DIR]
                        [--keep] [--results FILE | --no-results]
"""

import argparse
import datetime
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import benchdata  # noqa: E402

TARGETS = ["TWNL", "QSORT", "mmgen", "mm-ptydrive", "mm-similar-eval"]
# The options of a fresh TWNL.PRM (the exact method, no titles list: the
# quickest run to compare with), and those bench/run.py gives TWNL (titles
# list, subset matches, flagged recipes).
OPTION_SETS = [("fresh TWNL.PRM", ["N", "Y", "N", "N", "N", "N"]),
               ("bench/run.py", ["Y", "Y", "N", "N", "Y", "Y"])]
DATABASES = 10
BEGIN = "<!-- bench/similar.py figures: begin -->"
END = "<!-- bench/similar.py figures: end -->"


def say(text=""):
    print(text, flush=True)


def build(build_dir):
    say(f"building (Release) in {build_dir} ...")
    subprocess.run(["cmake", "-S", PROJECT, "-B", build_dir,
                    "-DCMAKE_BUILD_TYPE=Release"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", "4", "--target",
                    *TARGETS], check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "bin")


def commit_if_clean():
    status = subprocess.run(["git", "-C", PROJECT, "status", "--porcelain",
                             "--untracked-files=no"], capture_output=True,
                            text=True).stdout.strip()
    if status:
        return None
    return subprocess.run(["git", "-C", PROJECT, "rev-parse", "--short",
                           "HEAD"], capture_output=True,
                          text=True).stdout.strip()


def generate(bin_dir, folder, recipes):
    os.makedirs(folder, exist_ok=True)
    dirs = [os.path.join(folder, f"DB{n:02d}") for n in range(1, DATABASES + 1)]
    subprocess.run([os.path.join(bin_dir, "mmgen"), "--seed", "1",
                    "--recipes", str(recipes // DATABASES), "--categories",
                    "150", *dirs], check=True, stdout=subprocess.DEVNULL)


def set_options(folder, options):
    with open(os.path.join(folder, "TWNL.PRM"), "wb") as f:
        f.write(benchdata.parameter_file(options, DATABASES))


def run(bin_dir, folder, similar):
    argv = [os.path.join(bin_dir, "TWNL")] + (["--similar"] if similar else [])
    r = benchdata.drive(os.path.join(bin_dir, "mm-ptydrive"), folder, argv)
    return r["processing"], r["own_peak_kib"]


def report_figures(folder):
    """Groups, titles in them and the largest group of SIMILAR.TXT."""
    sizes = []
    current = None
    with open(os.path.join(folder, "SIMILAR.TXT"), "rb") as f:
        for line in f:
            if line.startswith(b"Lowest score: "):
                current = 0
            elif line == b" \r\n" and current is not None:
                sizes.append(current)
                current = None
            elif current is not None:
                current += 1
    return len(sizes), sum(sizes), max(sizes, default=0)


def evaluate(bin_dir, args):
    out = subprocess.run([os.path.join(bin_dir, "mm-similar-eval"), *args],
                         check=True, capture_output=True).stdout
    # The examples hold code page 437 bytes.
    return out.decode("cp437")


def fmt(values):
    return (f"{statistics.median(values):.3f} s "
            f"[{min(values):.3f}-{max(values):.3f}]")


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--sizes", default="100000,300000,1000000")
    p.add_argument("--bin")
    p.add_argument("--build-dir", default=os.path.join(PROJECT, "build-bench"))
    p.add_argument("--work")
    p.add_argument("--keep", action="store_true")
    p.add_argument("--results", default=os.path.join(HERE, "RESULTS.md"))
    p.add_argument("--no-results", action="store_true")
    args = p.parse_args()

    commit = None if args.bin else commit_if_clean()
    bin_dir = os.path.abspath(args.bin) if args.bin else build(args.build_dir)
    work = args.work or tempfile.mkdtemp(prefix="mm-similar-")
    sizes = [int(s) for s in args.sizes.split(",")]
    rows = []
    try:
        for n in sizes:
            folder = os.path.join(work, f"titles{n}")
            say(f"{n:,} recipes over {DATABASES} databases ...")
            generate(bin_dir, folder, n)
            for label, options in OPTION_SETS:
                set_options(folder, options)
                base, similar, ratios, peaks, base_peaks = [], [], [], [], []
                for _ in range(args.runs):
                    t0, k0 = run(bin_dir, folder, False)
                    t1, k1 = run(bin_dir, folder, True)
                    base.append(t0)
                    similar.append(t1)
                    ratios.append(t1 / t0)
                    peaks.append(k1)
                    base_peaks.append(k0)
                groups, grouped, largest = report_figures(folder)
                rows.append(dict(n=n, options=label, base=base,
                                 similar=similar, ratios=ratios,
                                 peak=max(peaks), base_peak=max(base_peaks),
                                 groups=groups, grouped=grouped,
                                 largest=largest))
                say(f"  {label}: without {fmt(base)}, with {fmt(similar)}, "
                    f"ratio {statistics.median(ratios):.2f}, peak "
                    f"{max(peaks) / 1024:.1f} MiB, {groups:,} groups")
            shutil.rmtree(folder)
        quality = [
            ("generated titles, 20,000 originals",
             evaluate(bin_dir, ["--originals", "20000"])),
            ("generated titles with quirks, 20,000 originals",
             evaluate(bin_dir, ["--originals", "20000", "--quirks", "1"])),
            ("generated titles, 200,000 originals",
             evaluate(bin_dir, ["--originals", "200000"])),
        ]
        sweep = []
        for score in (80, 85, 90, 95, 98):
            out = evaluate(bin_dir, ["--originals", "20000", "--score",
                                     str(score)])
            recall = re.search(r"recall ([0-9.]+) %", out).group(1)
            wrong = re.search(r"naming different dishes \d+ \(([0-9.]+) %",
                              out).group(1)
            other = re.search(r"not only in another order: \d+ \(([0-9.]+) %",
                              out).group(1)
            sweep.append((score, recall, wrong, other))
    finally:
        if not args.keep and not args.work:
            shutil.rmtree(work, ignore_errors=True)

    text = format_results(rows, quality, sweep, commit, args.runs)
    say()
    say(text)
    if commit and not args.no_results:
        write_results(args.results, text)
        say(f"figures written into {args.results}")
    elif not args.no_results:
        say("(not written into RESULTS.md: uncommitted changes or --bin)")


def format_results(rows, quality, sweep, commit, runs):
    now = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    lines = [f"Last run: {now}, commit {commit or '(uncommitted)'}, "
             f"`bench/similar.py` ({runs} pairs of runs per size and "
             "options). Ten databases of `mmgen --seed 1 --categories 150`; "
             "TWNL with the options of a fresh TWNL.PRM (N Y N N N N) and "
             "with those bench/run.py gives it (Y Y N N Y Y), keys fed "
             "through mm-ptydrive; times from the Enter to the exit, median "
             "[min-max].", "",
             "| recipes | options | without --similar | with --similar | "
             "ratio (median of pairs) | own peak with / without | groups | "
             "titles in them | largest |",
             "|---|---|---|---|---|---|---|---|---|"]
    for r in rows:
        ratio = statistics.median(r["ratios"])
        lines.append(
            f"| {r['n']:,} | {r['options']} | {fmt(r['base'])} | "
            f"{fmt(r['similar'])} | "
            f"**{ratio:.2f}** [{min(r['ratios']):.2f}-"
            f"{max(r['ratios']):.2f}] | {r['peak'] / 1024:.1f} MiB / "
            f"{r['base_peak'] / 1024:.1f} MiB | {r['groups']:,} | "
            f"{r['grouped']:,} | {r['largest']} |")
    lines += ["", "Growth of the cost of --similar (median with less median "
              "without, options of a fresh TWNL.PRM), per title and against "
              "n log n, taking the first size as 1:", "",
              "| recipes | cost | per title | cost / (n log n) |",
              "|---|---|---|---|"]
    first = None
    for r in rows:
        if r["options"] != OPTION_SETS[0][0]:
            continue
        cost = statistics.median(r["similar"]) - statistics.median(r["base"])
        nlogn = r["n"] * math.log(r["n"])
        if first is None:
            first = (cost / r["n"], cost / nlogn)
        lines.append(f"| {r['n']:,} | {cost:.3f} s | "
                     f"{cost / r['n'] / first[0]:.2f} | "
                     f"{cost / nlogn / first[1]:.2f} |")
    lines += ["", "Quality at the default score (95), `mm-similar-eval`:", ""]
    for label, out in quality:
        lines += [f"{label}:", "", "```", out.rstrip(), "```", ""]
    lines += ["Scores (20,000 originals): recall, reported pairs whose "
              "original titles differ, of which with other words, not only "
              "in another order:", "",
              "| score | recall | other title | other words |",
              "|---|---|---|---|"]
    for score, recall, wrong, other in sweep:
        lines.append(f"| {score} | {recall} % | {wrong} % | {other} % |")
    return "\n".join(lines) + "\n"


def write_results(path, text):
    with open(path) as f:
        old = f.read()
    block = f"{BEGIN}\n{text}{END}"
    if BEGIN in old and END in old:
        new = old[:old.index(BEGIN)] + block + old[old.index(END) + len(END):]
    else:
        new = old.rstrip("\n") + "\n\n## Similar titles (TWNL --similar)\n\n" + \
            block + "\n"
    with open(path, "w") as f:
        f.write(new)


if __name__ == "__main__":
    main()
