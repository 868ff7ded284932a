// Where the score view puts time and pitch: steps from left to right after the keyboard,
// keys from bottom to top under the header, as the desktop's roll does. In CSS pixels.
export const KEYBOARD_WIDTH = 34;
export const HEADER_HEIGHT = 32;  // measure numbers, then navigation marks
export const MARGIN_KEYS = 2;     // empty keys above and below the notes

export class RollGeometry {
    // `width`, `height`: the view's; `stepWidth`: pixels a step; `scroll`: pixels scrolled
    // from the first step; `lowest`, `highest`: the keys shown.
    constructor({ width, height, stepWidth, scroll, lowest, highest }) {
        Object.assign(this, { width, height, stepWidth, scroll, lowest, highest });
    }

    get rollLeft() {
        return KEYBOARD_WIDTH;
    }

    get rollWidth() {
        return Math.max(1, this.width - KEYBOARD_WIDTH);
    }

    get rollTop() {
        return HEADER_HEIGHT;
    }

    get keyHeight() {
        return Math.max(1, this.height - HEADER_HEIGHT) / (this.highest - this.lowest + 1);
    }

    xOf(step) {
        return this.rollLeft + step * this.stepWidth - this.scroll;
    }

    stepAt(x) {
        return (x - this.rollLeft + this.scroll) / this.stepWidth;
    }

    yOf(key) {
        return this.rollTop + (this.highest - key) * this.keyHeight;
    }

    keyAt(y) {
        return this.highest - Math.floor((y - this.rollTop) / this.keyHeight);
    }

    // The steps in sight, the first and one past the last.
    get firstStep() {
        return Math.floor(this.stepAt(this.rollLeft));
    }

    get endStep() {
        return Math.ceil(this.stepAt(this.rollLeft + this.rollWidth)) + 1;
    }
}
