// Where the run is: the sheet, the measure and step, the time played and, with a loop,
// the pass; the desktop's position panel in words.
import { fill } from "./page_texts.js";

// m:ss.t, as the desktop shows a run's time.
export function playTimeText(seconds) {
    const tenths = Math.max(0, Math.floor(seconds * 10));
    const minutes = Math.floor(tenths / 600);
    const wholeSeconds = Math.floor(tenths / 10) % 60;
    return `${minutes}:${String(wholeSeconds).padStart(2, "0")}.${tenths % 10}`;
}

export class PositionView {
    constructor(sheetElement, placeElement, timeElement) {
        this.sheetElement = sheetElement;
        this.placeElement = placeElement;
        this.timeElement = timeElement;
        this.sheet = null;
        this.position = null;
        this.looping = false;
    }

    showSheet(sheet) {
        this.sheet = sheet;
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

    render(texts) {
        this.sheetElement.textContent = this.sheet ? `${texts.pos_sheet} ${this.sheet}` : "";
        const where = this.position;
        if (!where) {
            this.placeElement.textContent = "";
            this.timeElement.textContent = "";
            return;
        }
        let place = `${texts.pos_measure} ${where.measure}  ${texts.pos_step} ${where.step}`;
        if (this.looping) {
            place += "  " + fill(texts.pos_pass, [where.pass]);
        }
        this.placeElement.textContent = place;
        this.timeElement.textContent = playTimeText(this.looping ? where.passElapsed : where.elapsed);
    }
}
