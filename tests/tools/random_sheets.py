#!/usr/bin/python3
"""Writes random but plausible score workbooks for comparing two builds of the player.

    random_sheets.py OUTDIR COUNT [--seed N] [--conf PATH]

Each workbook holds one or two playable sheets (now and then a sheet that is not playable
as well), each with one to three sections laid out by the row map. The voices carry every
kind of note token, holds, blanks and tokens that resolve to nothing; the key, chord-base,
bass and tag rows change now and then; and the navigation row combines repeats, endings,
segno, D.S., D.C., Coda and Fine, sometimes so that the piece never ends. Tempo and step
cells vary, a few of them so that the run fails.

OUTDIR/manifest.json names the sheets of every workbook and, for each sheet, its measure
numbers and marks, so that a runner knows what to play and what a run could meet. Workbook
i depends only on the seed and i: a larger COUNT writes the same first workbooks, and the
files are the same byte for byte on every run.

As a module: generate(outdir, count, seed) writes the files and returns the manifest.
"""

import argparse
import datetime
import io
import json
import os
import random
import re
import sys
import zipfile

SYSTEM_PYTHON = "/usr/bin/python3"

try:
    import openpyxl
except ImportError:
    # Debian's python3-openpyxl serves the system interpreter only; a python3 that comes
    # first on PATH (pyenv, a virtual environment) may lack it.
    if __name__ == "__main__" and os.path.exists(SYSTEM_PYTHON) and (
            os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON)):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    raise

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_CONF = os.path.join(REPO_ROOT, "examples", "sorvane.conf")
MANIFEST_NAME = "manifest.json"

# A fixed date and zip time stamp keep the files the same byte for byte from run to run.
FIXED_DATE = datetime.datetime(2024, 1, 1)
ZIP_TIME = (1980, 1, 1, 0, 0, 0)

FIRST_MEASURE_COLUMN = 2  # column A holds the row labels
MAX_MEASURES = 40

DEGREES = "1234567"
CHROMATIC = "pqrst"
OCTAVE_MARKS = "%\\=-+x&$"
# The right hand lives around the tonic, the left hand an octave or two below it.
RIGHT_OCTAVES = ["", "", "", "", "", "", "+", "+", "-", "x"]
LEFT_OCTAVES = ["-", "-", "-", "=", "=", "", "%", "\\"]
KEYS = DEGREES + CHROMATIC

SHEET_NAMES = ["Sheet1", "Etude", "Piece 2", "練習曲", "Menuett & Trio", "Lied",
               "Übung", "Score (draft)", "A-B-A", "Song", "曲 3", "Canon"]
LABELS = ["A", "Trio", "Intro", "Coda", "fin", "x", " 3", "3.5"]
NOT_PLAYABLE_NAMES = ["Notes", "Lyrics", "メモ"]


# ----------------------------------------------------------------------------------------
# The row map


class Layout:
    """Rows of a section from the row map: each name's distance from the "***" row."""

    def __init__(self, conf_path):
        values = {}
        with open(conf_path, encoding="utf-8") as conf:
            for line in conf:
                line = line.split("#", 1)[0].strip()
                if line.count("=") != 1:
                    continue
                name, value = (part.strip() for part in line.split("="))
                if re.fullmatch(r"-?\d+", value):
                    values[name] = int(value)
        if "INF" not in values:
            raise ValueError(f"{conf_path}: the row map has no INF row")
        self.first_inf = values["INF"]
        self.offsets = {name: value - values["INF"] for name, value in values.items()}
        top, bottom = min(self.offsets.values()), max(self.offsets.values())
        if self.first_inf + top < 1:
            raise ValueError(f"{conf_path}: the first section would begin above row 1")
        self.height = bottom - top + 1

    def row(self, inf, name):
        """The row of `name` in the section whose "***" stands in row `inf`, or None."""
        offset = self.offsets.get(name)
        return None if offset is None else inf + offset


def voice_row_name(hand, number):
    return f"MEL_{hand}_{number}"


def row_label(name):
    """The label column A shows for a row: MEL_R_3 reads R3, as in the sample score."""
    match = re.fullmatch(r"MEL_([RL])_(\d+)", name)
    return match.group(1) + match.group(2) if match else name


# ----------------------------------------------------------------------------------------
# Note tokens


def plain_degree(rng, hand):
    """A degree, mostly of the scale, with the hand's usual octave marks."""
    degree = rng.choice(DEGREES) if rng.random() < 0.85 else rng.choice(CHROMATIC)
    octaves = RIGHT_OCTAVES if hand == "R" else LEFT_OCTAVES
    if rng.random() < 0.03:
        return rng.choice(OCTAVE_MARKS) + degree
    return rng.choice(octaves) + degree


