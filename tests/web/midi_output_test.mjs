// The Web MIDI output's relay under node, with a MIDI output of the test's own in place of
// the browser's: each message goes out with the timestamp its run time falls on and with
// the bytes Web MIDI takes, a stop takes back what waits and ends the notes it let through,
// the time told holds after it, and a browser without MIDI lists no outputs.
//   node tests/web/midi_output_test.mjs

import { check, finish } from "./verdicts.mjs";

// Each case loads the module afresh: it keeps the MIDIAccess it was given.
let loads = 0;
async function loadWith(requestMIDIAccess) {
    globalThis.navigator = { requestMIDIAccess };
    return import(`../../web/audio/midi_output.js?load=${++loads}`);
}

function recordingOutput() {
    return {
        id: "a",
        name: "Test synthesizer",
        sent: [],
        clears: 0,
        open: async () => {},
        send(bytes, timestamp = 0) {
            this.sent.push({ bytes: [...bytes], timestamp });
        },
        clear() {
            this.clears += 1;
        },
    };
}

function listen(port) {
    const messages = [];
    port.onmessage = (event) => messages.push(event.data);
    return messages;
}

function sync(port, messages, id) {
    port.postMessage({ type: "sync", id });
    return new Promise((resolve) => {
        const poll = setInterval(() => {
            if (messages.some((message) => message.type === "synced" && message.id === id)) {
                clearInterval(poll);
                resolve();
            }
        }, 1);
    });
}

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// A browser without Web MIDI, or one that refuses it, lists no outputs and fails nothing.
for (const [label, request] of [
    ["refused", async () => Promise.reject(new DOMException("Platform dependent initialization failed"))],
    ["missing", undefined],
]) {
    const midi = await loadWith(request);
    const listed = await midi.listMidiOutputs();
    check(listed.length === 0, `Web MIDI ${label}: no MIDI outputs listed`);
}

const device = recordingOutput();
const midi = await loadWith(async () => ({ outputs: new Map([["a", device]]) }));
check(
    JSON.stringify(await midi.listMidiOutputs()) === JSON.stringify([{ id: "midi:a", name: "Test synthesizer" }]),
    "the device is listed by its name",
);
const output = await midi.createMidiOutput("midi:a");
const messages = listen(output.port);

// A program change (two bytes), a note due within the relay's reach and one 0.5 s on,
// beyond it, carried by the start as a run sends its first steps.
const lead = 0.05;
const before = performance.now();
output.port.postMessage({
    type: "start",
    lead,
    times: Float64Array.from([0, 0.01, 0.0371, 0.5]),
    bytes: Uint8Array.from([0xc0, 5, 0, 0x90, 60, 100, 0x80, 60, 0, 0x90, 64, 100]),
});
await sync(output.port, messages, 1);
const after = performance.now();
check(
    JSON.stringify(device.sent.map((sent) => sent.bytes)) === JSON.stringify([[0xc0, 5], [0x90, 60, 100], [0x80, 60, 0]]),
    `the messages due soon go out, the program change in two bytes (${JSON.stringify(device.sent.map((s) => s.bytes))})`,
);
const origin = device.sent[0]?.timestamp;
check(
    origin >= before + lead * 1000 && origin <= after + lead * 1000,
    "run time 0 goes out the lead after the start",
);
check(
    Math.abs(device.sent[1]?.timestamp - origin - 10) < 1e-6 && Math.abs(device.sent[2]?.timestamp - origin - 37.1) < 1e-6,
    "each message's timestamp is its run time after run time 0",
);

// A stop while the note of run time 0.5 waits: the note off sent at once goes again after
// the last message the browser holds.
const sentBeforeStop = device.sent.length;
output.port.postMessage({ type: "atOnce", bytes: Uint8Array.from([0x80, 60, 0]) });
await sync(output.port, messages, 2);
const stopSends = device.sent.slice(sentBeforeStop);
const stopHandled = performance.now();
const lastHeld = device.sent[2].timestamp;
check(device.clears === 1, "a stop clears what the browser holds");
// On a machine slow enough that the last message held was due before the stop, there is
// nothing to end after it.
check(
    stopSends[0]?.timestamp === 0 &&
        stopSends.every((sent) => JSON.stringify(sent.bytes) === "[128,60,0]") &&
        (stopSends.length === 2 ? stopSends[1].timestamp > lastHeld : stopSends.length === 1 && lastHeld <= stopHandled),
    `the note off goes now and again after the last message held (${JSON.stringify(stopSends)})`,
);
const ticks = () => messages.filter((message) => message.type === "time");
const ticksAtStop = ticks().length;
while (ticks().length < ticksAtStop + 3) {
    await pause(5);
}
const heldTicks = ticks().slice(ticksAtStop);
check(new Set(heldTicks.map((tick) => tick.seconds)).size === 1, "the time told holds after the stop");

// A resume from run time 0.46 with the run's next note at 0.47: that note goes out the
// lead and 0.01 s after the resume, and the note of run time 0.5, which would now be due
// within the relay's reach, does not: the stop dropped it.
const resumeBefore = performance.now();
output.port.postMessage({ type: "rebase", at: 0.46, lead });
output.port.postMessage({ type: "events", times: Float64Array.from([0.47]), bytes: Uint8Array.from([0x90, 67, 90]) });
await sync(output.port, messages, 3);
const resumeAfter = performance.now();
const resumeSends = device.sent.slice(sentBeforeStop + stopSends.length);
const resumed = resumeSends[0];
check(
    resumeSends.length === 1 && JSON.stringify(resumed.bytes) === "[144,67,90]" &&
        resumed.timestamp >= resumeBefore + (lead + 0.01) * 1000 &&
        resumed.timestamp <= resumeAfter + (lead + 0.01) * 1000,
    `after a rebase only the run's next note goes out, at its run time from the new base (${JSON.stringify(resumeSends)})`,
);
output.close();

finish();
