#!/usr/bin/python3
"""Plays the same sheets with two builds of sorvane-play and reports every difference.

    compare_players.py REF_PLAYER NEW_PLAYER [--count N] [--seed S] [--workdir DIR]

Writes N random workbooks (tests/tools/random_sheets.py) and plays each of their sheets,
the sample score and every workbook under tests/ and examples/ with both players under a
fixed list of option sets, each once on its own and once with --trace, plus MIDI exports.
Standard output, standard error, the exit status, the trace and the exported file must be
the same byte for byte. The only thing set aside is the list of stack frames after a
failure, whose addresses belong to the binary and change from run to run. A traced run of
a random sheet may start earlier than its untraced twin (see latest_traced_start), since
a loop that never sounds would keep it going for ever.

Prints how many sheets and runs were compared, every difference with its first differing
lines, and what the reference's runs of the random sheets met (step lines, Lap lines,
endless cuts, failures, marks). Exits with 1 when anything differs, 2 on a usage error.
"""

import argparse
import collections
import concurrent.futures
import dataclasses
import importlib.util
import json
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

SYSTEM_PYTHON = "/usr/bin/python3"

try:
    import openpyxl
except ImportError:
    # Debian's python3-openpyxl serves the system interpreter only; a python3 that comes
    # first on PATH (pyenv, a virtual environment) may lack it.
    if os.path.exists(SYSTEM_PYTHON) and (
            os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON)):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    raise

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONF = os.path.join(REPO_ROOT, "examples", "sorvane.conf")
SAMPLE_WORKBOOK = os.path.join(REPO_ROOT, "examples", "ode_to_joy.xlsx")
SAMPLE_SHEET = "Ode to Joy"
RANDOM_SHEETS = os.path.join(REPO_ROOT, "tests", "tools", "random_sheets.py")
INSTRUMENTS_SOURCE = os.path.join(REPO_ROOT, "src", "midi", "instruments.cpp")
WORKBOOK_DIRS = [os.path.join(REPO_ROOT, "tests"), os.path.join(REPO_ROOT, "examples")]

# A traced run keeps time on the simulated clock, so nothing cuts a piece that repeats
# forever: the column budget ends it.
TRACED_MAX_COLUMNS = "2000"
LOOP_MAX_COLUMNS = "300"
DEFAULT_START = 1  # the player's start measure when --start is not given
TRACE_FILE = "trace.txt"
MIDI_FILE = "out.mid"
RUN_TIMEOUT = 30  # seconds; a run of these small sheets takes well under one
WORKERS = 2
SHOWN_LINES = 3  # lines of context around the first difference

# The player's own texts that the summary looks for, in both languages.
ENDLESS_TEXTS = ("終わりなく繰り返", "repeats endlessly")  # a run's cut and an export's
END_TEXTS = ("--- 演奏終了 ---", "--- Playback Finished ---")
STEP_LINE = re.compile(r"^\[(\d+):(\d+)\] ", re.M)
LAP_LINE = re.compile(r"^Lap \d+: ", re.M)
# backtrace_symbols_fd: "binary(symbol+offset)[0xaddress]"
STACK_FRAME = re.compile(rb"^.*\(.*\)\s*\[0x[0-9a-fA-F]+\]$")


def load_random_sheets():
    sys.dont_write_bytecode = True  # leaves no __pycache__ behind in the source tree
    found = importlib.util.spec_from_file_location("random_sheets", RANDOM_SHEETS)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def instrument_names():
    """Both languages' names of the player's instruments, as its table spells them."""
    with open(INSTRUMENTS_SOURCE, encoding="utf-8") as source:
        pairs = re.findall(r'\{"([^"]+)",\s*"([^"]+)",\s*\d+\}', source.read())
    if not pairs:
        raise RuntimeError(f"no instrument names found in {INSTRUMENTS_SOURCE}")
    return [name for pair in pairs for name in pair]


# ----------------------------------------------------------------------------------------
# What is played


# Mark texts that can send the walk back: repeat end, Coda, D.S., D.C.
BACKWARD_MARK = re.compile(r":\||CODA|D\.?S|D\.?C")