def interval(rng):
    return "." * rng.choice([0] * 6 + [1, 1, 2]) + rng.choice(DEGREES + CHROMATIC)


def direction(rng):
    return rng.choice("^v")


def reference_token(rng, hand):
    """A token that leans on something else: the chord base, the bass, another voice of the
    column, a neighbour, the previous note or a tag."""
    kind = rng.choice(["bass", "chord", "chord", "column", "neighbour", "move", "move",
                       "repeat", "absolute", "tag", "tag"])
    if kind == "bass":
        octave = rng.choice(["", "", "-", "=", "+"])
        tail = rng.choice(["", "", direction(rng) + interval(rng)])
        return octave + "B" + tail
    if kind == "chord":
        form = rng.choice(["[", "[", "[", "![", "*["])
        octave = rng.choice(["", "", "-", "+", "="]) if hand == "R" else rng.choice(["-", "=", ""])
        return form + octave + rng.choice("13515" + DEGREES)
    if kind == "column":
        other = rng.choice(["", "-"])
        target = rng.choice(["", "", f".{rng.randint(1, 4)}", f".{rng.randint(1, 10)}"])
        tail = rng.choice(["", "", direction(rng) + interval(rng)])
        return "#" + other + "*" + target + tail
    if kind == "neighbour":
        colon = ":" if rng.random() < 0.3 else ""
        side = rng.choice("LF")
        tail = rng.choice(["", "", direction(rng) + interval(rng)])
        return colon + side + interval(rng) + tail
    if kind == "move":
        token = direction(rng) + interval(rng)
        if rng.random() < 0.1:
            token = rng.choice(["^^3", "vx", "^3.", "v..1", "^"])
        return token
    if kind == "repeat":
        return "*"
    if kind == "absolute":
        return "*" + rng.choice(["", "", "-", "+"]) + rng.choice(DEGREES)
    base = rng.choice(["#1", "#1", "#2", "#3", "#1-", "#12"])
    index = rng.choice(["", "", ".1", ".2", f".{rng.randint(1, 10)}"])
    extra = rng.choice(["", "", "", "^3", "v.1", "^", "*", "-", "x5", "#1"])
    return base + index + extra


# Tokens that resolve to nothing: digits outside the scale, a second octave mark, brackets
# where none belong, words, a referenced tag base that is refused, whole numbers written
# as reals.
UNRESOLVED = ["8", "9", "0", "--5", "5-", "[5]", "-[5", "foo", "P", "X1", "#-.1", "x", "3#",
              "1.0", "Ｂ", "１", "[", "#", "L", "F", ":", "*[", "b3", "None"]


def note_token(rng, hand, first_of_measure, sounding):
    """One voice cell: a str, an int or a float as a spreadsheet would hold it, or None."""
    roll = rng.random()
    if sounding and roll < 0.30:
        return rng.choice(["-", "-", "-", "-", "-", "-", "U", "|", "^", "v", " - "])
    if roll < (0.35 if first_of_measure else 0.45):
        return None
    # Mostly plain degrees, as a melody or a bass line is written; the other forms and
    # the unreadable tokens season it.
    roll = rng.random()
    if roll < 0.65:
        token = plain_degree(rng, hand)
        if token in DEGREES and rng.random() < 0.1:
            return int(token)  # a number cell reads as its digits
        return token
    if roll < 0.95:
        return reference_token(rng, hand)
    token = rng.choice(UNRESOLVED)
    if token == "1.0":
        return 1.0  # a real number reads as "1.0", which is no degree
    return token


# ----------------------------------------------------------------------------------------
# Navigation marks


class MarkPlan:
    """The marks of a sheet's measures, in playing order across its sections. Each measure
    has marks at its first column, its last column and one column in between."""

    def __init__(self, count):
        self.at = [{"first": [], "inner": [], "last": []} for _ in range(count)]
        self.kinds = [{"first": [], "inner": [], "last": []} for _ in range(count)]

    def put(self, measure, where, text, kind):
        self.at[measure][where].append(text)
        self.kinds[measure][where].append(kind)

    def text(self, measure, where):
        return " ".join(self.at[measure][where]) or None


