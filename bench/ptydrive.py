#!/usr/bin/env python3
"""Runs one of the full-screen programs in a pseudo-terminal and measures it.

The keys of a run are fed as a user would type them, each only once the
screen that waits for it is showing: any key on the title screen, F5 on the
path screen (the paths come from the parameter file in the run directory),
Enter on the parameter screen. The terminal output is read continuously and
counted; a small screen model follows it up to the Enter, so that the keys
wait for the right screen, and replays the rest after the exit, to check the
final screen.

Used by bench/run; also a command of its own, for profiling one run:

    bench/ptydrive.py [--nopaint] [--prefix 'perf record -g -o /tmp/p.data --']
                      DIRECTORY PROGRAM
"""

import argparse
import fcntl
import os
import pty
import re
import select
import shlex
import signal
import struct
import sys
import termios
import time

ROWS, COLUMNS = 25, 80

TITLE_MARK = "Press any key"
PATH_MARK = "Please enter the paths"
PARAMETER_MARK = "Please fill in the following parameters"
END_MARK = "has been active for"

KEY_ANY = b" "
KEY_F5 = b"\x1b[15~"
KEY_ENTER = b"\r"

_CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")


class ScreenModel:
    """Just enough of a terminal to read the screens: cursor positioning,
    clear, printable text (UTF-8), CR and LF; colours and modes ignored."""

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = 0
        self.column = 0
        self.pending = b""

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        n = len(data)
        text_start = None
        while i < n:
            b = data[i]
            if b == 0x1B:
                m = _CSI.match(data, i)
                if m is None:
                    if n - i < 32:  # an escape sequence cut off by the read
                        self.pending = data[i:]
                        return
                    i += 1
                    continue
                self._csi(m.group(1), m.group(2))
                i = m.end()
            elif b == 0x0D:
                self.column = 0
                i += 1
            elif b == 0x0A:
                self.row = min(self.row + 1, ROWS - 1)
                i += 1
            elif b < 0x20:
                i += 1
            else:
                # One UTF-8 character.
                length = 1
                if b >= 0xF0:
                    length = 4
                elif b >= 0xE0:
                    length = 3
                elif b >= 0xC0:
                    length = 2
                if i + length > n:
                    self.pending = data[i:]
                    return
                ch = data[i:i + length].decode("utf-8", "replace")
                if self.column < COLUMNS:
                    self.cells[self.row][self.column] = ch
                    self.column += 1
                i += length

    def _csi(self, params, final):
        if final == b"H":
            parts = params.split(b";") if params else []
            row = int(parts[0]) if parts and parts[0] else 1
            column = int(parts[1]) if len(parts) > 1 and parts[1] else 1
            self.row = max(0, min(ROWS - 1, row - 1))
            self.column = max(0, min(COLUMNS - 1, column - 1))
        elif final == b"J" and params == b"2":
            self.cells = [[" "] * COLUMNS for _ in range(ROWS)]

    def text(self):
        return "\n".join("".join(r).rstrip() for r in self.cells)


