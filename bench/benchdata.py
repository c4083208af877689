"""What the benchmarks and the output comparison share: parameter files,
fresh copies of generated databases, a full replace list for RBRX, and a
program's whole run through mm-ptydrive.

A replace list made here knows every category of the databases that is
neither on their tables, blank nor the placeholder, so RBRX with
search/replace on never opens its picker and runs through unattended.
"""

import json
import os
import shutil
import subprocess

RECORD = 634
FIRST_SLOT = 61
SLOT_SIZE = 12
REPLACE_RECORD = 26
MOST_REPLACE_PAIRS = 4999


def parameter_file(options, databases):
    """The bytes of a parameter file: the option lines, the output path
    ".\\" and the 90 path entries DB01\\ ... (empty past `databases`)."""
    lines = list(options) + [".\\"]
    lines += [f"DB{n:02d}\\" for n in range(1, databases + 1)]
    lines += [""] * (90 - databases)
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def fresh_copy(source_dirs, run_dir, program, options, replace_list=None):
    """run_dir holds a copy of each database (as DB01, DB02, ... in the
    order given), the program's parameter file and, when given, RBRX.REP."""
    if os.path.exists(run_dir):
        shutil.rmtree(run_dir)
    os.makedirs(run_dir)
    for n, d in enumerate(source_dirs, start=1):
        target = os.path.join(run_dir, f"DB{n:02d}")
        os.makedirs(target)
        for name in ("INDEX.MME", "CATFILE.MME"):
            shutil.copyfile(os.path.join(d, name), os.path.join(target, name))
    with open(os.path.join(run_dir, f"{program}.PRM"), "wb") as f:
        f.write(parameter_file(options, len(source_dirs)))
    if replace_list is not None:
        shutil.copyfile(replace_list, os.path.join(run_dir, "RBRX.REP"))


def _padded(name):
    return (name + b" " * 11)[:11]


def table_names(directory):
    with open(os.path.join(directory, "CATFILE.MME"), "rb") as f:
        data = f.read()
    count = int.from_bytes(data[1800:1802], "little", signed=True)
    names = []
    for k in range(max(count, 0)):
        record = data[k * 12:k * 12 + 12]
        names.append(_padded(record[1:1 + min(record[0], 11)]))
    return names


def slot_texts(directory):
    """Every distinct category text of the database, padded to 11."""
    texts = set()
    with open(os.path.join(directory, "INDEX.MME"), "rb") as f:
        f.read(RECORD)  # record 1 is the header
        while True:
            record = f.read(RECORD)
            if len(record) < RECORD:
                break
            for k in range(5):
                slot = record[FIRST_SLOT + k * SLOT_SIZE:
                              FIRST_SLOT + (k + 1) * SLOT_SIZE]
                texts.add(_padded(slot[1:1 + min(slot[0], 11)]))
    return texts


def write_replace_list(source_dirs, path, pairs=MOST_REPLACE_PAIRS):
    """RBRX.REP with `pairs` pairs: one for every off-table category of the
    databases (to a name of the first table, or deleted), the rest old names
    no recipe holds, spread among them so a lookup cannot stop early.
    Returns the number of pairs that can apply."""
    first_table = table_names(source_dirs[0]) or [b" " * 11]
    needed = set()
    for d in source_dirs:
        table = set(table_names(d))
        needed.update(t for t in slot_texts(d)
                      if t.strip() and t.upper() != b"RX_NONE    "
                      and t not in table)
    needed = sorted(needed)
    if len(needed) > pairs:
        raise ValueError(f"{len(needed)} off-table categories need pairs, "
                         f"more than {pairs}")
    fillers = pairs - len(needed)
    lines = [b"OLDCAT     ,NEWCAT     .\r\n"]
    live = 0
    for i in range(pairs):
        # The live pairs stand evenly among the fillers, the last at the end.
        if needed and (i + 1) * len(needed) // pairs > live:
            old = needed[live]
            new = (b" " * 11 if live % 7 == 0
                   else first_table[live % len(first_table)])
            live += 1
        else:
            old = _padded(b"Zz%06d" % i)
            new = first_table[i % len(first_table)]
        lines.append(old + b"," + new + b".\r\n")
    assert live == len(needed) and len(lines) == pairs + 1 and fillers >= 0
    with open(path, "wb") as f:
        f.write(b"".join(lines))
    return live


class RunFailed(Exception):
    pass


def drive(driver, directory, argv, nopaint=False, env=None):
    """Runs argv in `directory` through mm-ptydrive (the path `driver`):
    the keys typed as each screen shows, the run measured. Returns its
    figures (see mm-ptydrive --help) as a dict; raises RunFailed with the
    reason and the screen when the run does not count."""
    command = [driver] + (["--nopaint"] if nopaint else []) + [
        "--", directory, *argv]
    proc = subprocess.run(command, env=env, capture_output=True, text=True)
    if proc.returncode != 0:
        raise RunFailed(proc.stderr.rstrip()
                        or f"mm-ptydrive ended with {proc.returncode}")
    return json.loads(proc.stdout)
