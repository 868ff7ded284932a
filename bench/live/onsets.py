#!/usr/bin/env python3
"""Onsets of a live recording against the offline render of the same sheet.

usage: onsets.py OFFLINE.wav LIVE.wav STEP_MS NOTES

Both files are 16-bit stereo at 44.1 kHz. The offline render is the reference: its notes
lie on the grid to within FluidSynth's 64-frame block. Each of its note onsets is found in
the recording by matching the attack, and the recording's onsets are compared with the
grid: the error of each onset from the best-fitting grid (p50, p99, max), the spread of the
note-to-note gaps, and the dropouts (runs of silence inside the piece).

The recording is aligned with the render by their envelopes, not by its first loud
sample: a monitor recording may begin with the sound server's own noise.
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


def lag_of(offline, live):
    """The frames the recording lags the offline render by: the recording may begin with
    noise of the sound server's, so the first loud sample does not tell."""
    hop = 441  # 10 ms
    def envelope(signal):
        return np.sqrt(np.convolve(signal * signal, np.ones(hop) / hop, mode="same"))[::hop]
    reference, recorded = envelope(offline), envelope(live)
    span = min(len(reference), 1000)  # the first 10 s
    best_lag, best = 0, -2.0
    for lag in range(0, len(recorded) - span):
        score = np.corrcoef(reference[:span], recorded[lag : lag + span])[0, 1]
        if score > best:
            best, best_lag = score, lag
    # To the frame: the attack of the first note near the coarse place.
    coarse = best_lag * hop
    at = first_sound(offline)
    template = offline[at - 64 : at + int(0.030 * RATE)]
    best, fine = -2.0, coarse
    for shift in range(coarse - hop, coarse + hop):
        piece = live[at + shift - 64 : at + shift + int(0.030 * RATE)]
        if len(piece) != len(template):
            continue
        score = float(np.dot(piece, template)) / (np.linalg.norm(piece) * np.linalg.norm(template) + 1e-12)
        if score > best:
            best, fine = score, shift
    return fine


def main():
    offline, live = read(sys.argv[1]), read(sys.argv[2])
    step = float(sys.argv[3]) / 1000.0 * RATE
    notes = int(sys.argv[4])
    start_offline = first_sound(offline)
    start_live = start_offline + lag_of(offline, live)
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