def _peak_rss_kib(pid):
    """VmHWM of the process itself (not of its children), or None."""
    try:
        with open(f"/proc/{pid}/status", "rb") as f:
            for line in f:
                if line.startswith(b"VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def _set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class RunFailed(Exception):
    pass


def drive(directory, argv, nopaint=False, env=None, timeout=900.0,
          screen_timeout=30.0):
    """Runs argv in `directory` in an 80x25 pseudo-terminal and feeds the
    three keys. With `nopaint`, the terminal is made smaller than 80x25 as
    soon as the processing started by the Enter shows, so the program's
    terminal mirror paints nothing more (it shows one notice) until the
    program ends.

    Returns a dict: wall (start to exit, s), screens (start to Enter),
    processing (Enter to exit), bytes, processing_bytes, own_peak_kib
    (sampled VmHWM of the program itself), maxrss_kib (wait4: the program and
    the children it waited for), user, sys (CPU s, children included),
    status, final_screen."""
    environment = dict(os.environ if env is None else env)
    environment.setdefault("TERM", "xterm")
    t_start = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:  # the child: becomes the program
        try:
            _set_size(0, ROWS, COLUMNS)
            os.chdir(directory)
            os.execvpe(argv[0], argv, environment)
        except BaseException as e:  # noqa: BLE001 - report and leave
            os.write(2, f"ptydrive: cannot start {argv[0]}: {e}\n".encode())
        os._exit(127)

    model = ScreenModel()
    marks = [(TITLE_MARK, KEY_ANY), (PATH_MARK, KEY_F5),
             (PARAMETER_MARK, KEY_ENTER)]
    stage = 0
    shrink_pending = False
    total = 0
    after_enter = []
    bytes_at_enter = 0
    t_enter = None
    peak = None
    last_sample = 0.0
    stage_since = time.perf_counter()
    killed = None
    try:
        while True:
            now = time.perf_counter()
            if now - last_sample >= 0.002:
                sample = _peak_rss_kib(pid)
                if sample is not None:
                    peak = sample if peak is None else max(peak, sample)
                last_sample = now
            if stage < len(marks) and now - stage_since > screen_timeout:
                killed = f"no '{marks[stage][0]}' after {screen_timeout:.0f} s"
                os.kill(pid, signal.SIGTERM)
                stage = len(marks)
            if now - t_start > timeout and killed is None:
                killed = f"still running after {timeout:.0f} s"
                os.kill(pid, signal.SIGTERM)
            ready, _, _ = select.select([fd], [], [], 0.005)
            if not ready:
                continue
            try:
                data = os.read(fd, 1 << 20)
            except OSError:  # EIO: the program has closed the terminal
                break
            if not data:
                break
            total += len(data)
            if stage < len(marks):
                model.feed(data)
                if marks[stage][0] in model.text():
                    key = marks[stage][1]
                    if key == KEY_ENTER:
                        bytes_at_enter = total
                        t_enter = time.perf_counter()
                    os.write(fd, key)
                    # Shrunk once the run has begun to show (its first
                    # output after the Enter): behind its notice the mirror
                    # drops the keys typed, the Enter too.
                    shrink_pending = key == KEY_ENTER and nopaint
                    stage += 1
                    stage_since = time.perf_counter()
            else:
                if shrink_pending:
                    _set_size(fd, ROWS - 1, COLUMNS - 1)
                    shrink_pending = False
                after_enter.append(data)
        _, status, usage = os.wait4(pid, 0)
        t_end = time.perf_counter()
    finally:
        os.close(fd)
    if nopaint:
        # The final screen was never painted; only the exit lines were.
        pass
    else:
        model.feed(b"".join(after_enter))
    result = {
        "wall": t_end - t_start,
        "screens": (t_enter - t_start) if t_enter else None,
        "processing": (t_end - t_enter) if t_enter else None,
        "bytes": total,
        "processing_bytes": total - bytes_at_enter,
        "own_peak_kib": peak,
        "maxrss_kib": usage.ru_maxrss,
        "user": usage.ru_utime,
        "sys": usage.ru_stime,
        "status": status,
        "final_screen": model.text(),
        "tail": b"".join(after_enter)[-2000:],
    }
    if killed:
        raise RunFailed(f"{argv[0]}: {killed}; screen:\n{model.text()}")
    if t_enter is None:
        raise RunFailed(f"{argv[0]}: ended before the run started; screen:\n"
                        f"{model.text()}")
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise RunFailed(f"{argv[0]}: exit status {status}; screen:\n"
                        f"{model.text()}")
    if not nopaint and END_MARK not in model.text():
        raise RunFailed(f"{argv[0]}: no '{END_MARK}' at the end; screen:\n"
                        f"{model.text()}")
    return result


def main():
    parser = argparse.ArgumentParser(
        description="Run one program in a pseudo-terminal: title key, F5, "
        "Enter; print the figures.")
    parser.add_argument("--nopaint", action="store_true",
                        help="shrink the terminal at the Enter, so nothing "
                        "is painted during the processing")
    parser.add_argument("--prefix", default="",
                        help="command words put before the program, such as "
                        "'perf record -g -o /tmp/p.data --'")
    parser.add_argument("directory")
    parser.add_argument("program")
    args = parser.parse_args()
    argv = shlex.split(args.prefix) + [os.path.abspath(args.program)
                                       if os.path.exists(args.program)
                                       else args.program]
    try:
        r = drive(args.directory, argv, nopaint=args.nopaint)
    except RunFailed as e:
        print(e, file=sys.stderr)
        return 1
    print(r["final_screen"])
    for key in ("wall", "screens", "processing", "bytes", "processing_bytes",
                "own_peak_kib", "maxrss_kib", "user", "sys"):
        print(f"{key}: {r[key]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
