// Where notes begin in rendered audio, and where spessasynth_core itself (without the
// worklet) begins a note: the expectations the synthesizer's renders are held to.

import { readFile } from "node:fs/promises";

// A sample this loud is a note's first (1/10000 of full scale: below it a note's first
// samples are a fade from zero whose length depends on the instrument).
export const ONSET_LEVEL = 1e-4;

export function decodeSamples(base64) {
    const bytes = Buffer.from(base64, "base64");
    return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
}

// The first frame from `from` on where `samples` reaches the onset level, -1 when none.
export function firstLoud(samples, from = 0, level = ONSET_LEVEL) {
    for (let i = Math.max(0, from); i < samples.length; ++i) {
        if (Math.abs(samples[i]) >= level) {
            return i;
        }
    }
    return -1;
}

export function difference(a, b) {
    const result = new Float32Array(a.length);
    for (let i = 0; i < a.length; ++i) {
        result[i] = a[i] - b[i];
    }
    return result;
}

export function peak(samples, from = 0, to = samples.length) {
    let result = 0;
    for (let i = Math.max(0, Math.floor(from)); i < Math.min(to, samples.length); ++i) {
        result = Math.max(result, Math.abs(samples[i]));
    }
    return result;
}

// How many frames after its note-on a note reaches `level`, rendered by spessasynth_core
// directly: the note starts at frame 0, with `setUp` (3-byte messages) before it.
export async function soundFontDelays(soundFontPath, sampleRate, setUp, notes, level = ONSET_LEVEL) {
    const { SoundBankLoader, SpessaSynthProcessor } = await import("spessasynth_core");
    const bytes = await readFile(soundFontPath);
    const bank = SoundBankLoader.fromArrayBuffer(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
    const delays = new Map();
    for (const [status, key, velocity] of notes) {
        const synth = new SpessaSynthProcessor(sampleRate);
        await synth.processorInitialized;
        synth.soundBankManager.addSoundBank(bank, "main");
        for (let i = 0; i + 2 < setUp.length; i += 3) {
            synth.processMessage(setUp.slice(i, i + 3));
        }
        synth.processMessage([status, key, velocity]);
        const left = new Float32Array(Math.round(0.2 * sampleRate));
        const right = new Float32Array(left.length);
        for (let at = 0; at < left.length; at += 128) {
            synth.process(left, right, at, Math.min(128, left.length - at));
        }
        delays.set(`${status}:${key}`, firstLoud(left, 0, level));
    }
    return delays;
}

// p50, p99 and the largest of `values`.
export function percentiles(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (fraction) => sorted[Math.min(sorted.length - 1, Math.ceil(fraction * sorted.length) - 1)];
    return { p50: at(0.5), p99: at(0.99), max: sorted[sorted.length - 1] };
}
