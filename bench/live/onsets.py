#!/usr/bin/env python3
"""Onsets of a live recording against the offline render of the same sheet.

usage: onsets.py OFFLINE.wav LIVE.wav STEP_MS NOTES

Both files are 16-bit WAV at 44.1 kHz. The offline render is the reference: its notes lie
on the grid to within FluidSynth's 64-frame block. The recording is first aligned with the
render by their envelopes, then by the first attack: a monitor recording may begin with
the sound server's own noise. Each note is then found where the render's stretch from just
before its onset to the next note best matches the recording, within 15 ms. A sheet whose
successive notes differ in pitch keeps one note's match from landing on its neighbour's.

It prints, for the notes the recording holds whole: how far the sink's clock runs from the
notes' (taken out of what follows); each note's error from where the
render puts it (the median taken as the constant latency), p50, p99 and max; the error
of each note-to-note gap; and how many notes lie more than 3 ms off.

Played through `paplay` and recorded from a null sink's monitor, the offline render
itself measures 0.00 / 0.04 / 0.09 ms over its first 320 notes: the recording chain keeps
time. Stop `parec` with SIGINT a few seconds after the piece: killed at once, it loses
its last seconds, and a few seconds before that read as noise.
"""
import sys
import wave

import numpy as np

RATE = 44100
BEFORE = 220  # 5 ms of the render before each onset
SEARCH = 660  # 15 ms either side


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


def lag_of(offline, live):
    """The frames the recording lags the offline render by."""
    hop = 441  # 10 ms

    def envelope(signal):
        return np.sqrt(np.convolve(signal * signal, np.ones(hop) / hop, mode="same"))[::hop]

    reference, recorded = envelope(offline), envelope(live)
    span = min(len(reference), 1000)  # the first 10 s
    # A piece that repeats itself matches itself a repeat later too: the lag is sought
    # near where the recording's first sound says, up to 2 s later where noise came first.
    near = max(0, (first_sound(live) - first_sound(offline)) // hop)
    best_lag, best = 0, -2.0
    for lag in range(max(0, near - 50), min(near + 200, len(recorded) - span)):
        score = np.corrcoef(reference[:span], recorded[lag : lag + span])[0, 1]
        if score > best:
            best, best_lag = score, lag
    at = first_sound(offline)
    template = offline[at - BEFORE : at + int(0.030 * RATE)]
    coarse = best_lag * hop
    scores = [
        float(np.dot(template, live[at + shift - BEFORE : at + shift - BEFORE + len(template)]))
        for shift in range(coarse - hop, coarse + hop)
    ]
    return coarse - hop + int(np.argmax(scores))


def note_errors(offline, live, step, notes):
    """Each note's place in the recording less its place in the render, in ms."""
    lag = lag_of(offline, live)
    start = first_sound(offline)
    errors = []
    for k in range(notes):
        at = start + int(round(k * step))
        stretch = offline[at - BEFORE : at + int(step) - BEFORE]
        low = at + lag - SEARCH
        if low + 2 * SEARCH + len(stretch) >= len(live) or not np.any(live[low + 2 * SEARCH :]):
            break  # the recording ends here
        scores = [
            float(np.dot(stretch, live[s - BEFORE : s - BEFORE + len(stretch)]))
            for s in range(low, low + 2 * SEARCH)
        ]
        errors.append((low + int(np.argmax(scores)) - (at + lag)) / RATE * 1000.0)
    return np.array(errors)


def main():
    offline, live = read(sys.argv[1]), read(sys.argv[2])
    step = float(sys.argv[3]) / 1000.0 * RATE
    notes = int(sys.argv[4])
    errors = note_errors(offline, live, step, notes)
    # A sound server's clock may run a little fast or slow against the computer's (a
    # PulseAudio null sink rounds each chunk it plays down to a whole microsecond): the
    # recording's frames are then not quite seconds. The rate that fits the notes best is
    # taken out, and said.
    k = np.arange(len(errors))
    usable = np.abs(errors - np.median(errors)) < 5
    slope = np.polyfit(k[usable], errors[usable], 1)[0] if usable.sum() > 2 else 0.0
    print(f"sink clock against the notes: {slope / (step / RATE * 1000.0) * 1e6:+.0f} ppm")
    errors -= slope * k
    errors -= np.median(errors)
    gaps = np.abs(np.diff(errors))
    off = np.abs(errors)
    print(f"notes the recording holds: {len(errors)} of {notes}")
    print(f"note error, ms: p50 {np.percentile(off, 50):.2f}  p99 {np.percentile(off, 99):.2f}  "
          f"max {off.max():.2f}")
    print(f"gap error, ms: p50 {np.percentile(gaps, 50):.2f}  p99 {np.percentile(gaps, 99):.2f}  "
          f"max {gaps.max():.2f}")
    print(f"notes more than 3 ms off: {int((off > 3).sum())}")


if __name__ == "__main__":
    main()
