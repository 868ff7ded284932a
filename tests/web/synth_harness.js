// Runs in the test page: renders what the built-in synthesizer makes of messages sent over
// its port, in an OfflineAudioContext, as fast as the machine goes.

import { createSynthOutput } from "/audio/synth_output.js";

function waitForSync(port, id) {
    return new Promise((resolve) => {
        const previous = port.onmessage;
        port.onmessage = (event) => {
            previous?.(event);
            if (event.data.type === "synced" && event.data.id === id) {
                port.onmessage = previous;
                resolve();
            }
        };
        port.postMessage({ type: "sync", id });
    });
}

function toBase64(samples) {
    const bytes = new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength);
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
}

// `steps`: [{at, messages}]; at local time `at` (seconds of the context, a multiple of the
// render quantum; 0 before rendering starts) the messages go to the port, and rendering goes
// on once the output has taken them in. A message's times and bytes are plain arrays
// ({type: "events", times: [..], bytes: [..]}).
// Gives the left channel (base64 of its float samples) and the run times the output told.
export async function render({ sampleRate, seconds, steps }) {
    const context = new OfflineAudioContext(2, Math.round(seconds * sampleRate), sampleRate);
    const output = await createSynthOutput(context);
    const port = output.port;
    const times = [];
    port.onmessage = (event) => {
        if (event.data.type === "time") {
            times.push(event.data.seconds);
        }
    };
    let syncs = 0;
    const send = async (messages) => {
        for (const message of messages) {
            const typed = { ...message };
            if (message.times) {
                typed.times = Float64Array.from(message.times);
            }
            if (message.bytes) {
                typed.bytes = Uint8Array.from(message.bytes);
            }
            port.postMessage(typed);
        }
        await waitForSync(port, ++syncs);
    };
    const later = [];
    for (const step of steps) {
        if (step.at === 0) {
            await send(step.messages);
        } else {
            later.push(context.suspend(step.at).then(async () => {
                await send(step.messages);
                await context.resume();
            }));
        }
    }
    const buffer = await context.startRendering();
    await Promise.all(later);
    await waitForSync(port, ++syncs);
    output.close();
    return { left: toBase64(buffer.getChannelData(0)), times, soundFont: output.soundFont };
}
