// The piece shown: the roll and the length the core Worker lists for the sheet chosen and
// the settings that change its notes, the newest only, as the desktop's piece survey.
import { PieceRoll } from "./piece_roll.js";

// What a Play would make of the settings: the mutes change no note of the roll (the view
// draws muted voices faint), nor the metronome.
function surveyed(settings) {
    const { muted, metronome, ...rest } = settings;
    return rest;
}

export class PieceSurvey {
    // `onChange(summary)` hears of each new summary: {sheetKey, settings, roll, length},
    // the roll a PieceRoll or null, the length what the core's pieceLength gives or null
    // while it is being measured.
    constructor(core, onChange) {
        this.core = core;
        this.onChange = onChange;
        this.key = null;
        this.asked = 0;
        this.summary = { sheetKey: null, settings: null, roll: null, length: null };
    }

    // `chosen` ({id, sheet}) is shown from now on, with `settings`; null shows nothing. A
    // listing still under way is dropped: only the newest piece's roll is ever shown.
    async show(chosen, settings, lang) {
        const wanted = chosen && surveyed(settings);
        const key = chosen ? JSON.stringify([chosen.id, chosen.sheet, wanted]) : null;
        if (key === this.key) {
            return;
        }
        this.key = key;
        const asked = ++this.asked;
        const sheetKey = chosen ? `${chosen.id}:${chosen.sheet}` : null;
        // While the new notes are listed, the sheet's old ones stay.
        const kept = sheetKey !== null && sheetKey === this.summary.sheetKey ? this.summary.roll : null;
        this.summary = { sheetKey, settings: wanted, roll: kept, length: null };
        this.onChange(this.summary);
        if (!chosen) {
            return;
        }
        let listed;
        try {
            listed = await this.core.request("survey", { ...chosen, settings: wanted, lang });
        } catch {
            return;  // a setting the run would refuse: Play says why
        }
        if (asked === this.asked) {
            this.summary = { ...this.summary, roll: new PieceRoll(listed.roll, wanted.speed),
                length: listed.length };
            this.onChange(this.summary);
        }
    }
}
