#!/usr/bin/env python3
"""Each note of a recording, found to the frame, against the exact grid.

usage: onsets.py SOLOS.wav SPACING RECORDING.wav STEP_MS NOTES

SOLOS.wav is the offline render of the same instrument playing each of the piece's twelve
pitches alone, SPACING frames apart (a multiple of FluidSynth's 64-frame block, so that
each starts on its own frame): these are the notes' shapes. RECORDING.wav holds the piece,
one note every STEP_MS, cycling through the twelve pitches; it is the live recording, or
the offline render of the piece to measure the reference by the same rule. Both are 16-bit
WAV at 44.1 kHz.

The notes overlap (a harp rings on), so each is found where its shape fits best what is
left of the recording once the notes found before it are taken out: a note's attack is
then compared with its own attack, not with its neighbours' tails. The synthesizer is near
enough to linear for this that the fit is exact to the frame on the offline render.

It prints, for the notes the recording holds: how far the sink's clock runs from the notes'
(a PulseAudio null sink at 44.1 kHz runs a few hundred ppm fast; taken out of what
follows); each note's error from the exact grid, less the median (the constant latency):
p50, p99 and max; the error of each note-to-note gap; how many notes lie more than 3 ms off;
how many attacks fit badly (a dropout took them); and the stretches of digital silence
inside the piece, which is what a stream's underrun leaves on a null sink.
"""
import sys
import wave

import numpy as np

RATE = 44100
ATTACK = 600  # 13.6 ms of each note's start: what a note is found by
SEARCH = 660  # 15 ms either side of where the notes before it say


def read(path):
    with wave.open(path, "rb") as f:
        if f.getframerate() != RATE or f.getsampwidth() != 2:
            sys.exit(f"{path}: 16-bit WAV at {RATE} Hz expected")
        frames = f.readframes(f.getnframes())
        channels = f.getnchannels()
    samples = np.frombuffer(frames, dtype=np.int16).astype(np.float64) / 32768.0
    return samples.reshape(-1, channels).mean(axis=1)


def shapes(solos, spacing, length):
    padded = np.concatenate([solos, np.zeros(length)])
    return [padded[j * spacing : j * spacing + length] for j in range(12)]


def misfit(signal, template, low, high):
    """Squared distance from the template of signal[q:], for each q in [low, high)."""
    part = signal[low : high + len(template) - 1]
    power = np.concatenate([[0.0], np.cumsum(part * part)])
    window_power = power[len(template) :] - power[: -len(template)]
    return window_power - 2.0 * np.correlate(part, template, mode="valid") + template @ template


def first_note(recording, template):
    """Where the piece's first note begins: the best normalized fit in the first seconds."""
    span = min(len(recording), 10 * RATE)
    size = 1 << int(np.ceil(np.log2(span + len(template))))
    products = np.fft.irfft(np.fft.rfft(recording[:span], size) * np.conj(np.fft.rfft(template, size)),
                            size)[: span - len(template)]
    power = np.concatenate([[0.0], np.cumsum(recording[:span] ** 2)])
    window_power = power[len(template) : span] - power[: span - len(template)]
    return int(np.argmax(products / np.sqrt(window_power + 1e-12)))


def find_notes(recording, solos, spacing, step, notes):
    """Each note's first frame in the recording, and how badly its attack fits."""
    notes_shapes = shapes(solos, spacing, 4 * RATE)
    left = np.concatenate([recording, np.zeros(5 * RATE)])
    found, misfits = [], []
    for k in range(notes):
        shape = notes_shapes[k % 12]
        attack = shape[:ATTACK]
        if k == 0:
            at = first_note(left, attack)
        else:
            # The rate of the notes so far: the sink's clock may run off the computer's.
            known = np.arange(len(found))
            rate = np.polyfit(known, found, 1) if len(found) > 8 else (step, found[0])
            expected = int(round(rate[0] * k + rate[1]))
            low = max(0, expected - SEARCH)
            if low + 2 * SEARCH + 4 * RATE > len(left):
                break  # the recording ends here
            at = low + int(np.argmin(misfit(left, attack, low, low + 2 * SEARCH)))
        if not np.any(left[at : at + ATTACK]):
            break
        misfits.append(float(np.sum((left[at : at + ATTACK] - attack) ** 2) / (attack @ attack)))
        left[at : at + len(shape)] -= shape
        found.append(at)
    return np.array(found, dtype=np.float64), np.array(misfits)


def silences(recording, begin, end, shortest=64):
    """Stretches of digital silence of at least `shortest` frames between begin and end."""
    quiet = np.concatenate([[False], recording[begin:end] == 0.0, [False]])
    edges = np.flatnonzero(np.diff(quiet.astype(np.int8)))
    lengths = edges[1::2] - edges[::2]
    return lengths[lengths >= shortest]


def main():
    solos, spacing = read(sys.argv[1]), int(sys.argv[2])
    recording, step = read(sys.argv[3]), float(sys.argv[4]) / 1000.0 * RATE
    notes = int(sys.argv[5])
    found, misfits = find_notes(recording, solos, spacing, step, notes)
    k = np.arange(len(found))
    slope, start = np.polyfit(k, found, 1)
    print(f"sink clock against the notes: {(slope / step - 1.0) * 1e6:+.0f} ppm")
    errors = (found - slope * k - start) / RATE * 1000.0
    errors -= np.median(errors)
    off, gaps = np.abs(errors), np.abs(np.diff(errors))
    print(f"notes the recording holds: {len(found)} of {notes}")
    print(f"note error, ms: p50 {np.percentile(off, 50):.2f}  p99 {np.percentile(off, 99):.2f}  "
          f"max {off.max():.2f}")
    print(f"gap error, ms: p50 {np.percentile(gaps, 50):.2f}  p99 {np.percentile(gaps, 99):.2f}  "
          f"max {gaps.max():.2f}")
    print(f"notes more than 3 ms off: {int((off > 3).sum())}")
    print(f"attacks that fit badly (a dropout in them): {int((misfits > 0.1).sum())}")
    quiet = silences(recording, int(found[0]), int(found[-1]))
    print(f"silences inside the piece: {len(quiet)}, {quiet.sum() / RATE * 1000.0:.1f} ms in all")


if __name__ == "__main__":
    main()
