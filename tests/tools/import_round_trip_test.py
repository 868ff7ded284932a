#!/usr/bin/python3
"""sorvane-import writes a MIDI file as a workbook that plays the file's notes back.

    import_round_trip_test.py IMPORTER PLAYER CONF WORKDIR

MIDI files of different shapes are written here with mido (a melody; two hands on two
tracks; 6/8 in a minor key with chromatic notes; six overlapping voices a hand across the
keyboard; format 0 with drums on channel 10; a melody played by hand, off the grid by up to
12 ms). Each is imported, the imported sheet exported again with sorvane-play
--export-midi, and the notes compared: every pitch exact, onsets and ends within 3 ms (half
a step for the hand-played file); and sorvane-play --check finds nothing in the workbook
but the measure order. Then the sample score, exported, imported and exported again, gives
the same notes; and LibreOffice Calc, when it is installed, opens every imported workbook.

Prints "N passed, N failed" and exits non-zero on any failure.
"""

import os
import random
import shutil
import subprocess
import sys

import mido

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from notes_agree_test import Tally  # noqa: E402

ON_GRID = 0.003
DIVISION = 480


def events_to_track(events):
    """(tick, message) pairs, in any order, as a track of delta times."""
    track = mido.MidiTrack()
    now = 0
    for tick, message in sorted(events, key=lambda e: (e[0], e[1].type == "note_on")):
        track.append(message.copy(time=tick - now))
        now = tick
    return track


def note_events(notes, channel=0):
    """(on tick, off tick, key) notes as Note On and Note Off events."""
    events = []
    for on, off, key in notes:
        events.append((on, mido.Message("note_on", note=key, velocity=80, channel=channel)))
        events.append((off, mido.Message("note_off", note=key, velocity=64, channel=channel)))
    return events


def write(path, tracks, tempo=500000, time=(4, 4), format_=1):
    midi = mido.MidiFile(type=format_, ticks_per_beat=DIVISION)
    head = [(0, mido.MetaMessage("set_tempo", tempo=tempo)),
            (0, mido.MetaMessage("time_signature", numerator=time[0], denominator=time[1]))]
    if format_ == 0:
        midi.tracks.append(events_to_track(head + [e for t in tracks for e in t]))
    else:
        midi.tracks.append(events_to_track(head))
        for events in tracks:
            midi.tracks.append(events_to_track(events))
    midi.save(path)


def in_sequence(keys, length_of):
    """Notes one after another, the i-th `length_of(i)` ticks long."""
    notes, at = [], 0
    for i, key in enumerate(keys):
        notes.append((at, at + length_of(i), key))
        at += length_of(i)
    return notes


def melody():
    eighth = DIVISION // 2
    keys = [60, 62, 64, 65, 67, 67, 69, 67, 65, 64, 62, 60]
    return [note_events(in_sequence(keys, lambda i: eighth * (2 if i % 3 == 2 else 1)))]


def two_hands():
    quarter = DIVISION
    right = [(i * quarter, (i + 1) * quarter, 72 + (i * 5) % 12) for i in range(16)]
    left = [(i * 2 * quarter, (i + 1) * 2 * quarter, 48 + (i * 7) % 12) for i in range(8)]
    left += [(i * 2 * quarter, (i + 1) * 2 * quarter, 55 + (i * 7) % 12) for i in range(8)]
    return [note_events(right), note_events(left, channel=1)]


def minor_six_eight():
    eighth = DIVISION // 2
    # A minor with G sharp and D sharp, dotted quarters and eighths.
    keys = [69, 71, 72, 74, 76, 68, 69, 75, 76, 72, 71, 69]
    notes = in_sequence(keys, lambda i: eighth * (3 if i % 4 == 0 else 1))
    bass = [(m * 3 * eighth * 2, (m + 1) * 3 * eighth * 2, 45 + (m % 2) * 7) for m in range(4)]
    return [note_events(notes + bass)]


def six_voices():
    sixteenth = DIVISION // 4
    rng = random.Random(5)
    notes = []
    for hand_low, hand_high in ((21, 59), (60, 108)):
        for voice in range(6):
            at = rng.randrange(4) * sixteenth
            while at < 16 * DIVISION:
                length = rng.randrange(1, 9) * sixteenth
                key = rng.randrange(hand_low, hand_high + 1)
                notes.append((at, at + length, key))
                at += length + rng.randrange(0, 3) * sixteenth
    # Two voices a hand must not take the same key at once: that key would sound once.
    return [note_events(unique_keys(notes))]


def unique_keys(notes):
    kept = []
    for on, off, key in sorted(notes):
        if all(not (k == key and o < off and on < f) for o, f, k in kept):
            kept.append((on, off, key))
    return kept


def with_drums():
    quarter = DIVISION
    tune = [(i * quarter, (i + 1) * quarter, 64 + i % 5) for i in range(8)]
    drums = [(i * quarter, i * quarter + 60, 36 + (i % 2) * 2) for i in range(8)]
    return [note_events(tune) + note_events(drums, channel=9)]


