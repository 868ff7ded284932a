// A click on a measure of the score view makes it the start, a drag over measures makes
// them the loop, as on the desktop's score view; the measures dragged over are shown while
// they are chosen. The start and loop fields do the same from the keyboard.
const DRAG_DISTANCE = 4;

export class RollChoice {
    // `view`: the ScoreView; `chosen`: {start(measure), loop(first, last)}, the sheet's
    // numbers of the measures chosen.
    constructor(view, chosen) {
        this.view = view;
        this.chosen = chosen;
        this.press = null;
        const canvas = view.canvas;
        canvas.addEventListener("pointerdown", (event) => this.down(event));
        canvas.addEventListener("pointermove", (event) => this.move(event));
        canvas.addEventListener("pointerup", (event) => this.up(event));
        // A touch that scrolls the roll chooses nothing.
        canvas.addEventListener("pointercancel", () => this.forget());
    }

    down(event) {
        const point = this.view.pointOf(event);
        if (event.button === 0 && this.view.measureUnder(point.x) !== null) {
            this.press = point;
            this.view.dragged = null;
            this.view.canvas.setPointerCapture(event.pointerId);
        }
    }

    move(event) {
        const point = this.view.pointOf(event);
        if (!this.press || Math.abs(point.x - this.press.x) + Math.abs(point.y - this.press.y) < DRAG_DISTANCE) {
            return;
        }
        const from = this.view.measureUnder(this.press.x);
        const to = this.view.measureUnder(point.x) ?? (point.x < this.press.x ? 0 : this.view.roll.measures.count - 1);
        this.view.dragged = [Math.min(from, to), Math.max(from, to)];
        this.view.redraw();
    }

    up(event) {
        if (!this.press || event.button !== 0) {
            return;
        }
        const { number } = this.view.roll.measures;
        const dragged = this.view.dragged;
        if (dragged) {
            const numbers = number.slice(dragged[0], dragged[1] + 1);
            this.chosen.loop(Math.min(...numbers), Math.max(...numbers));
        } else {
            this.chosen.start(number[this.view.measureUnder(this.press.x)]);
        }
        this.forget();
    }

    forget() {
        this.press = null;
        this.view.dragged = null;
        this.view.redraw();
    }
}