@dataclasses.dataclass(frozen=True)
class Piece:
    workbook: str
    sheet: str
    name: str  # the workbook as the summary names it, the same in every work folder
    info: dict = dataclasses.field(default=None, hash=False, compare=False)  # random sheets

    @property
    def random(self):
        return self.info is not None

    def measure_numbers(self):
        numbers = [n for n in (self.info or {}).get("measures", []) if n is not None]
        return numbers or list(range(1, 17))

    def latest_traced_start(self):
        """The latest start measure from which a traced run is sure to end.

        A loop that lies wholly below the start measure repeats silently; a traced run
        counts only sounded columns against --max-columns, so it would never end. Every
        loop passes through a measure that sends the walk back, so a start no later than
        the first such measure sounds part of each loop. Workbooks without a manifest are
        trusted to end: only the last measure bounds their start."""
        latest = max(self.measure_numbers())
        for mark in (self.info or {}).get("marks", []):
            if mark["measure"] is not None and BACKWARD_MARK.search(mark["text"].upper()):
                latest = min(latest, mark["measure"])
        return latest


@dataclasses.dataclass(frozen=True)
class Run:
    index: int
    piece: Piece
    label: str
    args: tuple
    output: str = None  # the file the run writes, relative to its directory
    conf: bool = True  # whether the run names the row map, else each player finds its own


def random_pieces(manifest, directory):
    for book in manifest["workbooks"]:
        for sheet in book["sheets"]:
            yield Piece(os.path.join(directory, book["file"]), sheet["name"], book["file"], sheet)


def repository_pieces(skip_dir):
    """The sample score, then every workbook under tests/ and examples/ with its sheets,
    named by a manifest beside it or read from the workbook."""
    yield Piece(SAMPLE_WORKBOOK, SAMPLE_SHEET, os.path.relpath(SAMPLE_WORKBOOK, REPO_ROOT))
    seen = {(os.path.realpath(SAMPLE_WORKBOOK), SAMPLE_SHEET)}
    skip = os.path.realpath(skip_dir) + os.sep
    for top in WORKBOOK_DIRS:
        for directory, _, files in sorted(os.walk(top)):
            if (os.path.realpath(directory) + os.sep).startswith(skip):
                continue
            for name in sorted(f for f in files if f.endswith((".xlsx", ".xlsm"))):
                path = os.path.join(directory, name)
                for sheet in sheet_names(path):
                    if (os.path.realpath(path), sheet) not in seen:
                        seen.add((os.path.realpath(path), sheet))
                        yield Piece(path, sheet, os.path.relpath(path, REPO_ROOT))


def sheet_names(path):
    manifest = os.path.join(os.path.dirname(path), "manifest.json")
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as source:
            for book in json.load(source).get("workbooks", []):
                if book.get("file") == os.path.basename(path):
                    return [sheet["name"] for sheet in book["sheets"]]
    try:
        workbook = openpyxl.load_workbook(path, read_only=True)
        names = list(workbook.sheetnames)
        workbook.close()
        return names
    except Exception:  # noqa: BLE001 - any workbook openpyxl cannot read
        # The players still meet it: how both refuse it is compared too.
        return ["Sheet1"]


def option_sets(rng, piece, instruments):
    """The option sets one piece is played with: (label, arguments, arguments with
    --trace). The values vary from piece to piece but depend only on the seed and the
    piece; a traced run may start earlier, so that it is sure to end."""
    numbers = piece.measure_numbers()
    low, high = min(numbers), max(numbers)
    latest = piece.latest_traced_start()
    start = rng.choice([rng.randint(low, high), rng.randint(low, high), 0, high + 3])
    loop_start = rng.randint(low, high)
    loop_to = rng.choice([rng.randint(loop_start, high), loop_start, high + 2])
    instrument = rng.choice(instruments)
    mute = rng.choice(["R", "L", "R_1", "R_2,L_1", "L_1,L_2,L_3", "R_1,R_10,L_10", "R,L"])

    def loop(first):
        return ["--start", str(first), "--loop-to", str(loop_to), "--max-columns",
                LOOP_MAX_COLUMNS]

    sets = [
        ("plain", []),
        ("start", ["--start", str(start)], ["--start", str(min(start, latest))]),
        ("speed", ["--speed", rng.choice(["0.5", "2", "1.75", "0.25", "0", "-1", "3"])]),
        ("transpose", ["--transpose", str(rng.choice([rng.randint(-24, 24), 60, -60]))]),
        ("volume", ["--volume", str(rng.choice([rng.randint(0, 127), 0, 127, 300]))]),
        ("instrument", ["--instrument", instrument]),
        ("mute", ["--mute", mute]),
        ("loop", loop(loop_start), loop(min(loop_start, latest))),
        ("practice", ["--count-in", "--metronome"]),
        ("english", ["--lang", "en"]),
    ]
    for label, args, *traced in sets:
        traced = list(traced[0] if traced else args) + ["--trace", TRACE_FILE]
        if latest < DEFAULT_START and "--start" not in traced:
            # A loop within a pick-up measure lies below the default start.
            traced = ["--start", str(latest)] + traced
        if "--max-columns" not in traced:
            traced += ["--max-columns", TRACED_MAX_COLUMNS]
        yield label, args, traced


