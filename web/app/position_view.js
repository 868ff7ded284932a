// Where the run is: the sheet, the measure and step, the time played against the piece's
// length and, with a loop, the pass; the desktop's position panel in words and a bar.
import { fill } from "./page_texts.js";

const UNKNOWN_TIME = "--:--";

// m:ss.t, as the desktop shows a run's time.
export function playTimeText(seconds) {
    const tenths = Math.max(0, Math.floor(seconds * 10));
    const minutes = Math.floor(tenths / 600);
    const wholeSeconds = Math.floor(tenths / 10) % 60;
    return `${minutes}:${String(wholeSeconds).padStart(2, "0")}.${tenths % 10}`;
}

export class PositionView {
    constructor(sheetElement, placeElement, timeElement, progressElement) {
        this.sheetElement = sheetElement;
        this.placeElement = placeElement;
        this.timeElement = timeElement;
        this.progressElement = progressElement;
        this.sheet = null;
        this.position = null;
        this.looping = false;
        this.length = null;
        this.loopLength = false;
    }

    showSheet(sheet) {
        this.sheet = sheet;
    }

    // The piece's length as the core measures it (pieceLength), or null while unknown;
    // `ofLoop`: it is one pass of a loop.
    showLength(length, ofLoop) {
        this.length = length;
        this.loopLength = ofLoop;
    }

    start(looping) {
        this.looping = looping;
        this.position = null;
    }

    show(position) {
        this.position = position;
    }

    end() {
        this.position = null;
    }

    totalText() {
        return this.length?.known ? playTimeText(this.length.seconds) : UNKNOWN_TIME;
    }

    render(texts) {
        this.sheetElement.textContent = this.sheet ? `${texts.pos_sheet} ${this.sheet}` : "";
        const where = this.position;
        // The bar keeps its room when it goes, so that the panel does not jump.
        this.progressElement.classList.add("idle");
        if (!where) {
            this.placeElement.textContent = "";
            const total = this.loopLength ? texts.pos_loop_total : texts.pos_total;
            this.timeElement.textContent = this.sheet ? `${total} ${this.totalText()}` : "";
            return;
        }
        // The second time through a repeat says so in words, with the measure.
        const measure = where.timeThrough > 1 ? fill(texts.pos_time_through, [where.timeThroughText])
            : texts.pos_measure;
        let place = `${measure} ${where.measure}  ${texts.pos_step} ${where.step}`;
        if (this.looping) {
            place += "  " + fill(texts.pos_pass, [where.pass]);
        }
        this.placeElement.textContent = place;
        const played = this.looping ? where.passElapsed : where.elapsed;
        this.timeElement.textContent = `${playTimeText(played)} / ${this.totalText()}`;
        if (this.length?.known && this.length.seconds > 0) {
            this.progressElement.value = Math.min(Math.max(played / this.length.seconds, 0), 1);
            this.progressElement.classList.remove("idle");
        }
    }
}
