// The built-in synthesizer: an AudioWorkletProcessor ("sorvane-synth") around
// spessasynth_core, bundled by scripts/web_synth.sh into synth-worklet.js.
//
// A render quantum is cut at the frame of every message due in it, so that each message
// sounds on its own frame rather than at the start of the quantum it falls in: at 48 kHz a
// quantum is 2.7 ms, audible in the unevenness of a fast passage.
//
// The node's own port carries the set-up (the SoundFont, the run's port); the run's port
// carries the messages of docs/web.md ("The output port").

import { SoundBankLoader, SpessaSynthProcessor } from "spessasynth_core";
import { EventQueue, firstDataOf, secondDataOf, statusOf } from "./event_queue.js";
import { RunClock } from "./run_clock.js";

const TICK_SECONDS = 0.01;

class SynthProcessor extends AudioWorkletProcessor {
    #synth = null;
    #runPort = null;
    #queue = new EventQueue();
    #clock = new RunClock();
    #anchor = null; // a start or rebase waiting for the next quantum, where "now" is exact
    #renderedUntil = 0; // the frame after the last rendered quantum
    #framesSinceTick = 0;
    #tickFrames = Math.round(TICK_SECONDS * sampleRate);
    #message = [0, 0, 0];
    #spareChannel = null;
    #open = true;
    #noteOnWanted = false; // a benchmark asked where the next Note On sounds

    constructor() {
        super();
        this.port.onmessage = (event) => this.#setUp(event.data);
    }

    #setUp(message) {
        switch (message.type) {
            case "soundBank":
                this.#loadSoundBank(message.bytes);
                break;
            case "runPort":
                this.#attach(message.port);
                break;
            case "close":
                this.#open = false;
                this.#runPort?.close();
                break;
            case "reportNoteOn":
                this.#noteOnWanted = true;
                break;
        }
    }

    // Parsing the SoundFont takes a while on the audio thread; it happens once, before any
    // run, while nothing is sounding.
    #loadSoundBank(bytes) {
        try {
            const synth = new SpessaSynthProcessor(sampleRate);
            synth.soundBankManager.addSoundBank(SoundBankLoader.fromArrayBuffer(bytes), "main");
            this.#synth = synth;
            this.port.postMessage({ type: "ready" });
        } catch (error) {
            this.port.postMessage({ type: "failed", message: String(error?.message ?? error) });
        }
    }

    #attach(port) {
        this.#runPort?.close();
        this.#runPort = port;
        this.#queue.clear();
        this.#clock.reset();
        this.#anchor = null;
        port.onmessage = (event) => this.#onRunMessage(event.data);
    }

    // Runs on the audio thread between quanta, so what it plays sounds at the first frame
    // of the next quantum.
    #onRunMessage(message) {
        switch (message.type) {
            case "start":
                this.#queue.clear();
                this.#queue.add(message.times ?? [], message.bytes ?? []);
                this.#anchor = { at: 0, lead: message.lead };
                break;
            case "events":
                this.#queue.add(message.times, message.bytes);
                break;
            case "atOnce":
                this.#queue.clear();
                this.#anchor = null;
                this.#clock.hold(this.#renderedUntil / sampleRate);
                for (let i = 0; i + 2 < message.bytes.length; i += 3) {
                    this.#playBytes(message.bytes[i], message.bytes[i + 1], message.bytes[i + 2]);
                }
                break;
            case "rebase":
                this.#anchor = { at: message.at, lead: message.lead };
                break;
            case "sync":
                this.#runPort.postMessage({ type: "synced", id: message.id });
                break;
        }
    }

    #playBytes(status, first, second) {
        if (this.#synth === null) {
            return;
        }
        this.#message[0] = status;
        this.#message[1] = first;
        this.#message[2] = second;
        this.#synth.processMessage(this.#message);
    }

    #frameOfNext(quantumStart) {
        return Math.round(this.#clock.localTime(this.#queue.nextTime) * sampleRate) - quantumStart;
    }

    process(_inputs, outputs) {
        if (!this.#open) {
            return false;
        }
        const channels = outputs[0];
        const left = channels[0];
        const right = channels.length > 1 ? channels[1] : this.#spare(left.length);
        const start = currentFrame;
        const length = left.length;
        if (this.#anchor !== null) {
            this.#clock.anchor(start / sampleRate, this.#anchor.at, this.#anchor.lead);
            this.#anchor = null;
            this.#framesSinceTick = this.#tickFrames;
        }
        if (this.#synth !== null) {
            let position = 0;
            while (position < length) {
                let end = length;
                while (this.#clock.running && this.#queue.size > 0) {
                    const due = this.#frameOfNext(start);
                    if (due > position) {
                        end = Math.min(due, length);
                        break;
                    }
                    const packed = this.#queue.take();
                    if (this.#noteOnWanted) {
                        this.#reportNoteOn(packed, start + position, position - due);
                    }
                    this.#playBytes(statusOf(packed), firstDataOf(packed), secondDataOf(packed));
                }
                this.#synth.process(left, right, position, end - position);
                position = end;
            }
        }
        this.#renderedUntil = start + length;
        this.#tick(length);
        return true;
    }

    // The frame a Note On sounds on and how many frames after its own it came: what the
    // first-note benchmark measures, asked for once a time.
    #reportNoteOn(packed, frame, lateFrames) {
        if ((statusOf(packed) & 0xf0) === 0x90 && secondDataOf(packed) > 0) {
            this.#noteOnWanted = false;
            this.port.postMessage({ type: "noteOn", frame, lateFrames });
        }
    }

    #tick(length) {
        this.#framesSinceTick += length;
        if (this.#runPort === null || !this.#clock.started || this.#framesSinceTick < this.#tickFrames) {
            return;
        }
        this.#framesSinceTick = 0;
        this.#runPort.postMessage({ type: "time", seconds: this.#clock.runTime(this.#renderedUntil / sampleRate) });
    }

    // The synthesizer adds its voices into the buffers it is given, so the channel nobody
    // hears starts each quantum from silence too.
    #spare(length) {
        if (this.#spareChannel === null || this.#spareChannel.length !== length) {
            this.#spareChannel = new Float32Array(length);
        }
        return this.#spareChannel.fill(0);
    }
}

registerProcessor("sorvane-synth", SynthProcessor);
