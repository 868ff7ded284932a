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

    pointOf(event) {
        const box = this.view.canvas.getBoundingClientRect();
        return { x: event.clientX - box.left, y: event.clientY - box.top };
    }

    // The played measure under a point of the canvas, or null.
    measureUnder(x) {
        const roll = this.view.roll;
        const g = this.view.geometry();
        if (!roll || x < g.rollLeft) {
            return null;
        }
        const step = g.stepAt(x);
        return step < 0 || step >= roll.steps ? null : roll.measureAt(Math.floor(step));
    }

    down(event) {
        const point = this.pointOf(event);
        if (event.button === 0 && this.measureUnder(point.x) !== null) {
            this.press = point;
            this.view.dragged = null;
            this.view.canvas.setPointerCapture(event.pointerId);
        }
    }

    move(event) {
        const point = this.pointOf(event);
        if (!this.press || Math.abs(point.x - this.press.x) + Math.abs(point.y - this.press.y) < DRAG_DISTANCE) {
            return;
        }
        const from = this.measureUnder(this.press.x);
        const to = this.measureUnder(point.x) ?? (point.x < this.press.x ? 0 : this.view.roll.measures.count - 1);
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
            this.chosen.start(number[this.measureUnder(this.press.x)]);
        }
        this.forget();
    }

    forget() {
        this.press = null;
        this.view.dragged = null;
        this.view.redraw();
    }
}
