// The outputs a run can play through: the built-in synthesizer and the Web MIDI outputs
// of web/audio/outputs.js, and none (the log only, on a clock of the page's own). The one
// chosen hands the core Worker a MessagePort speaking the output port's messages.
import { openClockOutput } from "./clock_output.js";

const NONE = "none";

export class OutputChoice {
    constructor(select) {
        this.select = select;
        this.audio = null;
        this.opened = null;  // {id, output}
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
    // click that plays, so that the browser lets the synthesizer's audio start.
    async port({ virtualStep } = {}) {
        const id = virtualStep ? `${this.audio.VIRTUAL_ID}@${virtualStep}` : this.select.value;
        if (this.opened && this.opened.id === id) {
            return null;
        }
        this.close();
        let output;
        if (virtualStep) {
            output = await this.audio.openOutput(this.audio.VIRTUAL_ID, { step: virtualStep });
        } else if (id === NONE || !this.audio) {
            output = openClockOutput();
        } else {
            if (id === this.audio.SYNTH_ID && !this.audioContext) {
                this.audioContext = new AudioContext();
            }
            this.audioContext?.resume();
            output = await this.audio.openOutput(id, { audioContext: this.audioContext, names: this.names });
        }
        this.opened = { id, output };
        return output.port;
    }

    choosesSynthesizer() {
        return this.audio !== null && this.select.value === this.audio.SYNTH_ID;
    }

    isOpen() {
        return this.opened !== null && this.opened.id === this.select.value;
    }

    // What the virtual output received, for a test.
    received() {
        return this.opened?.output.received?.() ?? [];
    }

    close() {
        if (this.opened) {
            this.opened.output.close?.();
            this.opened = null;
        }
    }
}
