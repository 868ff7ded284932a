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
    }

    async load() {
        try {
            this.audio = await import("../audio/outputs.js");
        } catch {
            this.audio = null;  // a site without sound: the log-only output is still there
        }
    }

    async refresh(texts) {
        this.names = { synth: texts.output_synth };
        const offered = this.audio ? await this.audio.listOutputs({ names: this.names }) : [];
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
