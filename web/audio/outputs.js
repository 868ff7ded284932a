// The outputs a run can sound through, as the page lists and opens them: the built-in
// synthesizer first, then the Web MIDI outputs; the virtual output on request (tests).
//
// An opened output is {name, port, volume?, close()}: `port` is the MessagePort the run
// talks to (docs/web.md, "The output port"), `volume(level)` exists where the page sets the
// loudness itself.

import { createMidiOutput, isMidiOutputId, listMidiOutputs } from "./midi_output.js";
import { SYNTH_NAME, createSynthOutput, soundFontIsKept } from "./synth_output.js";
import { VIRTUAL_ID, VIRTUAL_NAME, createVirtualOutput } from "./virtual_output.js";

export const SYNTH_ID = "synth";
export { VIRTUAL_ID, soundFontIsKept };

// [{id, name}]; `names` gives the synthesizer's and the virtual output's names in the
// page's language.
export async function listOutputs({ withVirtual = false, names = {} } = {}) {
    const outputs = [{ id: SYNTH_ID, name: names.synth ?? SYNTH_NAME }];
    outputs.push(...(await listMidiOutputs()));
    if (withVirtual) {
        outputs.push({ id: VIRTUAL_ID, name: names.virtual ?? VIRTUAL_NAME });
    }
    return outputs;
}

// `audioContext` (and optionally `soundFontUrl`) for the synthesizer, made by the page on
// the user's click, as browsers ask; `step` for the virtual output.
export async function openOutput(id, { audioContext, soundFontUrl, names = {}, step } = {}) {
    if (id === SYNTH_ID) {
        if (!audioContext) {
            throw new Error("The built-in synthesizer needs an AudioContext");
        }
        return createSynthOutput(audioContext, soundFontUrl, { name: names.synth });
    }
    if (id === VIRTUAL_ID) {
        return createVirtualOutput({ step, name: names.virtual });
    }
    if (isMidiOutputId(id)) {
        return createMidiOutput(id);
    }
    throw new Error(`No output ${id}`);
}
