#!/usr/bin/env python3
"""Onsets of a live recording against the offline render of the same sheet.

usage: onsets.py OFFLINE.wav LIVE.wav STEP_MS NOTES

Both files are 16-bit stereo at 44.1 kHz. The offline render is the reference: its notes
lie on the grid to within FluidSynth's 64-frame block. Each of its note onsets is found in
the recording by matching the attack, and the recording's onsets are compared with the
grid: the error of each onset from the best-fitting grid (p50, p99, max), the spread of the
note-to-note gaps, and the dropouts (runs of silence inside the piece).

Its figures are not yet to be trusted: notes that overlap and ring (a harp's 16ths)
confuse the match, which then places a single note 12 or 24 ms off, even in a recording
of the offline render itself played through the sound server. A sheet whose onsets rise
from silence is the reference to measure with.
"""
import sys
import wave

import numpy as np

RATE = 44100


def read(path):
    with wave.open(path, "rb") as f:
        frames = f.readframes(f.getnframes())
        channels = f.getnchannels()
    samples = np.frombuffer(frames, dtype=np.int16).astype(np.float64) / 32768.0
    # Silence before, so that the first attack has room for its match.
    return np.concatenate([np.zeros(RATE // 10), samples.reshape(-1, channels).mean(axis=1)])


def first_sound(signal, threshold=1e-3):
    loud = np.nonzero(np.abs(signal) > threshold)[0]
    return int(loud[0]) if len(loud) else -1


def main():
    offline, live = read(sys.argv[1]), read(sys.argv[2])
    step = float(sys.argv[3]) / 1000.0 * RATE
    notes = int(sys.argv[4])
    start_offline, start_live = first_sound(offline), first_sound(live)
    window = int(0.020 * RATE)
    search = int(0.015 * RATE)
    onsets = []
    for k in range(notes):
        at = start_offline + int(round(k * step))
        template = offline[at - 64 : at + window]
        guess = start_live + (at - start_offline)
        lo, hi = guess - search, guess + search
        if lo < 64 or hi + window >= len(live):
            break
        best, best_at = -1.0, guess
        norm_t = np.linalg.norm(template)
        for shift in range(lo, hi):
            piece = live[shift - 64 : shift + window]
            score = float(np.dot(piece, template)) / (np.linalg.norm(piece) * norm_t + 1e-12)
            if score > best:
                best, best_at = score, shift
        onsets.append(best_at)
    onsets = np.array(onsets, dtype=np.float64)
    k = np.arange(len(onsets))
    slope, intercept = np.polyfit(k, onsets, 1)
    errors = np.abs(onsets - (slope * k + intercept)) / RATE * 1000.0
    gaps = np.diff(onsets) / RATE * 1000.0
    inside = live[start_live : int(onsets[-1])]
    silent_runs = 0
    run = 0
    for quiet in (np.abs(inside) < 1e-5):
        if quiet:
            run += 1
        else:
            if run >= 64:
                silent_runs += 1
            run = 0
    print(f"notes matched: {len(onsets)} of {notes}")
    print(f"onset error from the grid, ms: p50 {np.percentile(errors, 50):.2f}  "
          f"p99 {np.percentile(errors, 99):.2f}  max {errors.max():.2f}")
    print(f"note-to-note gaps, ms: mean {gaps.mean():.3f}  spread (sd) {gaps.std():.3f}")
    print(f"dropouts (silences of 1.5 ms or more inside the piece): {silent_runs}")


if __name__ == "__main__":
    main()