def export_sets(rng, piece):
    numbers = piece.measure_numbers()
    return [
        ("export", []),
        ("export-settings", ["--lang", "en", "--start", str(rng.choice(numbers)),
                             "--transpose", str(rng.randint(-12, 12)),
                             "--volume", str(rng.randint(1, 127)),
                             "--speed", rng.choice(["0.5", "1.5"])]),
    ]


def plan_runs(pieces, seed, instruments, sets_per_sheet=None):
    runs = []
    for piece in pieces:
        rng = random.Random(f"{seed}:{piece.name}:{piece.sheet}")
        chosen = list(option_sets(rng, piece, instruments))
        if sets_per_sheet is not None:
            # The plain run and a few others drawn per sheet: over many sheets every option
            # set is met, in a fraction of the time.
            chosen = chosen[:1] + rng.sample(chosen[1:], min(sets_per_sheet, len(chosen) - 1))
        for label, args, traced in chosen:
            runs.append(Run(len(runs), piece, label, tuple(args)))
            runs.append(Run(len(runs), piece, label + "+trace", tuple(traced), TRACE_FILE))
        for label, args in export_sets(rng, piece):
            runs.append(Run(len(runs), piece, label,
                            tuple(args) + ("--export-midi", MIDI_FILE), MIDI_FILE))
    return runs


# ----------------------------------------------------------------------------------------
# Running and comparing


@dataclasses.dataclass
class Outcome:
    status: object  # the exit status, or "timeout"
    stdout: bytes
    stderr: bytes
    output: bytes = None  # the file the run wrote; None when it wrote none


def command(player, run):
    conf = ["--conf", CONF] if run.conf else []
    return [player, *conf, *run.args, run.piece.workbook, run.piece.sheet]


def play(player, run, directory, timeout):
    """Runs one player in a directory of its own, so that the file names that the output
    repeats are the same for both players."""
    os.makedirs(directory, exist_ok=True)
    try:
        done = subprocess.run(command(player, run), cwd=directory, capture_output=True,
                              timeout=timeout, stdin=subprocess.DEVNULL)
        status, stdout, stderr = done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired as expired:
        status, stdout, stderr = "timeout", expired.stdout or b"", expired.stderr or b""
    output = None
    if run.output and os.path.exists(os.path.join(directory, run.output)):
        with open(os.path.join(directory, run.output), "rb") as written:
            output = written.read()
    return Outcome(status, stdout, stderr, output)


def without_stack_frames(stderr):
    """The frames' addresses belong to the binary and move with each run: they are
    folded into one line."""
    lines = []
    for line in stderr.split(b"\n"):
        if STACK_FRAME.match(line):
            if not lines or lines[-1] != b"<stack frames>":
                lines.append(b"<stack frames>")
            continue
        lines.append(line)
    return b"\n".join(lines)


def first_difference(ref, new, binary=False):
    """A few lines that show where two outputs part, or None when they are the same."""
    if ref == new:
        return None
    if ref is None or new is None:
        return [f"ref: {'no file' if ref is None else f'{len(ref)} bytes'}",
                f"new: {'no file' if new is None else f'{len(new)} bytes'}"]
    if binary:
        at = next((i for i, (a, b) in enumerate(zip(ref, new)) if a != b), min(len(ref), len(new)))
        return [f"first differing byte at offset {at}; sizes {len(ref)} and {len(new)}",
                f"ref: {ref[at:at + 16].hex(' ')}", f"new: {new[at:at + 16].hex(' ')}"]
    ref_lines = ref.decode("utf-8", "replace").split("\n")
    new_lines = new.decode("utf-8", "replace").split("\n")
    at = next((i for i, (a, b) in enumerate(zip(ref_lines, new_lines)) if a != b),
              min(len(ref_lines), len(new_lines)))
    shown = [f"first difference at line {at + 1}"]
    for name, lines in (("ref", ref_lines), ("new", new_lines)):
        part = lines[at:at + SHOWN_LINES]
        shown += [f"{name}: {line!r}" for line in part] or [f"{name}: (ends)"]
    return shown


