// The built-in synthesizer as an output: the worklet of synth_worklet.js (bundled as
// synth-worklet.js beside this file) with the SoundFont, behind the port of docs/web.md.

import { isSoundFontKept, loadSoundFont } from "./sound_font_cache.js";

export const SYNTH_NAME = "Built-in synthesizer";
export const DEFAULT_SOUND_FONT_URL = new URL("./TimGM6mb.sf2", import.meta.url).href;
const WORKLET_URL = new URL("./synth-worklet.js", import.meta.url).href;

// Each context loads the worklet's module once; a second addModule of it would register
// the processor's name again.
const workletLoads = new WeakMap();

function loadWorklet(audioContext, url) {
    if (!workletLoads.has(audioContext)) {
        workletLoads.set(audioContext, audioContext.audioWorklet.addModule(url));
    }
    return workletLoads.get(audioContext);
}

// Whether the SoundFont is kept from an earlier visit, so that opening the synthesizer
// downloads nothing.
export function soundFontIsKept(soundFontUrl = DEFAULT_SOUND_FONT_URL) {
    return isSoundFontKept(soundFontUrl);
}

// Resolves once the synthesizer can sound: its module loaded and its SoundFont read.
// `options.name` names it in the list (the page's language); `options.workletUrl` is for
// a bundle elsewhere.
export async function createSynthOutput(audioContext, soundFontUrl = DEFAULT_SOUND_FONT_URL, options = {}) {
    const loadStart = performance.now();
    const [soundFont] = await Promise.all([
        loadSoundFont(soundFontUrl),
        loadWorklet(audioContext, options.workletUrl ?? WORKLET_URL),
    ]);
    const fetched = performance.now();
    const soundFontBytes = soundFont.bytes.byteLength;

    const node = new AudioWorkletNode(audioContext, "sorvane-synth", {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [2],
    });
    const gain = new GainNode(audioContext);
    node.connect(gain).connect(audioContext.destination);
    try {
        await readSoundBank(node, soundFont.bytes);
    } catch (error) {
        node.disconnect();
        gain.disconnect();
        throw error;
    }

    const channel = new MessageChannel();
    node.port.postMessage({ type: "runPort", port: channel.port2 }, [channel.port2]);
    return {
        name: options.name ?? SYNTH_NAME,
        port: channel.port1,
        // 0 (silent) to 1 (as rendered), applied from the next quantum.
        volume(level) {
            gain.gain.value = level;
        },
        // Where the SoundFont came from and how long it took, for the page's log.
        soundFont: {
            source: soundFont.source,
            bytes: soundFontBytes,
            fetchMilliseconds: fetched - loadStart,
            readyMilliseconds: performance.now() - loadStart,
        },
        // Where the next Note On the synthesizer renders falls: the context's time of its
        // frame, the page's performance time the listener hears it at (where the context can
        // tell), and how late it was on the frame of its run time, in seconds. For the
        // first-note benchmark; the worklet reports nothing unless asked.
        nextNoteOn() {
            return new Promise((resolve) => {
                node.port.onmessage = (event) => {
                    if (event.data.type === "noteOn") {
                        const contextTime = event.data.frame / audioContext.sampleRate;
                        resolve({
                            contextTime,
                            performanceTime: performanceTimeOf(audioContext, contextTime),
                            late: event.data.lateFrames / audioContext.sampleRate,
                        });
                    }
                };
                node.port.postMessage({ type: "reportNoteOn" });
            });
        },
        close() {
            node.port.postMessage({ type: "close" });
            node.disconnect();
            gain.disconnect();
            channel.port1.close();
        },
    };
}

// The performance.now() at which the listener hears `contextTime`, null where the context
// does not say (an OfflineAudioContext).
function performanceTimeOf(audioContext, contextTime) {
    const stamp = audioContext.getOutputTimestamp?.();
    if (!stamp || !stamp.performanceTime) {
        return null;
    }
    return stamp.performanceTime + (contextTime - stamp.contextTime) * 1000;
}

// The worklet parses the SoundFont itself: the bytes are moved to it, not copied.
function readSoundBank(node, bytes) {
    return new Promise((resolve, reject) => {
        node.port.onmessage = (event) => {
            if (event.data.type === "ready") {
                resolve();
            } else if (event.data.type === "failed") {
                reject(new Error(`The SoundFont could not be read: ${event.data.message}`));
            }
        };
        node.onprocessorerror = () => reject(new Error("The synthesizer failed to start"));
        node.port.postMessage({ type: "soundBank", bytes }, [bytes]);
    });
}
