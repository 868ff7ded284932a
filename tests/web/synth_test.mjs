// The built-in synthesizer of the browser build, rendered in headless chromium in an
// OfflineAudioContext: notes sent over its port sound on the frames their run times fall on,
// a stop cuts the sound and drops what waits, a pause holds the time and a resume places the
// later notes anew, and the SoundFont is downloaded once.
//   node tests/web/synth_test.mjs CHROMIUM BUILD_DIR
// Builds the outputs into BUILD_DIR (scripts/web_synth.sh); exits 77 (skipped) without
// chromium.

import { spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { decodeSamples, difference, firstLoud, peak, soundFontDelays } from "./onsets.mjs";
import { openSynthHarness } from "./page_session.mjs";
import { check, finish } from "./verdicts.mjs";

const SKIPPED = 77;
const root = fileURLToPath(new URL("../..", import.meta.url));
const [browserPath, buildDir] = process.argv.slice(2);
if (!browserPath || !existsSync(browserPath)) {
    console.log("No chromium (SORVANE_WEB_BROWSER): the synthesizer's browser test is skipped");
    process.exit(SKIPPED);
}
const built = spawnSync("bash", [`${root}/scripts/web_synth.sh`, buildDir], { stdio: "inherit" });
if (built.status !== 0) {
    console.error("scripts/web_synth.sh failed");
    process.exit(1);
}

const SAMPLE_RATE = 48000;
const QUANTUM = 128 / SAMPLE_RATE;
const LEAD = 0.05;
const TOLERANCE_FRAMES = Math.round(0.001 * SAMPLE_RATE);
// Piano on channel 1, without reverb and chorus: a note's sound is then its own, and the
// sound before the first note is exact silence.
const SET_UP = [0xb0, 91, 0, 0xb0, 93, 0, 0xc0, 0, 0];
const NOTE_LENGTH = 0.08;

// The messages of notes [{time, key, velocity?, length?}] after the set-up, as a run sends
// them.
function noteEvents(notes) {
    const times = [0, 0, 0];
    const bytes = [...SET_UP];
    for (const note of notes) {
        times.push(note.time, note.time + (note.length ?? NOTE_LENGTH));
        bytes.push(0x90, note.key, note.velocity ?? 100, 0x80, note.key, 0);
    }
    return { type: "events", times, bytes };
}

// The frame where a note sent for run time `time` starts, after a start (or rebase) that
// put run time `at` `lead` seconds after local time `anchor`.
function frameOf(time, { anchor = 0, at = 0, lead = LEAD } = {}) {
    return Math.round((anchor + lead + time - at) * SAMPLE_RATE);
}

const session = await openSynthHarness(buildDir, { chromium: browserPath });
async function render(seconds, steps) {
    const result = await session.page.evaluate(
        async (seconds, steps) => (await import("/harness.js")).render({ sampleRate: 48000, seconds, steps }),
        seconds,
        steps,
    );
    return { left: decodeSamples(result.left), times: result.times, soundFont: result.soundFont };
}

// The first note's velocity 0 (a note off of a key that is not sounding) keeps every other
// message, and so every cut of the quanta, where it was: the two renders differ from the
// note's first sound on and not a frame before.
function withoutNote(notes, index) {
    return notes.map((note, i) => (i === index ? { ...note, velocity: 0 } : note));
}

try {
    const delays = await soundFontDelays(
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        SAMPLE_RATE,
        SET_UP,
        [48, 55, 60, 62, 64, 67, 69, 72].map((key) => [0x90, key, 100]),
    );
    const delayOf = (key) => delays.get(`144:${key}`);

    // Times off the quantum grid, two of them in one quantum 0.7 ms apart.
    const notes = [
        { time: 0.1, key: 60 },
        { time: 0.23719, key: 64 },
        { time: 0.23789, key: 67 },
        { time: 0.41003, key: 72 },
        { time: 0.5731, key: 55 },
        { time: 0.70001, key: 62 },
        { time: 0.88889, key: 69 },
        { time: 1.01234, key: 48 },
    ];
    const start = { type: "start", lead: LEAD };
    const full = await render(1.3, [{ at: 0, messages: [start, noteEvents(notes)] }]);
    check(full.soundFont.source === "network", `the first synthesizer downloads the SoundFont (${full.soundFont.source})`);
    // The run sends its first steps with the start itself.
    const carried = await render(1.3, [{ at: 0, messages: [{ ...noteEvents(notes), ...start }] }]);
    check(difference(full.left, carried.left).every((sample) => sample === 0),
        "a start carrying the first messages sounds as a start followed by them");
    const firstFrame = frameOf(notes[0].time);
    check(peak(full.left, 0, firstFrame) === 0, "silence before the first note");
    for (let i = 0; i < notes.length; ++i) {
        const without = await render(1.3, [{ at: 0, messages: [start, noteEvents(withoutNote(notes, i))] }]);
        const onset = firstLoud(difference(full.left, without.left));
        const expected = frameOf(notes[i].time) + delayOf(notes[i].key);
        check(
            Math.abs(onset - expected) <= TOLERANCE_FRAMES,
            `note ${i + 1} (run time ${notes[i].time} s) begins at frame ${onset}, ${expected} expected`,
        );
        check(peak(full.left, expected, expected + 0.05 * SAMPLE_RATE) > 0.01, `note ${i + 1} sounds`);
    }

    // A stop 0.1 s into a held note, with another note still waiting: the held note ends
    // and the waiting one never sounds, as if it had never been sent.
    const stopAt = 75 * QUANTUM; // 0.2 s, on a quantum's edge as suspend() needs
    const held = { time: 0.05, key: 60, length: 0.55 };
    const waiting = { time: 0.3, key: 64 };
    const stop = { at: stopAt, messages: [{ type: "atOnce", bytes: [0x80, 60, 0] }] };
    const played = await render(1, [{ at: 0, messages: [start, noteEvents([held, waiting])] }]);
    const stopped = await render(1, [{ at: 0, messages: [start, noteEvents([held, waiting])] }, stop]);
    const stoppedAlone = await render(1, [{ at: 0, messages: [start, noteEvents([held])] }, stop]);
    const after = Math.round((stopAt + 0.3) * SAMPLE_RATE);
    const playedLevel = peak(played.left, after, after + 0.1 * SAMPLE_RATE);
    const stoppedLevel = peak(stopped.left, after, after + 0.1 * SAMPLE_RATE);
    // The piano's release fades by about 10 dB each 0.1 s.
    check(
        stoppedLevel < playedLevel / 20,
        `a stop silences the held note (peak ${stoppedLevel.toExponential(2)} 0.3 s later, ${playedLevel.toExponential(2)} unstopped)`,
    );
    check(
        difference(stopped.left, stoppedAlone.left).every((sample) => sample === 0),
        "a stop drops the note still waiting",
    );

    // Time 0.2 s: a rebase puts run time 0.15 0.1 s later; the note of run time 0.5 waiting
    // since the start moves with it.
    const moved = { time: 0.5, key: 67 };
    const rebase = { at: stopAt, messages: [{ type: "rebase", at: 0.15, lead: 0.1 }] };
    const rebased = await render(1, [{ at: 0, messages: [start, noteEvents([held, moved])] }, rebase]);
    const rebasedWithout = await render(1, [{ at: 0, messages: [start, noteEvents([held, { ...moved, velocity: 0 }])] }, rebase]);
    const movedOnset = firstLoud(difference(rebased.left, rebasedWithout.left));
    const movedExpected = frameOf(moved.time, { anchor: stopAt, at: 0.15, lead: 0.1 }) + delayOf(moved.key);
    check(
        Math.abs(movedOnset - movedExpected) <= TOLERANCE_FRAMES,
        `a rebase moves a waiting note to frame ${movedOnset}, ${movedExpected} expected`,
    );

    // A pause at 0.2 s (sent at once, nothing sounding) and a resume at 0.4 s from run time
    // 0.15 with a lead of 0.05 s, the run sending its next note again: the time told holds
    // during the pause, and the note sounds 0.15 s after the resume.
    const resumeAt = 2 * stopAt;
    const pauseSteps = (velocity) => [
        { at: 0, messages: [start, noteEvents([{ time: 0.05, key: 60 }])] },
        { at: stopAt, messages: [{ type: "atOnce", bytes: [] }] },
        { at: resumeAt, messages: [{ type: "rebase", at: 0.15, lead: 0.05 }, noteEvents([{ time: 0.25, key: 72, velocity }])] },
    ];
    const paused = await render(1, pauseSteps(100));
    const pausedWithout = await render(1, pauseSteps(0));
    const resumedOnset = firstLoud(difference(paused.left, pausedWithout.left));
    const resumedExpected = frameOf(0.25, { anchor: resumeAt, at: 0.15, lead: 0.05 }) + delayOf(72);
    check(
        Math.abs(resumedOnset - resumedExpected) <= TOLERANCE_FRAMES,
        `after a resume the next note begins at frame ${resumedOnset}, ${resumedExpected} expected`,
    );
    const heldTime = stopAt - LEAD;
    const heldTicks = paused.times.filter((time) => Math.abs(time - heldTime) < 0.5 * QUANTUM).length;
    const pauseTicks = Math.floor((resumeAt - stopAt) / 0.011) - 1;
    check(heldTicks >= pauseTicks, `the time told holds at ${heldTime} s during the pause (${heldTicks} ticks)`);
    const gaps = paused.times.slice(1).map((time, i) => time - paused.times[i]);
    check(
        gaps.every((gap) => gap <= 0.011) && gaps.filter((gap) => gap < 0).length === 1,
        "the time is told every 10 ms, going back once: to the lead before the resumed run time",
    );

    check(stopped.soundFont.source === "cache", `a second synthesizer reads the SoundFont from the cache (${stopped.soundFont.source})`);
    check(session.site.requestsOf("/audio/TimGM6mb.sf2") === 1, "the SoundFont is downloaded once");
    const listed = await session.page.evaluate(async () => (await import("/audio/outputs.js")).listOutputs());
    check(listed[0]?.id === "synth", `the built-in synthesizer comes first among the outputs (${JSON.stringify(listed)})`);
    const pageErrors = [...session.errors, ...session.consoleErrors].filter((error) => !error.includes("404"));
    check(pageErrors.length === 0, `no errors in the page ${JSON.stringify(pageErrors)}`);
} finally {
    await session.close();
}

finish();