def compare(ref, new, run):
    """The differing parts of two outcomes: (what, lines) pairs."""
    found = []
    if ref.status != new.status:
        found.append(("exit status", [f"ref: {ref.status}", f"new: {new.status}"]))
    for what, a, b in (("stdout", ref.stdout, new.stdout),
                       ("stderr", without_stack_frames(ref.stderr),
                        without_stack_frames(new.stderr))):
        lines = first_difference(a, b)
        if lines:
            found.append((what, lines))
    if run.output:
        lines = first_difference(ref.output, new.output, binary=run.output == MIDI_FILE)
        if lines:
            found.append(("trace" if run.output == TRACE_FILE else "MIDI file", lines))
    return found


@dataclasses.dataclass
class Result:
    run: Run
    ref: Outcome
    differences: list
    directory: str
    seconds: float


def execute(ref_player, new_player, run, runs_dir, timeout):
    start = time.monotonic()
    directory = os.path.join(runs_dir, f"{run.index:06d}")
    ref = play(ref_player, run, os.path.join(directory, "ref"), timeout)
    new = play(new_player, run, os.path.join(directory, "new"), timeout)
    differences = compare(ref, new, run)
    if not differences:
        # Traces of endless pieces add up: only the runs that differ are kept to look at.
        shutil.rmtree(directory, ignore_errors=True)
    # Only the summary reads the reference's outcome again, and only its standard output.
    ref = Outcome(ref.status, ref.stdout, b"")
    return Result(run, ref, differences, directory, time.monotonic() - start)


# ----------------------------------------------------------------------------------------
# What the reference's runs met


class Tally:
    """Counts, over the reference's runs of the random sheets, what each run met. A mark
    is reached when its measure sounds in the run; a jump is put down to the mark that
    explains the measure numbers of two step lines in a row. Measures that sound nothing
    hide from the log, so these are lower bounds, good for seeing that the sheets reach
    every mark, not exact counts."""

    EVENTS = ["step lines", "Lap line", "endless cut", "Error (exit 3)", "usage error (exit 2)",
              "no end message", "timeout"]
    JUMPS = ["repeat taken", "D.S. taken", "D.C. taken", "Coda taken", "Fine ended the run"]

    def __init__(self):
        self.runs = 0
        self.untraced = 0  # only a run that keeps no time cuts an endless piece
        self.events = collections.Counter()
        self.has_mark = collections.Counter()
        self.reached = collections.Counter()
        self.jumps = collections.Counter()

    def add(self, run, outcome):
        self.runs += 1
        self.untraced += run.output != TRACE_FILE
        text = outcome.stdout.decode("utf-8", "replace")
        met = set()
        steps = [(int(m), int(s)) for m, s in STEP_LINE.findall(text)]
        if steps:
            met.add("step lines")
        if LAP_LINE.search(text):
            met.add("Lap line")
        if any(marker in text for marker in ENDLESS_TEXTS):
            met.add("endless cut")
        if outcome.status == 3:
            met.add("Error (exit 3)")
        if outcome.status == 2:
            met.add("usage error (exit 2)")
        if outcome.status == "timeout":
            met.add("timeout")
        if not any(marker in text for marker in END_TEXTS):
            met.add("no end message")
        self.events.update(met)

        marks = run.piece.info.get("marks", [])
        kinds = {kind for mark in marks for kind in mark["kinds"]}
        self.has_mark.update(kinds)
        sounded = {measure for measure, _ in steps}
        self.reached.update({kind for mark in marks if mark["measure"] in sounded
                             for kind in mark["kinds"]})
        self.jumps.update(jumps_seen(steps, marks, text))

    def report(self, out):
        if not self.runs:
            return

        def share(n, whole):
            return f"{n:6d}  {100.0 * n / whole:5.1f}%"

        print(f"\nWhat the reference met in {self.runs} runs of the random sheets:", file=out)
        for event in self.EVENTS:
            print(f"  {event:<28}{share(self.events[event], self.runs)}", file=out)
        cut = share(self.events["endless cut"], self.untraced)
        print(f"  {'endless cut, of the runs':<28}{cut}  (the {self.untraced} runs without "
              f"--trace, the only ones that cut)", file=out)
        print("  navigation marks: runs whose sheet has the mark / that sounded its "
              "measure:", file=out)
        for kind in ["repeat_start", "repeat_end", "ending", "segno", "ds", "dc", "to_coda",
                     "coda", "fine", "stray"]:
            print(f"    {kind:<26}{share(self.has_mark[kind], self.runs)}   "
                  f"{share(self.reached[kind], self.runs)}", file=out)
        print("  jumps seen in the step lines:", file=out)
        for jump in self.JUMPS:
            print(f"    {jump:<26}{share(self.jumps[jump], self.runs)}", file=out)


