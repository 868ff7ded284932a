// How far from their run times the built-in synthesizer sounds notes sent over its port:
// 200 claves hits at times off the quantum grid, rendered in an OfflineAudioContext in
// headless chromium, each hit's first sound set against its run time plus the delay
// spessasynth_core itself puts before that sound. Prints the error's p50/p99/max, the
// worklet bundle's weight, the SoundFont's loading from the network and from the cache, and
// how fast the synthesizer renders.
//   node bench/web/onset_error.mjs [SITE]     (a built site; default: built afresh by
//                                               scripts/web_synth.sh into build-web/synth-bench)
// CHROMIUM names the browser (default /usr/bin/chromium).

import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { decodeSamples, firstLoud, percentiles, soundFontDelays } from "../../tests/web/onsets.mjs";
import { CHROMIUM, openSynthHarness } from "../../tests/web/page_session.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
let site = process.argv[2];
if (!site) {
    site = `${root}/build-web/synth-bench`;
    if (spawnSync("bash", [`${root}/scripts/web_synth.sh`, site], { stdio: "inherit" }).status !== 0) {
        process.exit(1);
    }
}

const SAMPLE_RATE = 48000;
const LEAD = 0.1;
const NOTES = 200;
const CLAVES = 75;
// Drums on channel 10, dry. A hit's tail is still at 1/100 of its peak when the next one
// comes: a hit begins where the sound first reaches a tenth of its peak.
const SET_UP = [0xb9, 91, 0, 0xb9, 93, 0];
const LEVEL = 0.01;

// The same times on every run: a fixed seed.
function randomTimes(count) {
    let state = 12345;
    const next = () => {
        state = (state * 1103515245 + 12345) % 2147483648;
        return state / 2147483648;
    };
    const times = [];
    let time = 0.05;
    for (let i = 0; i < count; ++i) {
        times.push(+time.toFixed(6));
        time += 0.15 + 0.05 * next();
    }
    return times;
}

const times = randomTimes(NOTES);
const seconds = times[times.length - 1] + LEAD + 0.5;
const events = { type: "events", times: [0, 0], bytes: [...SET_UP] };
for (const time of times) {
    events.times.push(time, time + 0.02);
    events.bytes.push(0x99, CLAVES, 100, 0x89, CLAVES, 0);
}

const chromium = process.env.CHROMIUM ?? CHROMIUM;
const session = await openSynthHarness(site, { chromium });
if (!session) {
    console.error(`no ${chromium}`);
    process.exit(1);
}
try {
    const steps = [{ at: 0, messages: [{ type: "start", lead: LEAD }, events] }];
    const renderStart = performance.now();
    const rendered = await session.page.evaluate(
        async (seconds, steps) => (await import("/harness.js")).render({ sampleRate: 48000, seconds, steps }),
        seconds,
        steps,
    );
    const renderMilliseconds = performance.now() - renderStart;
    const cached = await session.page.evaluate(
        async (steps) => (await import("/harness.js")).render({ sampleRate: 48000, seconds: 0.1, steps }),
        [],
    );

    const left = decodeSamples(rendered.left);
    const delay = (await soundFontDelays("/usr/share/sounds/sf2/TimGM6mb.sf2", SAMPLE_RATE, SET_UP, [[0x99, CLAVES, 100]], LEVEL)).get(
        `153:${CLAVES}`,
    );
    const errors = [];
    let from = 0;
    for (const time of times) {
        const expected = Math.round((LEAD + time) * SAMPLE_RATE) + delay;
        // Each hit is looked for from 50 ms before its time, and after the one before.
        const onset = firstLoud(left, Math.max(from, expected - Math.round(0.05 * SAMPLE_RATE)), LEVEL);
        errors.push((Math.abs(onset - expected) / SAMPLE_RATE) * 1000);
        from = onset + Math.round(0.05 * SAMPLE_RATE);
    }
    const { p50, p99, max } = percentiles(errors);
    const bundle = readFileSync(`${site}/audio/synth-worklet.js`);
    console.log(`onset error of ${NOTES} notes off the quantum grid at ${SAMPLE_RATE} Hz: ` +
        `p50 ${p50.toFixed(3)} ms, p99 ${p99.toFixed(3)} ms, max ${max.toFixed(3)} ms ` +
        `(one render quantum is ${((128 / SAMPLE_RATE) * 1000).toFixed(3)} ms)`);
    console.log(`synth-worklet.js: ${bundle.length} bytes, ${gzipSync(bundle, { level: 9 }).length} gzipped`);
    for (const [label, soundFont] of [["network", rendered.soundFont], ["cache", cached.soundFont]]) {
        console.log(`SoundFont (${(soundFont.bytes / 1e6).toFixed(1)} MB) from the ${label} (${soundFont.source}): ` +
            `read in ${soundFont.fetchMilliseconds.toFixed(0)} ms, synthesizer ready in ` +
            `${soundFont.readyMilliseconds.toFixed(0)} ms`);
    }
    console.log(`${seconds.toFixed(1)} s of music rendered in ${renderMilliseconds.toFixed(0)} ms, ` +
        `set-up included (${(seconds * 1000 / renderMilliseconds).toFixed(1)}x real time)`);
} finally {
    await session.close();
}
