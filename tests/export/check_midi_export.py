"""Exports the sample score with the headless player and reads the file back with mido.

Every note of the file is compared with the same run played onto a trace: pitch, velocity,
onset and end. A played run sends a column's Note Ons a millisecond apart, an export all
on the column's onset, so a traced Note On may come up to that many milliseconds late.
"""

import array
import os
import re
import subprocess
import sys
import wave
import zipfile

import mido

PLAYER, WORKBOOK, WORK_DIR = sys.argv[1:4]
SHEET = "Ode to Joy"
GAP = 0.001
TRACKS = 16


def run(*args):
    done = subprocess.run([PLAYER, "--lang", "en", *args], capture_output=True, text=True)
    return done.returncode, done.stdout


def fail(message):
    print(message)
    sys.exit(1)


def expect(condition, message):
    if not condition:
        fail(message)


def paired(events):
    """(pitch, velocity, on, off) for each Note On, with the next Note Off of its key."""
    notes, sounding = [], {}
    for time, kind, key, velocity in events:
        if kind == "on":
            sounding.setdefault(key, []).append(len(notes))
            notes.append([key, velocity, time, None])
        elif sounding.get(key):
            notes[sounding[key].pop(0)][3] = time
    return notes


def file_notes(path):
    midi = mido.MidiFile(path)
    expect(midi.type == 1 and midi.ticks_per_beat == 480 and len(midi.tracks) == 2,
           "not a format 1 file of two tracks at 480 ticks")
    tempos = [m.tempo for m in midi.tracks[0] if m.type == "set_tempo"]
    expect(len(tempos) == 1, f"tempos: {tempos}")
    seconds_per_tick = tempos[0] / 1e6 / 480
    events, tick = [], 0
    for message in midi.tracks[1]:
        tick += message.time
        if message.type == "note_on" and message.velocity > 0:
            events.append((tick * seconds_per_tick, "on", message.note, message.velocity))
        elif message.type in ("note_off", "note_on"):
            events.append((tick * seconds_per_tick, "off", message.note, 0))
    programs = [m.program for m in midi.tracks[1] if m.type == "program_change"]
    return paired(events), programs, seconds_per_tick


def trace_notes(path):
    events = []
    with open(path) as trace:
        for line in trace:
            time, status, *data = line.split()
            kind = {"9": "on", "8": "off"}.get(status[0])
            if kind:
                events.append((float(time), kind, int(data[0], 16), int(data[1], 16)))
    return paired(events)


def compare_with_trace(name, options):
    exported = os.path.join(WORK_DIR, name + ".mid")
    traced = os.path.join(WORK_DIR, name + ".trace")
    status, _ = run(*options, "--export-midi", exported, WORKBOOK, SHEET)
    expect(status == 0, f"{name}: export exit status {status}")
    status, _ = run(*options, "--trace", traced, WORKBOOK, SHEET)
    expect(status == 0, f"{name}: played exit status {status}")
    notes, programs, tick = file_notes(exported)
    played = trace_notes(traced)
    expect(programs == [0], f"{name}: programs {programs}")
    expect(len(notes) == len(played) > 10, f"{name}: {len(notes)} notes, {len(played)} played")
    for (pitch, velocity, on, off), (p_pitch, p_velocity, p_on, p_off) in zip(notes, played):
        expect((pitch, velocity) == (p_pitch, p_velocity), f"{name}: {pitch}/{velocity}")
        expect(-tick / 2 <= p_on - on <= TRACKS * GAP + tick / 2, f"{name}: onset {on} {p_on}")
        # A Note Off of a note held over from before the start measure, never struck, can
        # end a later note of its key early in both: they are compared as they are.
        expect((off is None) == (p_off is None), f"{name}: end {off} {p_off}")
        expect(off is None or abs(p_off - off) <= tick / 2 + 1e-6, f"{name}: end {off} {p_off}")


compare_with_trace("plain", [])
compare_with_trace("start_speed", ["--start", "3", "--speed", "0.675", "--transpose", "2",
                                   "--volume", "100"])

# A piece that never ends: the sample with its D.S. al Coda made a D.C. and its To Coda
# taken away. The file holds what the run plays before it would start over, and says so.
endless = os.path.join(WORK_DIR, "endless_export.xlsx")
with zipfile.ZipFile(WORKBOOK) as source, zipfile.ZipFile(endless, "w") as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "xl/sharedStrings.xml":
            data = data.replace(b"<t>D.S. al Coda</t>", b"<t>D.C.</t>")
            data = data.replace(b"<t>To Coda</t>", b"<t>-</t>")
        target.writestr(item, data)
exported = os.path.join(WORK_DIR, "endless.mid")
status, out = run("--export-midi", exported, endless, SHEET)
expect(status == 0, f"endless: exit status {status}")
expect("The piece repeats endlessly: the file holds one pass through it\n" in out, out)
expect(out.endswith("File exported: " + exported + "\n"), out)
struck = sum(len(re.findall(r" [RL]_\d+:", line)) for line in out.splitlines()
             if line.startswith("["))
notes, _, _ = file_notes(exported)
expect(len(notes) == struck > 0, f"endless: {len(notes)} notes, {struck} struck")

# The same performance through the built-in synthesizer: a 44.1 kHz 16-bit stereo WAV that
# sounds while the notes do and lasts until the last Note Off plus a release tail.
rendered = os.path.join(WORK_DIR, "ode.wav")
status, out = run("--export-audio", rendered, WORKBOOK, SHEET)
expect(status == 0 and out.endswith("File exported: " + rendered + "\n"), out)
notes, _, _ = file_notes(os.path.join(WORK_DIR, "plain.mid"))
last_end = max(off for _, _, _, off in notes if off is not None)
with wave.open(rendered) as sound:
    expect((sound.getframerate(), sound.getsampwidth(), sound.getnchannels()) == (44100, 2, 2),
           "not 44.1 kHz 16-bit stereo")
    seconds = sound.getnframes() / 44100
    expect(last_end <= seconds <= last_end + 4.0, f"{seconds} s for notes ending at {last_end} s")
    opening = array.array("h", sound.readframes(44100 * 2))
    loudest = max(abs(sample) for sample in opening)
    expect(loudest > 1000, f"the first two seconds peak at {loudest} of 32767")

# Failures: "Error: ", exit status 3 and no file.
for option, path, error in (
        ("--export-midi", os.path.join(WORK_DIR, "no folder", "x.mid"), "Error: cannot write "),
        ("--export-audio", os.path.join(WORK_DIR, "no folder", "x.wav"), "Error: cannot write ")):
    status, out = run(option, path, WORKBOOK, SHEET)
    expect(status == 3 and error in out and not os.path.exists(path), f"{option}: {out}")
status, out = run("--export-midi", os.path.join(WORK_DIR, "y.mid"), "--trace",
                  os.path.join(WORK_DIR, "y.trace"), WORKBOOK, SHEET)
expect(status == 2, f"an export with a trace: exit status {status}")
print("ok")