def jumps_seen(steps, marks, text):
    """The jumps the step lines show, each put down to the mark that explains it."""
    last_marks = collections.defaultdict(list)  # measure -> kinds at its last column
    first_marks = collections.defaultdict(list)
    for mark in marks:
        if mark["measure"] is None:
            continue
        if mark["step"] == mark["width"]:
            last_marks[mark["measure"]] += mark["kinds"]
        if mark["step"] == 1:
            first_marks[mark["measure"]] += mark["kinds"]
    seen = set()
    for (m1, s1), (m2, s2) in zip(steps, steps[1:]):
        if m2 < m1 or (m2 == m1 and s2 <= s1):
            # The mark stands in the last column of this measure or of a later one that
            # sounded nothing after it.
            source = next((m for m in sorted(last_marks) if m >= m1 and
                           {"repeat_end", "ds", "dc"} & set(last_marks[m])), None)
            kinds = set(last_marks.get(source, []))
            if "repeat_end" in kinds:
                seen.add("repeat taken")
            elif "ds" in kinds:
                seen.add("D.S. taken")
            elif "dc" in kinds:
                seen.add("D.C. taken")
        elif m2 > m1 + 1 and "coda" in first_marks.get(m2, []) and any(
                {"to_coda", "coda"} & set(last_marks.get(m, [])) for m in range(m1, m2)):
            seen.add("Coda taken")
    # Fine acts only after a D.S. or D.C., and ends the run where it stands.
    if {"D.S. taken", "D.C. taken"} & seen and any(marker in text for marker in END_TEXTS) \
            and not any(marker in text for marker in ENDLESS_TEXTS):
        final = steps[-1][0]
        if any(mark["measure"] == final and "fine" in mark["kinds"] for mark in marks):
            seen.add("Fine ended the run")
    return seen


# ----------------------------------------------------------------------------------------


def resolve_player(path):
    """The player's absolute path, since each run starts in a folder of its own; None when
    there is no program there."""
    found = shutil.which(path) if os.sep not in path else path
    if not found or not os.path.isfile(found) or not os.access(found, os.X_OK):
        return None
    return os.path.abspath(found)


def print_difference(result, ref_player, new_player, out):
    run = result.run
    print(f"\n[{run.index}] {run.piece.name} / {run.piece.sheet!r} "
          f"- {run.label}: {' '.join(run.args) or '(no options)'}", file=out)
    for what, lines in result.differences:
        print(f"  {what} differs:", file=out)
        for line in lines:
            print(f"    {line}", file=out)
    for name, player in (("ref", ref_player), ("new", new_player)):
        directory = os.path.join(result.directory, name)
        print(f"  {name}: cd {shlex.quote(directory)} && "
              f"{shlex.join(command(player, run))}", file=out)


def print_difference_counts(differing, out):
    """How the differences fall over the option sets and the parts compared, which often
    tells at once what a change broke."""
    by_set = collections.Counter(result.run.label for result in differing)
    by_part = collections.Counter(what for result in differing
                                  for what, _ in result.differences)
    print("  by option set: " + ", ".join(f"{label} {n}" for label, n in by_set.most_common()),
          file=out)
    print("  by part: " + ", ".join(f"{part} {n}" for part, n in by_part.most_common()),
          file=out)


