// The notes a run may have left sounding on its output. A stop sends its messages at once
// and drops every message the output still holds, note ends included: the run, walked ahead
// of the output, counts a note as ended once it has handed over its Note Off, so the notes
// whose Note Off was dropped are ended here.
const NOTE_OFF = 0x80;
const NOTE_ON = 0x90;

function key(status, note) {
    return ((status & 0x0f) << 8) | note;
}

export class SoundingNotes {
    constructor() {
        this.heardSounding = new Set();  // sounding at the output's time last heard
        this.waiting = [];  // [time, status, note, velocity] handed over, not yet heard
    }

    // Messages handed to the output, in time.
    add(times, bytes) {
        for (let at = 0; at < times.length; ++at) {
            const kind = bytes[3 * at] & 0xf0;
            if (kind === NOTE_ON || kind === NOTE_OFF) {
                this.waiting.push([times[at], bytes[3 * at], bytes[3 * at + 1], bytes[3 * at + 2]]);
            }
        }
    }

    // The output has reached `seconds`: what it holds before then has sounded.
    heard(seconds) {
        this.waiting.sort((one, other) => one[0] - other[0]);
        let done = 0;
        for (; done < this.waiting.length && this.waiting[done][0] <= seconds; ++done) {
            const [, status, note, velocity] = this.waiting[done];
            if ((status & 0xf0) === NOTE_ON && velocity > 0) {
                this.heardSounding.add(key(status, note));
            } else {
                this.heardSounding.delete(key(status, note));
            }
        }
        this.waiting.splice(0, done);
    }

    // A Note Off for every note that sounds, or may have begun to, and may have lost its end.
    endings() {
        const notes = new Set(this.heardSounding);
        for (const [, status, note, velocity] of this.waiting) {
            if ((status & 0xf0) === NOTE_ON && velocity > 0) {
                notes.add(key(status, note));
            }
        }
        const bytes = [];
        for (const note of notes) {
            bytes.push(NOTE_OFF | (note >> 8), note & 0xff, 0);
        }
        return bytes;
    }
}
