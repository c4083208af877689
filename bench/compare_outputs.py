#!/usr/bin/env python3
"""bench/compare_outputs.py: every file two builds write, compared byte for
byte on generated databases over many option sets.

Runs the programs of OLD_BIN and NEW_BIN (each folder holding RBRX, ORDL,
TWNL and QSORT; NEW_BIN, a build's bin folder, also mmgen and mm-ptydrive)
through a pseudo-terminal on fresh copies of the same databases, once per
option set, and compares every file left in the run folder (reports, lists,
INDEX.MME, backups, RBRX.REP). A speed-up is only taken when this finds
nothing.

Usage: bench/compare_outputs.py [--recipes N] [--quick] OLD_BIN NEW_BIN
  --recipes N  recipes of each database (default 20000)
  --quick      a few option sets of each program instead of all
"""

import argparse
import filecmp
import itertools
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import benchdata  # noqa: E402


def rbrx_sets(quick):
    # ListNoCategory, ZapCategories, then the six rules: TitleMatch,
    # SearchReplace, RemoveInvalid, ChangeSubset, RemoveDuplicates,
    # AddNoneCategory.
    sets = [["Y", "N"] + ["Y"] * 6]
    for rules in itertools.product("YN", repeat=6):
        sets.append(["Y", "Y", *rules])
    return sets[:6] if quick else sets


def ordl_sets(quick):
    # KeepSortedList, SortDatabases, AmpersandToAnd, AndToAmpersand,
    # TildeToComma, RemoveDuplicateSpaces, FilterCharacters.
    sets = [["Y", "N", "N", "N", "N", "N", " " * 15]]
    for switches in itertools.product("YN", repeat=4):
        for filters in ('_{}"!@#$%^*()<>', "a e" + " " * 12):
            sets.append(["Y", "Y", *switches, filters])
    return sets[:5] if quick else sets


def twnl_sets(quick):
    # KeepSortedList, CheckDuplicates, IgnoreSpecialCharacters,
    # IgnoreNumerics, IncludeSubsetMatches, IncludeFlaggedForDeletion.
    sets = [["Y", "N", "N", "N", "N", "N"]]
    for switches in itertools.product("YN", repeat=4):
        sets.append(["Y", "Y", *switches])
    return sets[:4] if quick else sets


def run(driver, bin_dir, program, dirs, run_dir, options, replace_list):
    benchdata.fresh_copy(dirs, run_dir, program, options, replace_list)
    try:
        benchdata.drive(driver, run_dir, [os.path.join(bin_dir, program)])
    except benchdata.RunFailed as e:
        sys.exit(f"compare_outputs: {program} {''.join(options)}: {e}")


def differences(left, right):
    """Files that are not in both trees or not byte for byte the same."""
    found = []
    names = set()
    for root_dir in (left, right):
        for root, _, files in os.walk(root_dir):
            for name in files:
                names.add(os.path.relpath(os.path.join(root, name), root_dir))
    for name in sorted(names):
        a, b = os.path.join(left, name), os.path.join(right, name)
        if not (os.path.exists(a) and os.path.exists(b)
                and filecmp.cmp(a, b, shallow=False)):
            found.append(name)
    return found


def main():
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("--recipes", type=int, default=20000)
    p.add_argument("--quick", action="store_true")
    p.add_argument("old_bin")
    p.add_argument("new_bin")
    args = p.parse_args()
    old_bin, new_bin = map(os.path.abspath, (args.old_bin, args.new_bin))
    driver = os.path.join(new_bin, "mm-ptydrive")

    work = tempfile.mkdtemp(prefix="mm_compare.")
    try:
        dbs = os.path.join(work, "db")
        # Two databases with their own tables and quirks, one without.
        subprocess.run([os.path.join(new_bin, "mmgen"), "--seed", "5",
                        "--recipes", str(args.recipes), "--categories", "150",
                        os.path.join(dbs, "A"), os.path.join(dbs, "B")],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run([os.path.join(new_bin, "mmgen"), "--seed", "9",
                        "--recipes", str(args.recipes), "--categories", "40",
                        "--no-quirks", os.path.join(dbs, "C")],
                       check=True, stdout=subprocess.DEVNULL)
        dirs = [os.path.join(dbs, n) for n in ("A", "B", "C")]
        replace_list = os.path.join(work, "RBRX.REP")
        benchdata.write_replace_list(dirs, replace_list)

        cases = [("RBRX", o) for o in rbrx_sets(args.quick)]
        cases += [("ORDL", o) for o in ordl_sets(args.quick)]
        cases += [("TWNL", o) for o in twnl_sets(args.quick)]
        failed = 0
        for program, options in cases:
            # Both with the full list; RBRX with search/replace off also
            # without one, so a new RBRX.REP is made.
            lists = [replace_list]
            if program == "RBRX" and options[3] == "N":
                lists.append(None)
            for rep in lists:
                left = os.path.join(work, "old")
                right = os.path.join(work, "new")
                run(driver, old_bin, program, dirs, left, options, rep)
                run(driver, new_bin, program, dirs, right, options, rep)
                diff = differences(left, right)
                label = (f"{program} {'|'.join(options)}"
                         + ("" if rep else " (no RBRX.REP)"))
                if diff:
                    failed += 1
                    print(f"DIFFERENT {label}: {', '.join(diff)}", flush=True)
                else:
                    print(f"same      {label}", flush=True)
        print(f"{len(cases)} option sets, {failed} with differences")
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
