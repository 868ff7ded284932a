// The Web MIDI outputs, each behind the port of docs/web.md. The page's main thread relays:
// a Worker has no Web MIDI, so the run's messages come here and go out with `send`, each
// with its timestamp, and the browser places them in time.

import { EventQueue, firstDataOf, secondDataOf, statusOf } from "./event_queue.js";
import { RunClock } from "./run_clock.js";

const ID_PREFIX = "midi:";
const TICK_MILLISECONDS = 10;
// Messages go to the browser this far ahead of their time (or further, when the page's
// timers run late, as in a background tab): a stop then has only these to take back.
const MIN_SEND_AHEAD_SECONDS = 0.1;
// A browser may keep asking the user; the list does not wait for the answer that long.
const ACCESS_TIMEOUT_MILLISECONDS = 3000;

let access = null;

// The MIDIAccess, or null where there is none: no Web MIDI, the user said no, or the
// platform has no MIDI ("Platform dependent initialization failed").
export function midiAccess() {
    if (access === null) {
        access = requestAccess();
    }
    return access;
}

async function requestAccess() {
    if (!globalThis.navigator?.requestMIDIAccess) {
        return null;
    }
    try {
        return await navigator.requestMIDIAccess({ sysex: false });
    } catch {
        return null;
    }
}

function withTimeout(promise, milliseconds) {
    let timer;
    const timeout = new Promise((resolve) => {
        timer = setTimeout(() => resolve(null), milliseconds);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// [{id, name}] of the MIDI outputs there are now; none while the user has not answered.
export async function listMidiOutputs() {
    const midi = await withTimeout(midiAccess(), ACCESS_TIMEOUT_MILLISECONDS);
    if (midi === null) {
        return [];
    }
    return [...midi.outputs.values()].map((output) => ({ id: ID_PREFIX + output.id, name: output.name }));
}

export function isMidiOutputId(id) {
    return id.startsWith(ID_PREFIX);
}

export async function createMidiOutput(id) {
    const midi = await midiAccess();
    const output = midi?.outputs.get(id.slice(ID_PREFIX.length));
    if (!output) {
        throw new Error(`No MIDI output ${id}`);
    }
    await output.open();
    const relay = new MidiRelay(output);
    return { name: output.name, port: relay.runPort, close: () => relay.close() };
}

// The bytes of a message beginning with `status`, as Web MIDI takes them: a program change
// or channel pressure is two bytes, and `send` refuses a third. System exclusive messages do
// not come in three-byte slots.
export function messageLength(status) {
    if (status < 0x80 || status === 0xf0 || status === 0xf7) {
        return 0;
    }
    if (status < 0xf0) {
        return (status & 0xe0) === 0xc0 ? 2 : 3;
    }
    if (status === 0xf1 || status === 0xf3) {
        return 2;
    }
    return status === 0xf2 ? 3 : 1;
}

function messageBytes(status, first, second) {
    return [status, first, second].slice(0, messageLength(status));
}

function now() {
    return performance.now() / 1000;
}

class MidiRelay {
    #output;
    #channel = new MessageChannel();
    #queue = new EventQueue();
    #clock = new RunClock();
    #timer;
    #lastTick = now();
    #sendAhead = MIN_SEND_AHEAD_SECONDS;
    #lastSent = 0; // the latest timestamp handed to the browser, in seconds

    constructor(output) {
        this.#output = output;
        this.#channel.port2.onmessage = (event) => this.#onRunMessage(event.data);
        this.#timer = setInterval(() => this.#tick(), TICK_MILLISECONDS);
    }

    get runPort() {
        return this.#channel.port1;
    }

    close() {
        clearInterval(this.#timer);
        this.#channel.port2.close();
        this.#channel.port1.close();
    }

    #onRunMessage(message) {
        switch (message.type) {
            case "start":
                this.#queue.clear();
                this.#queue.add(message.times ?? [], message.bytes ?? []);
                this.#clock.anchor(now(), 0, message.lead);
                break;
            case "events":
                this.#queue.add(message.times, message.bytes);
                break;
            case "atOnce":
                this.#sendAtOnce(message.bytes);
                break;
            case "rebase":
                this.#clock.anchor(now(), message.at, message.lead);
                break;
            case "sync":
                this.#channel.port2.postMessage({ type: "synced", id: message.id });
                break;
        }
        this.#forward();
    }

    // Where the browser can take back what it holds (`clear`), it does. Not every browser
    // that has `clear` empties its queue, so the same messages (the run's notes off) go again
    // after the last one it holds: no note it still starts is left sounding.
    #sendAtOnce(bytes) {
        this.#queue.clear();
        this.#clock.hold(now());
        try {
            this.#output.clear?.();
        } catch {
            // not supported after all
        }
        const repeatAt = this.#lastSent > now() ? this.#lastSent * 1000 + 1 : null;
        for (let i = 0; i + 2 < bytes.length; i += 3) {
            const message = messageBytes(bytes[i], bytes[i + 1], bytes[i + 2]);
            this.#send(message, 0);
            if (repeatAt !== null) {
                this.#send(message, repeatAt);
            }
        }
    }

    #tick() {
        const time = now();
        this.#sendAhead = Math.max(MIN_SEND_AHEAD_SECONDS, 2 * (time - this.#lastTick));
        this.#lastTick = time;
        this.#forward();
        if (this.#clock.started) {
            this.#channel.port2.postMessage({ type: "time", seconds: this.#clock.runTime(time) });
        }
    }

    #forward() {
        const until = now() + this.#sendAhead;
        while (this.#clock.running && this.#queue.size > 0) {
            const due = this.#clock.localTime(this.#queue.nextTime);
            if (due > until) {
                break;
            }
            const packed = this.#queue.take();
            const message = messageBytes(statusOf(packed), firstDataOf(packed), secondDataOf(packed));
            this.#send(message, due * 1000);
            this.#lastSent = Math.max(this.#lastSent, due);
        }
    }

    // A device unplugged during the run makes `send` throw; the run goes on without it.
    #send(message, timestamp) {
        if (message.length === 0) {
            return;
        }
        try {
            this.#output.send(message, timestamp);
        } catch {
            // the device is gone
        }
    }
}