def plan_repeat(rng, plan, lo, hi):
    """A repeat within measures lo..hi, with first and second endings half of the time."""
    if hi - lo < 1:
        return
    start = rng.randint(lo, hi - 1)
    end = rng.randint(start, min(hi, start + 5))
    if rng.random() < 0.85:
        where = "first" if rng.random() < 0.85 else "inner"
        plan.put(start, where, "|:", "repeat_start")
    # Else the repeat end goes back to the very first measure.
    if end + 1 <= hi and rng.random() < 0.5:
        plan.put(end, "first", rng.choice(["F1", "F1", "F1", "F1F2", "F1 F2", "f1"]), "ending")
        plan.put(end, "last", ":|", "repeat_end")
        plan.put(end + 1, "first", rng.choice(["F2", "F2", "F2", "F3", "F2F3"]), "ending")
    else:
        plan.put(end, "last", rng.choice([":|", ":|", ":|", ":|:"]), "repeat_end")


def plan_marks(rng, count):
    """Picks the navigation marks of `count` measures."""
    plan = MarkPlan(count)
    last = count - 1
    if count >= 2 and rng.random() < 0.5:
        plan_repeat(rng, plan, 0, last)
        if rng.random() < 0.25:
            plan_repeat(rng, plan, 0, last)

    jump = None  # the measure whose last column sends the walk back: D.S. or D.C.
    roll = rng.random()
    if roll < 0.3 and count >= 2:
        segno = rng.randint(0, last - 1)
        jump = rng.randint(segno, last)
        if rng.random() < 0.9:
            plan.put(segno, "first" if rng.random() < 0.9 else "inner", "$", "segno")
        plan.put(jump, "last" if rng.random() < 0.95 else "inner",
                 rng.choice(["D.S.", "D.S. al Fine", "D.S. al Coda", "DS", "d.s.", "D.S"]), "ds")
    elif roll < 0.6:
        jump = rng.randint(max(0, last - 3), last)
        plan.put(jump, "last" if rng.random() < 0.95 else "inner",
                 rng.choice(["D.C.", "D.C. al Fine", "D.C. al Coda", "DC", "d.c."]), "dc")

    if jump is not None:
        # Without a Fine or a Coda on the way back the piece repeats forever.
        roll = rng.random()
        if roll < 0.4:
            fine = rng.randint(0, jump)
            plan.put(fine, "last" if rng.random() < 0.8 else "inner",
                     rng.choice(["Fine", "Fine", "fine", "FINE"]), "fine")
        elif roll < 0.75:
            to_coda = rng.randint(0, jump)
            plan.put(to_coda, "last", rng.choice(["To Coda", "To Coda", "to coda", "Coda"]),
                     "to_coda")
            if jump < last and rng.random() < 0.9:
                plan.put(rng.randint(jump + 1, last), "first",
                         rng.choice(["Coda", "Coda", "CODA"]), "coda")
            elif rng.random() < 0.5:
                # A Coda sign before the mark that sends the walk to it: a loop.
                plan.put(rng.randint(0, to_coda), "first", "Coda", "coda")
    elif rng.random() < 0.1:
        plan.put(rng.randint(0, last), rng.choice(["first", "last", "inner"]), "Fine", "fine")

    # Marks in the wrong place, and texts that only look like marks.
    for _ in range(rng.choice([0] * 8 + [1, 2])):
        measure = rng.randint(0, last)
        text, where = rng.choice([(":|", "inner"), ("$", "inner"), ("F", "first"),
                                  ("Fermata", "first"), ("rit.", "inner"), ("D.S.", "inner"),
                                  ("Fine", "first"), ("Da Capo", "last"), ("|:", "last"),
                                  ("F1", "inner"), ("To Coda", "inner")])
        plan.put(measure, where, text, "stray")
    return plan


# ----------------------------------------------------------------------------------------
# Sheets


def split_measures(rng, total, sections):
    """Splits `total` measures into `sections` parts of at least one measure each."""
    cuts = sorted(rng.sample(range(1, total), sections - 1)) if sections > 1 else []
    bounds = [0] + cuts + [total]
    return [bounds[i + 1] - bounds[i] for i in range(sections)]


def measure_cell(rng, number):
    """The measure-row value for measure `number`: mostly a number, sometimes its text."""
    roll = rng.random()
    if roll < 0.08:
        return str(number)
    if roll < 0.10:
        return str(number).translate(str.maketrans("0123456789", "０１２３４５６７８９"))
    return number


