#!/usr/bin/python3
"""sorvane-play --export-musicxml writes the notes the run plays: read back independently.

    musicxml_agrees_test.py PLAYER CONF WORKDIR [COUNT]

For the sample score and every playable sheet of COUNT random workbooks (navigation, tags,
keys, tempo and step cells of every kind), under a few option sets, the run is traced and
exported as MusicXML with the same options. The file is read with Python's own XML module,
as a notation program times it: its tempo and divisions, voices, backups, chords and ties.
Every Note On of the trace must be one written note's onset and every written note must
end where a Note Off of its key goes out, in seconds (a traced Note On may come up to a
millisecond per note of its column late: the gap the run keeps before each). Then the
sample's file is turned into a PDF by LilyPond's musicxml2ly and lilypond, when they are
installed, without an error.

Prints "N passed, N failed" and exits non-zero on any failure.
"""

import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import notes_agree_test  # noqa: E402
import random_sheets  # noqa: E402

OPTION_SETS = [
    [],
    ["--start", "3"],
    ["--transpose", "-5", "--speed", "1.5"],
    ["--mute", "R_1,L_2", "--volume", "90"],
]
MAX_COLUMNS = "20000"
TOUCHING = 1e-6
LATEST_NOTE_ON = 0.021  # twenty voices, a millisecond apart
LETTERS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def written_notes(path):
    """(key, onset, end) in seconds of every note of a score-partwise file, ties joined."""
    root = ElementTree.parse(path).getroot()
    assert root.tag == "score-partwise" and root.get("version") == "4.0", root.tag
    notes = []
    divisions = None
    seconds_per_quarter = None
    measure_start = 0.0  # in quarters
    for part in root.findall("part"):
        tied = {}
        for measure in part.findall("measure"):
            at = longest = chord_at = 0
            for child in measure:
                if child.tag == "attributes" and child.find("divisions") is not None:
                    divisions = int(child.findtext("divisions"))
                elif child.tag == "direction" and child.find("sound") is not None:
                    seconds_per_quarter = 60.0 / float(child.find("sound").get("tempo"))
                elif child.tag == "backup":
                    at -= int(child.findtext("duration"))
                elif child.tag == "forward":
                    at += int(child.findtext("duration"))
                elif child.tag == "note":
                    duration = int(child.findtext("duration"))
                    if child.find("chord") is None:
                        chord_at = at
                        at += duration
                    onset = chord_at
                    longest = max(longest, at)
                    pitch = child.find("pitch")
                    if pitch is None:
                        continue
                    key = (int(pitch.findtext("octave")) + 1) * 12 + LETTERS[pitch.findtext("step")] \
                        + int(pitch.findtext("alter") or 0)
                    ties = {tie.get("type") for tie in child.findall("tie")}
                    voice = (child.findtext("staff"), child.findtext("voice"), key)
                    start = measure_start + onset / divisions
                    end = start + duration / divisions
                    if "stop" in ties and voice in tied:
                        index = tied.pop(voice)
                        notes[index][2] = end
                    else:
                        index = len(notes)
                        notes.append([key, start, end])
                    if "start" in ties:
                        tied[voice] = index
            measure_start += longest / divisions
    scale = seconds_per_quarter or 0.5
    return [(key, on * scale, off * scale) for key, on, off in notes]


def disagreement(events, notes):
    """Why the trace and the written notes disagree, or None."""
    struck, ended = set(), set()
    for seconds, kind, key in events:
        if kind == "on":
            match = next((i for i, (k, on, _) in enumerate(notes) if k == key and i not in struck
                          and on - TOUCHING <= seconds <= on + LATEST_NOTE_ON), None)
            if match is None:
                return f"a Note On of key {key} at {seconds:.6f} s is no written note's"
            struck.add(match)
        else:
            match = next((i for i, (k, _, off) in enumerate(notes) if k == key and i not in ended
                          and abs(off - seconds) <= TOUCHING + 1e-9 * seconds), None)
            if match is not None:
                ended.add(match)
    if len(struck) != len(notes) or len(ended) != len(notes):
        return f"{len(notes)} written notes, {len(struck)} met by a Note On, {len(ended)} by a Note Off"
    return None


def engraves(musicxml, workdir):
    """Why LilyPond cannot engrave the file, or None; None without LilyPond."""
    if not shutil.which("musicxml2ly") or not shutil.which("lilypond"):
        print("LilyPond is not installed: the sample is not engraved")
        return None
    source = os.path.join(workdir, "sample.ly")
    converted = subprocess.run(["musicxml2ly", "-o", source, musicxml],
                               capture_output=True, text=True, timeout=300)
    if converted.returncode != 0 or "error" in converted.stderr.lower():
        return f"musicxml2ly: {converted.stderr.strip()}"
    engraved = subprocess.run(["lilypond", "-dno-point-and-click", "--pdf", "-o",
                               os.path.join(workdir, "sample"), source],
                              capture_output=True, text=True, timeout=300)
    if engraved.returncode != 0 or "error:" in engraved.stderr or "warning:" in engraved.stderr:
        return f"lilypond: {engraved.stderr.strip()}"
    pdf = os.path.join(workdir, "sample.pdf")
    if not os.path.exists(pdf) or os.path.getsize(pdf) < 1000:
        return "lilypond wrote no PDF"
    return None


def main(argv):
    player, conf, workdir = argv[1:4]
    count = int(argv[4]) if len(argv) > 4 else 30
    os.makedirs(workdir, exist_ok=True)
    sample = os.path.join(os.path.dirname(conf), "ode_to_joy.xlsx")
    trace = os.path.join(workdir, "musicxml.trace")
    tally = notes_agree_test.Tally()
    sheets = [(sample, "Ode to Joy")] + list(notes_agree_test.sheets_to_play(workdir, count))
    for workbook, sheet in sheets:
        for options in OPTION_SETS:
            base = [player, "--conf", conf, "--lang", "en"] + options
            musicxml = os.path.join(workdir, "export.musicxml")
            if os.path.exists(musicxml):
                os.remove(musicxml)
            exported = notes_agree_test.run(base + ["--export-musicxml", musicxml, workbook, sheet])
            if "repeats endlessly" in exported.stdout:
                continue  # a trace of it runs until it is stopped; the file holds one pass
            traced = notes_agree_test.run(
                base + ["--trace", trace, "--max-columns", MAX_COLUMNS, workbook, sheet])
            what = f"{os.path.basename(workbook)} / {sheet} {' '.join(options)}"
            if exported.returncode != traced.returncode:
                reason = f"exit {exported.returncode} exported, {traced.returncode} traced"
            elif exported.returncode != 0:
                reason = None if not os.path.exists(musicxml) else "a failed run wrote a file"
            else:
                reason = disagreement(notes_agree_test.trace_events(trace), written_notes(musicxml))
            if reason is None and workbook == sample and not options:
                reason = engraves(musicxml, workdir)
            tally.record(what, reason)
    return tally.exit_status()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
