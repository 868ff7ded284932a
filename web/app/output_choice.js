// The outputs a run can play through: the built-in synthesizer and the Web MIDI outputs
// of web/audio/outputs.js, and none (the log only, on a clock of the page's own). The one
// chosen hands the core Worker a MessagePort speaking the output port's messages.
import { openClockOutput } from "./clock_output.js";

const NONE = "none";

export class OutputChoice {
    constructor(select) {
        this.select = select;
        this.audio = null;
        this.opened = null;  // {id, opening, output, handed}
        this.audioContext = null;
        this.names = {};
        this.withMidi = false;
    }

    async load() {
        try {
            this.audio = await import("../audio/outputs.js");
        } catch {
            this.audio = null;  // a site without sound: the log-only output is still there
        }
    }

    // The list in the page's language. The Web MIDI outputs join it once the person opens
    // the list (`withMidi`): asking the browser for them may ask the person first, which
    // the page does not do unasked on loading.
    async refresh(texts, { withMidi = false } = {}) {
        this.names = { synth: texts.output_synth };
        this.withMidi ||= withMidi;
        let offered = [];
        if (this.audio && this.withMidi) {
            offered = await this.audio.listOutputs({ names: this.names });
        } else if (this.audio) {
            offered = [{ id: this.audio.SYNTH_ID, name: this.names.synth }];
        }
        offered.push({ id: NONE, name: texts.output_none });
        const chosen = this.select.value;
        this.select.replaceChildren(...offered.map((output) => new Option(output.name, output.id)));
        if (offered.some((output) => output.id === chosen)) {
            this.select.value = chosen;
        }
    }

    // The port of the output to play through, opened when first asked for (null when the
    // Worker holds it already); a changed choice closes the one before. Called from the
    // click that plays, so that the browser lets the synthesizer's audio start; a Play that
    // comes while the warm-up still opens the synthesizer waits for that same opening.
    async port({ virtualStep } = {}) {
        const id = virtualStep ? `${this.audio.VIRTUAL_ID}@${virtualStep}` : this.select.value;
        this.#resume();
        const opened = this.#open(id, virtualStep);
        await opened.opening;
        if (opened !== this.opened) {
            throw new Error("closed while it opened");
        }
        if (opened.handed) {
            return null;
        }
        opened.handed = true;
        return opened.output.port;
    }

    // Opens the synthesizer ahead of the first Play when it is the one chosen: making its
    // AudioContext, loading its worklet, reading and parsing its SoundFont take a few hundred
    // milliseconds. Called at the page's first gesture, the earliest a browser lets its
    // audio start; a synthesizer prepared on loading is started. A failure is left for the
    // Play that tries again to report.
    warmUp() {
        this.#resume();
        if (this.opened === null && this.choosesSynthesizer()) {
            this.#open(this.select.value).opening.catch(() => {});
        }
    }

    // On loading, a returning visitor's synthesizer, whose SoundFont is kept and downloads
    // nothing, opens at once on an AudioContext that stays suspended (silent, no device
    // open) until the first gesture starts it: that gesture then has only to start it.
    async prepare() {
        if (this.opened === null && this.choosesSynthesizer() && await this.audio.soundFontIsKept()) {
            this.warmUp();
        }
    }

    // A browser starts an AudioContext only after a gesture; asked before, it starts it then.
    #resume() {
        this.audioContext?.resume().catch(() => {});
    }

    // The output `id`, opening or open: {id, opening, output, handed}.
    #open(id, virtualStep) {
        if (this.opened?.id === id) {
            return this.opened;
        }
        this.close();
        const opened = { id, opening: null, output: null, handed: false };
        opened.opening = this.#create(id, virtualStep).then(
            (output) => {
                opened.output = output;
                if (opened !== this.opened) {
                    output.close?.();  // the choice changed while it opened
                }
            },
            (error) => {
                if (opened === this.opened) {
                    this.opened = null;  // the next Play tries again
                }
                throw error;
            },
        );
        this.opened = opened;
        return opened;
    }

    async #create(id, virtualStep) {
        if (virtualStep) {
            return this.audio.openOutput(this.audio.VIRTUAL_ID, { step: virtualStep });
        }
        if (id === NONE || !this.audio) {
            return openClockOutput();
        }
        if (id === this.audio.SYNTH_ID && !this.audioContext) {
            this.audioContext = new AudioContext();
        }
        this.#resume();
        return this.audio.openOutput(id, { audioContext: this.audioContext, names: this.names });
    }

    choosesSynthesizer() {
        return this.audio !== null && this.select.value === this.audio.SYNTH_ID;
    }

    // The chosen output is open and ready: a Play need not wait for it.
    isOpen() {
        return this.opened?.output != null && this.opened.id === this.select.value;
    }

    // The opened output, once it is open (a test or benchmark waits for the synthesizer).
    async whenOpen() {
        while (this.opened === null) {
            await new Promise((resolve) => setTimeout(resolve, 5));
        }
        const opened = this.opened;
        await opened.opening;
        return opened.output;
    }

    // What the virtual output received, for a test.
    received() {
        return this.opened?.output?.received?.() ?? [];
    }

    // An output still opening is closed as soon as it is open.
    close() {
        if (this.opened) {
            this.opened.output?.close?.();
            this.opened = null;
        }
    }
}