def tempo_and_step(rng):
    """The tempo and step cells of the first section; a few make the run fail."""
    roll = rng.random()
    if roll < 0.04:
        tempo = rng.choice(["4=fast", "4=0", "4=", "4=1,000"])
    elif roll < 0.06:
        tempo = "4=-90"  # a step below zero, which fails only where a run waits for it
    elif roll < 0.13:
        tempo = rng.choice([None, 120, "120", "4＝100"])
    else:
        tempo = rng.choice(["4=", "4=", "8=", "2=", "8.=", "4 = "]) + str(
            rng.choice([60, 72, 90, 100, 108, 120, 132, 144, 160, 200, 66.5]))
    step = rng.choice(["4", "8", "8", "8", "16", "16", 8, 4, "8.", "3", "12", "2", "32"])
    if rng.random() < 0.06:
        step = rng.choice([None, "0", "abc", "-8", "1.5"])
    return tempo, step


def write_sheet(ws, rng, layout):
    """Fills one playable sheet and returns what a runner may want to know of it."""
    total = rng.randint(3, 24) if rng.random() < 0.85 else rng.randint(25, MAX_MEASURES)
    sections = min(total, rng.choice([1, 1, 2, 2, 3]))
    counts = split_measures(rng, total, sections)
    base_width = rng.choice([2, 3, 4, 4, 4, 6, 8, 8])
    pickup = rng.random() < 0.2
    plan = plan_marks(rng, total)
    # A label where a measure number belongs ends its section's walk: late in the piece,
    # so that most of it still plays.
    label_at = rng.randint(total // 2, total - 1) if total > 1 and rng.random() < 0.08 else None
    tempo, step = tempo_and_step(rng)

    gap = rng.choice([0, 0, 0, 1, 2])  # rows between sections, which nothing reads
    infs = [layout.first_inf + i * (layout.height + gap) for i in range(sections)]
    info = {"measures": [], "marks": [], "sections": sections, "tempo": tempo, "step": step,
            "pickup": pickup}
    set_cell(ws, infs[0], 2, step)
    set_cell(ws, infs[0], 3, tempo)

    measure = 0
    number = 0 if pickup else 1
    for section, inf in enumerate(infs):
        width = base_width if section == 0 or rng.random() < 0.75 else rng.randint(2, 8)
        write_labels(ws, rng, layout, inf)
        voices = pick_voices(rng)
        for index in range(counts[section]):
            column = FIRST_MEASURE_COLUMN + index * width
            if measure == label_at:
                value, shown = rng.choice(LABELS), None
            else:
                value, shown = measure_cell(rng, number), number
            set_cell(ws, layout.row(inf, "MSR_N"), column, value)
            info["measures"].append(shown)
            write_marks(ws, layout, inf, plan, measure, column, width, shown, info)
            write_context(ws, rng, layout, inf, column, width, first=(measure == 0))
            write_voices(ws, rng, layout, inf, column, width, voices)
            measure += 1
            number += 1
    return info


def set_cell(ws, row, column, value):
    if row is not None and row >= 1 and value is not None:
        ws.cell(row=row, column=column, value=value)


def write_labels(ws, rng, layout, inf):
    ws.cell(row=inf, column=1, value="***")
    for name in layout.offsets:
        if name in ("INF", "MSR_N"):
            continue
        set_cell(ws, layout.row(inf, name), 1, row_label(name))
    if rng.random() < 0.03:
        # A label in the measure row becomes the section's first measure column: the
        # section then sounds nothing.
        set_cell(ws, layout.row(inf, "MSR_N"), 1, "MSR")


def pick_voices(rng):
    """The voices a section writes in: the melody in R1, a few more in either hand, not
    always next to each other."""
    right = [1] + sorted(rng.sample(range(2, 11), rng.choice([0, 0, 1, 1, 2, 3])))
    left = sorted(rng.sample(range(1, 11), rng.choice([0, 1, 1, 2, 3, 4])))
    if left and rng.random() < 0.7:
        left = list(range(1, len(left) + 1))  # chords stack from L1 down
    return [("R", n) for n in right] + [("L", n) for n in left]


def write_marks(ws, layout, inf, plan, measure, column, width, shown, info):
    places = {"first": column, "inner": column + width // 2, "last": column + width - 1}
    # In a measure of two columns the inner place is the last column: its texts share it.
    texts = {}
    for where, col in places.items():
        text = plan.text(measure, where)
        if text is None:
            continue
        texts.setdefault(col, []).append(text)
        info["marks"].append({"measure": shown, "index": measure, "where": where,
                              "step": col - column + 1, "width": width, "text": text,
                              "kinds": plan.kinds[measure][where]})
    for col, parts in texts.items():
        set_cell(ws, layout.row(inf, "RP"), col, " ".join(parts))


def write_context(ws, rng, layout, inf, column, width, first):
    """Key, chord-base, bass and tag cells of one measure."""
    if (first and rng.random() < 0.7) or rng.random() < 0.08:
        key = rng.choice(KEYS)
        if rng.random() < 0.08:
            key = rng.choice([" ", 0, 5, "C", "5.0", "None"])
        set_cell(ws, layout.row(inf, "KEY_AB"), column, key)
    halves = [column] + ([column + width // 2] if width >= 4 and rng.random() < 0.3 else [])
    for col in halves:
        if rng.random() < 0.6:
            degree = rng.choice("1451625" + "q")
            if rng.random() < 0.05:
                degree = rng.choice(["5.0", "C", 4])
            set_cell(ws, layout.row(inf, "CH_B"), col, degree)
            bass = degree if rng.random() < 0.7 else rng.choice(DEGREES)
            set_cell(ws, layout.row(inf, "BA"), col, bass)
    for name in ("TAG_R", "TAG_L"):
        if rng.random() < 0.12:
            tag = rng.choice(["#1", "#1", "#2", "#3", "#1-", "#12", "#3 melody", "#", "#x",
                              "end of piece", "#１", "#-"])
            set_cell(ws, layout.row(inf, name), column + rng.randrange(width), tag)


def write_voices(ws, rng, layout, inf, column, width, voices):
    for hand, number in voices:
        row = layout.row(inf, voice_row_name(hand, number))
        sounding = False
        for step in range(width):
            token = note_token(rng, hand, step == 0, sounding)
            set_cell(ws, row, column + step, token)
            # A blank cell ends the voice's note; anything else may leave one sounding.
            sounding = token is not None


def write_unplayable(ws, rng):
    """A sheet without the marker in A3: the playback window does not list it."""
    ws.cell(row=1, column=1, value="Notes on the piece")
    ws.cell(row=2, column=1, value=rng.choice(["**", "*** ", "-"]))
    ws.cell(row=2, column=2, value="play it softly")


# ----------------------------------------------------------------------------------------
# Workbooks


def save_reproducibly(wb, path):
    """Saves with fixed time stamps, in the document and in the zip, so that the same
    seed gives the same bytes."""
    wb.properties.created = FIXED_DATE
    wb.properties.modified = FIXED_DATE
    buffer = io.BytesIO()
    wb.save(buffer)
    buffer.seek(0)
    with zipfile.ZipFile(buffer) as source, zipfile.ZipFile(path, "w") as target:
        for item in source.infolist():
            entry = zipfile.ZipInfo(item.filename, date_time=ZIP_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(entry, source.read(item.filename))


def write_workbook(path, rng, layout):
    """Writes one workbook and returns its manifest entry."""
    wb = openpyxl.Workbook()
    names = rng.sample(SHEET_NAMES, 2 if rng.random() < 0.3 else 1)
    entry = {"file": os.path.basename(path), "sheets": []}
    for i, name in enumerate(names):
        ws = wb.active if i == 0 else wb.create_sheet()
        ws.title = name
        sheet = {"name": name, "playable": True}
        sheet.update(write_sheet(ws, rng, layout))
        entry["sheets"].append(sheet)
    if rng.random() < 0.05:
        name = rng.choice(NOT_PLAYABLE_NAMES)
        write_unplayable(wb.create_sheet(name), rng)
        entry["sheets"].append({"name": name, "playable": False, "measures": [], "marks": []})
    save_reproducibly(wb, path)
    return entry


def generate(outdir, count, seed=1, conf_path=DEFAULT_CONF):
    """Writes `count` workbooks and the manifest into `outdir`; returns the manifest."""
    layout = Layout(conf_path)
    os.makedirs(outdir, exist_ok=True)
    manifest = {"seed": seed, "count": count, "conf": os.path.abspath(conf_path),
                "workbooks": []}
    for i in range(count):
        # One generator per workbook: workbook i does not depend on how many come after.
        rng = random.Random(f"{seed}:{i}")
        path = os.path.join(outdir, f"random_{seed}_{i:04d}.xlsx")
        manifest["workbooks"].append(write_workbook(path, rng, layout))
    with open(os.path.join(outdir, MANIFEST_NAME), "w", encoding="utf-8") as out:
        json.dump(manifest, out, ensure_ascii=False, indent=1)
        out.write("\n")
    return manifest


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("outdir")
    parser.add_argument("count", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--conf", default=DEFAULT_CONF, help="the row map to lay sheets out by")
    args = parser.parse_args(argv)
    manifest = generate(args.outdir, args.count, args.seed, args.conf)
    sheets = sum(len(book["sheets"]) for book in manifest["workbooks"])
    print(f"{args.count} workbooks, {sheets} sheets in {args.outdir}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
