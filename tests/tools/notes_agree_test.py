#!/usr/bin/python3
"""sorvane-play --notes lists what the run strikes: checked against --trace on random sheets.

    notes_agree_test.py PLAYER CONF WORKDIR [COUNT]

For every playable sheet of COUNT random workbooks (and the sample score) and a few option
sets, the run is traced and its notes listed with the same options. Every Note On of the
trace must be one row's onset and every Note Off one row's end, with the same key, within a
microsecond, and every row must be met by exactly one of each. The one Note Off that belongs
to no row is one the run sends for a note it never struck (held into the start measure
from below it, or already ended by a token that gives no note). Pieces that never end are
left to the unit tests: a trace of one runs until it is stopped, the list ends once through.

Prints "N passed, N failed" and exits non-zero on any failure.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import random_sheets  # noqa: E402

OPTION_SETS = [
    [],
    ["--start", "3"],
    ["--transpose", "30", "--volume", "127", "--speed", "4"],
    ["--mute", "L,R_2"],
    ["--count-in", "--metronome", "--speed", "0.7"],
]
MAX_COLUMNS = "20000"
MICROSECOND = 1e-6


def run(args):
    return subprocess.run(args, capture_output=True, text=True, timeout=120)


def trace_events(path):
    """(seconds, kind, key) of every channel-1 Note On and Note Off in a trace file."""
    events = []
    with open(path, encoding="ascii") as trace:
        for line in trace:
            seconds, status, key, *_ = line.split()
            if status in ("90", "80"):
                events.append((float(seconds), "on" if status == "90" else "off", int(key, 16)))
    return events


def note_rows(csv_text):
    lines = csv_text.splitlines()
    assert lines[0] == "voice,pitch,velocity,on,off,measure,step,cell", lines[0]
    rows = []
    for line in lines[1:]:
        voice, pitch, velocity, on, off, measure, step, cell = line.split(",")
        rows.append({"pitch": int(pitch), "on": float(on), "off": float(off)})
    return rows


def disagreement(events, rows):
    """Why the trace and the list disagree, or None."""
    onsets = {}
    ends = {}
    for index, row in enumerate(rows):
        onsets.setdefault(row["pitch"], []).append(index)
        ends.setdefault(row["pitch"], []).append(index)
    struck, ended = set(), set()
    for seconds, kind, key in events:
        pool, taken, field = (onsets, struck, "on") if kind == "on" else (ends, ended, "off")
        match = next((i for i in pool.get(key, []) if i not in taken
                      and abs(rows[i][field] - seconds) <= MICROSECOND), None)
        if match is not None:
            taken.add(match)
        elif kind == "on":
            return f"a Note On of key {key} at {seconds:.6f} s is no row's"
    if len(struck) != len(rows) or len(ended) != len(rows):
        return f"{len(rows)} rows, {len(struck)} met by a Note On, {len(ended)} by a Note Off"
    return None


class Tally:
    """Counts the cases that pass and names those that fail."""

    def __init__(self):
        self.passed = self.failed = 0

    def record(self, what, reason):
        if reason:
            self.failed += 1
            print(f"FAILED {what}: {reason}")
        else:
            self.passed += 1

    def exit_status(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 1 if self.failed or not self.passed else 0


def sheets_to_play(workdir, count):
    manifest = random_sheets.generate(os.path.join(workdir, "sheets"), count, seed=11)
    for workbook in manifest["workbooks"]:
        path = os.path.join(workdir, "sheets", workbook["file"])
        for sheet in workbook["sheets"]:
            if sheet["playable"]:
                yield path, sheet["name"]


def main(argv):
    player, conf, workdir = argv[1:4]
    count = int(argv[4]) if len(argv) > 4 else 40
    os.makedirs(workdir, exist_ok=True)
    sample = os.path.join(os.path.dirname(conf), "ode_to_joy.xlsx")
    tally = Tally()
    trace = os.path.join(workdir, "notes_agree.trace")
    sheets = [(sample, "Ode to Joy")] + list(sheets_to_play(workdir, count))
    for workbook, sheet in sheets:
        for options in OPTION_SETS:
            base = [player, "--conf", conf, "--lang", "en"] + options
            plain = run(base + [workbook, sheet])
            if "repeats endlessly" in plain.stdout:
                continue
            traced = run(base + ["--trace", trace, "--max-columns", MAX_COLUMNS, workbook, sheet])
            listed = run(base + ["--notes", workbook, sheet])
            what = f"{os.path.basename(workbook)} / {sheet} {' '.join(options)}"
            if listed.returncode != traced.returncode:
                reason = f"exit {listed.returncode} listed, {traced.returncode} traced"
            else:
                reason = disagreement(trace_events(trace), note_rows(listed.stdout))
            tally.record(what, reason)
    return tally.exit_status()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
