// The settings as a person types them, read as the desktop reads them: blanks around the
// number ignored, a sign allowed, a real with a point or an exponent; anything else is
// refused in the page's language, naming the setting as its label shows it.
import { fill, labelName } from "./page_texts.js";

const REAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

export function readReal(text) {
    const trimmed = text.trim();
    if (!REAL.test(trimmed)) {
        return null;
    }
    const value = Number(trimmed);
    return Number.isFinite(value) ? value : null;
}

function refuse(texts, labelKey, typed) {
    return new Error(fill(texts.msg_not_a_number, [labelName(texts[labelKey]), typed]));
}

function real(texts, labelKey, field) {
    const value = readReal(field.value);
    if (value === null) {
        throw refuse(texts, labelKey, field.value);
    }
    return value;
}

// A whole-number setting is cut toward zero; the core holds it within its bounds.
function whole(texts, labelKey, field) {
    return Math.trunc(real(texts, labelKey, field));
}

// The settings of a run or an export, from the page's fields.
export function readSettings(fields, texts, muted) {
    const settings = {
        speed: real(texts, "play_speed", fields.speed),
        startMeasure: whole(texts, "play_msr", fields.startMeasure),
        transpose: whole(texts, "play_trans", fields.transpose),
        volume: whole(texts, "play_vol", fields.volume),
        instrument: fields.instrument.value,
        countIn: fields.countIn.checked,
        metronome: fields.metronome.checked,
    };
    if (muted !== "") {
        settings.muted = muted;
    }
    if (fields.loopTo.value.trim() !== "") {
        settings.loopTo = whole(texts, "play_loop_to", fields.loopTo);
    }
    return settings;
}
