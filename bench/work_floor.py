"""The work floor: the file traffic of one program's run, with no computing.

The I/O floor copies every INDEX.MME once. A program's steps make more
traffic than that: ORDL reads each index three times, writes a work file
that QSORT reads and writes again, syncs a new index and writes a list;
TWNL writes and sorts a work file and reads the sorted one twice. The work
floor makes the same reads, writes, syncs and deletions, on files of the
sizes the run had (its work files as QSORT was handed them, its reports as
it left them), in 1 MiB pieces and doing nothing with the bytes: what the
steps cost on this machine before any program does anything with them.
"""

import os
import time

PIECE = 1 << 20
# One buffer for every piece: a new one each time would cost fresh memory,
# which is what some machines make slowest.
_BUFFER = bytearray(PIECE)
_PIECE_VIEW = memoryview(_BUFFER)
_ZEROS = memoryview(bytes(PIECE))


def _read(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        while os.readv(fd, [_BUFFER]):
            pass
    finally:
        os.close(fd)


def _write(path, size=None, source=None, sync=False):
    """`size` bytes, or a copy of `source`, into a new file at path."""
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        if source is not None:
            src = os.open(source, os.O_RDONLY)
            try:
                while True:
                    n = os.readv(src, [_BUFFER])
                    if n == 0:
                        break
                    done = 0
                    while done < n:
                        done += os.write(fd, _PIECE_VIEW[done:n])
            finally:
                os.close(src)
        else:
            while size > 0:
                size -= os.write(fd, _ZEROS[:min(size, PIECE)])
        if sync:
            os.fsync(fd)
    finally:
        os.close(fd)


def _sorted_work_file(size, then):
    """A work file written, read and written sorted by QSORT and removed;
    then the steps that read the sorted file, and that removed."""
    _write("T", size)
    _write("S", source="T")
    os.unlink("T")
    then()
    os.unlink("S")


def _run_steps(program, source_dirs, sort_sizes, outputs):
    indexes = [os.path.join(d, "INDEX.MME") for d in source_dirs]
    if program == "RBRX":
        for i, index in enumerate(indexes):
            _write(f"N{i}", source=index, sync=True)
        _write("CAT.TXT", outputs["CAT.TXT"])
    elif program == "ORDL":
        # Each database gathered, sorted and re-sorted into a synced index.
        for i, index in enumerate(indexes):
            _read(index)

            def resort(i=i, index=index):
                _read("S")
                _write(f"N{i}", source=index, sync=True)
            _sorted_work_file(sort_sizes[i], resort)
        # The titles list: every new index gathered, then sorted and listed.
        for i in range(len(indexes)):
            _read(f"N{i}")

        def titles():
            _read("S")
            _write("TITLES.TXT", outputs["TITLES.TXT"])
        _sorted_work_file(sort_sizes[len(indexes)], titles)
    elif program == "TWNL":
        for index in indexes:
            _read(index)

        def reports():
            _read("S")
            _write("DUPES.TXT", outputs["DUPES.TXT"])
            _read("S")
            _write("TITLES.TXT", outputs["TITLES.TXT"])
        _sorted_work_file(sort_sizes[0], reports)


def expected_sorts(program, databases):
    """How many work files the benchmark's options of `program` sort."""
    return {"RBRX": 0, "ORDL": databases + 1, "TWNL": 1}[program]


def measure_work_floor(program, source_dirs, scratch, sort_sizes, outputs):
    """Seconds the traffic of the run takes, made in `scratch`."""
    os.makedirs(scratch, exist_ok=True)
    here = os.getcwd()
    os.sync()
    os.chdir(scratch)
    try:
        t0 = time.perf_counter()
        _run_steps(program, source_dirs, sort_sizes, outputs)
        elapsed = time.perf_counter() - t0
        for name in os.listdir("."):
            os.unlink(name)
    finally:
        os.chdir(here)
    return elapsed