def played_by_hand():
    eighth = DIVISION // 2
    rng = random.Random(9)
    # 12 ms at 120 a minute is 11.5 ticks.
    notes = []
    for i in range(24):
        on = i * eighth + rng.randint(-11, 11) if i else 0
        off = (i + 1) * eighth + rng.randint(-11, 11)
        notes.append((max(0, on), off - 20, 60 + (i * 3) % 12))
    return [note_events(notes)]


CASES = [
    ("melody", melody, {}, False),
    ("two_hands", two_hands, {}, False),
    ("minor_6_8", minor_six_eight, {"time": (6, 8), "tempo": 600000}, False),
    ("six_voices", six_voices, {"tempo": 400000}, False),
    ("drums_format_0", with_drums, {"format_": 0}, False),
    ("played_by_hand", played_by_hand, {}, True),
]


def notes_in_seconds(path, skip_drums=True):
    midi = mido.MidiFile(path)
    sounding, notes, seconds = {}, [], 0.0
    for message in midi:  # times in seconds, the tempo map applied
        seconds += message.time
        if message.type not in ("note_on", "note_off"):
            continue
        if skip_drums and message.channel == 9:
            continue
        if message.type == "note_on" and message.velocity > 0:
            sounding.setdefault(message.note, []).append(seconds)
        elif sounding.get(message.note):
            notes.append((sounding[message.note].pop(0), seconds, message.note))
    return sorted(notes, key=lambda n: (n[0], n[2], n[1]))


def disagreement(source, back, tolerance):
    if len(source) != len(back):
        return f"{len(source)} notes in the file, {len(back)} played back"
    unmatched = list(back)
    worst = 0.0
    for on, off, key in source:
        match = next((n for n in unmatched if n[2] == key and abs(n[0] - on) <= tolerance
                      and abs(n[1] - off) <= tolerance), None)
        if match is None:
            return f"the note {key} from {on:.4f} s to {off:.4f} s is not played back"
        unmatched.remove(match)
        worst = max(worst, abs(match[0] - on), abs(match[1] - off))
    print(f"  {len(source)} notes back, onsets and ends within {worst * 1000:.3f} ms")
    return None


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=120)


def round_trip(importer, player, conf, source, workbook, again, tolerance, sheet="Imported"):
    imported = run(importer, "--conf", conf, source, workbook)
    if imported.returncode != 0:
        return f"import failed: {imported.stderr.strip()}"
    checked = run(player, "--conf", conf, "--lang", "en", "--check", workbook, sheet)
    if checked.returncode != 0:
        return f"the check found: {checked.stdout.strip()}"
    exported = run(player, "--conf", conf, "--lang", "en", "--export-midi", again, workbook, sheet)
    if exported.returncode != 0:
        return f"export failed: {exported.stdout.strip()} {exported.stderr.strip()}"
    return disagreement(notes_in_seconds(source), notes_in_seconds(again), tolerance)


def opens_in_calc(workbooks, workdir):
    """Why LibreOffice Calc cannot read the workbooks, or None; None without it."""
    if not shutil.which("soffice"):
        print("LibreOffice is not installed: the workbooks are not opened in Calc")
        return None
    out = os.path.join(workdir, "csv")
    converted = subprocess.run(["soffice", "--headless", "--convert-to", "csv", "--outdir", out]
                               + workbooks, capture_output=True, text=True, timeout=300)
    if converted.returncode != 0 or "error" in converted.stderr.lower():
        return f"soffice: {converted.stderr.strip()}"
    for workbook in workbooks:
        csv = os.path.join(out, os.path.splitext(os.path.basename(workbook))[0] + ".csv")
        if not os.path.exists(csv):
            return f"Calc wrote nothing for {os.path.basename(workbook)}"
        with open(csv, encoding="utf-8") as rows:
            third = rows.read().splitlines()[2]
        if not third.startswith("***,"):
            return f"Calc reads {os.path.basename(workbook)} without its *** row: {third}"
    return None


def main(argv):
    importer, player, conf, workdir = argv[1:5]
    os.makedirs(workdir, exist_ok=True)
    tally = Tally()
    for name, make, shape, by_hand in CASES:
        source = os.path.join(workdir, name + ".mid")
        write(source, make(), **shape)
        tolerance = ON_GRID
        if by_hand:
            tolerance = 0.5 * 0.25  # half an eighth-note step at 120 a minute
        reason = round_trip(importer, player, conf, source, os.path.join(workdir, name + ".xlsx"),
                            os.path.join(workdir, name + ".back.mid"), tolerance)
        tally.record(name, reason)
    # The sample: exported, imported and exported again, the same notes.
    sample = os.path.join(os.path.dirname(conf), "ode_to_joy.xlsx")
    exported = os.path.join(workdir, "sample.mid")
    run(player, "--conf", conf, "--export-midi", exported, sample, "Ode to Joy")
    tally.record("sample", round_trip(importer, player, conf, exported,
                                      os.path.join(workdir, "sample.xlsx"),
                                      os.path.join(workdir, "sample.back.mid"), 1e-6))
    workbooks = [os.path.join(workdir, name + ".xlsx") for name, *_ in CASES]
    tally.record("LibreOffice Calc opens them", opens_in_calc(workbooks, workdir))
    return tally.exit_status()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