def run_all(runs, ref_player, new_player, runs_dir, args):
    """Runs every comparison, two at a time, and gives the results in plan order."""
    results = []
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs))
    try:
        futures = [pool.submit(execute, ref_player, new_player, run, runs_dir, args.timeout)
                   for run in runs]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            results.append(future.result())
            if done % max(1, len(runs) // 10) == 0:
                print(f"  {done}/{len(runs)} runs", file=sys.stderr, flush=True)
    finally:
        # After Ctrl+C only the runs under way are waited for.
        pool.shutdown(cancel_futures=True)
    return sorted(results, key=lambda result: result.run.index)


def print_summary(results, pieces, generated, ref_player, new_player, elapsed, args, out):
    differing = [result for result in results if result.differences]
    print(f"Compared {ref_player} (ref) with {new_player} (new), seed {args.seed}", file=out)
    print(f"  sheets: {len(pieces)} ({len(generated)} random sheets in {args.count} "
          f"workbooks, {len(pieces) - len(generated)} from the repository)", file=out)
    print(f"  runs compared: {len(results)}, each run by both players ({2 * len(results)} "
          f"processes) in {elapsed:.1f} s", file=out)
    if results:
        slowest = max(results, key=lambda result: result.seconds)
        print(f"  slowest run: {slowest.seconds:.2f} s for both players ([{slowest.run.index}] "
              f"{slowest.run.piece.name} / {slowest.run.piece.sheet!r} - {slowest.run.label})",
              file=out)
    # A run that both players keep going past the timeout compares as equal, but what
    # it would have printed after is unknown: such runs are named.
    timeouts = [result for result in results if result.ref.status == "timeout"]
    print(f"  runs the reference kept going past {args.timeout:g} s: {len(timeouts)}", file=out)
    for result in timeouts:
        print(f"    [{result.run.index}] {result.run.piece.name} / {result.run.piece.sheet!r} "
              f"- {result.run.label}: {' '.join(result.run.args)}", file=out)
    print(f"  runs that differ: {len(differing)}", file=out)
    if differing:
        print_difference_counts(differing, out)
    for result in differing:
        print_difference(result, ref_player, new_player, out)

    tally = Tally()
    for result in results:
        if result.run.piece.random:
            tally.add(result.run, result.ref)
    tally.report(out)
    return differing


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("ref_player")
    parser.add_argument("new_player")
    parser.add_argument("--count", type=int, default=20,
                        help="random workbooks to write, one or two sheets each "
                             "(default: %(default)s)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--sets-per-sheet", type=int,
                        help="play each sheet with the plain options and this many other "
                             "option sets drawn at random, instead of all of them")
    parser.add_argument("--workdir", help="where the workbooks and the differing runs stay "
                                          "(default: a temporary folder, removed when "
                                          "nothing differs)")
    parser.add_argument("--timeout", type=float, default=RUN_TIMEOUT,
                        help="seconds a run may take before it is cut (default: %(default)s)")
    parser.add_argument("--jobs", type=int, default=WORKERS,
                        help="runs at a time (default: %(default)s)")
    args = parser.parse_args(argv)
    ref_player, new_player = resolve_player(args.ref_player), resolve_player(args.new_player)
    for given, found in ((args.ref_player, ref_player), (args.new_player, new_player)):
        if found is None:
            parser.error(f"no player at {given}")

    workdir = os.path.abspath(args.workdir or tempfile.mkdtemp(prefix="compare_players_"))
    sheets_dir = os.path.join(workdir, "sheets")
    runs_dir = os.path.join(workdir, "runs")
    shutil.rmtree(runs_dir, ignore_errors=True)  # a folder used before keeps no old runs

    began = time.monotonic()
    manifest = load_random_sheets().generate(sheets_dir, args.count, args.seed, CONF)
    generated = list(random_pieces(manifest, sheets_dir))
    pieces = generated + list(repository_pieces(workdir))
    runs = plan_runs(pieces, args.seed, instrument_names(), args.sets_per_sheet)
    results = run_all(runs, ref_player, new_player, runs_dir, args)
    elapsed = time.monotonic() - began

    differing = None
    try:
        differing = print_summary(results, pieces, generated, ref_player, new_player,
                                  elapsed, args, sys.stdout)
        if differing:
            print(f"\nThe differing runs are kept in {runs_dir}")
    finally:
        # Also when the summary cannot be written (a reader that quit early): a folder of
        # our own making goes unless it holds runs to look at.
        if not args.workdir and not differing:
            shutil.rmtree(workdir, ignore_errors=True)
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
