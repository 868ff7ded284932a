// The score view: the roll of the piece shown, drawn on a canvas the size of its box at the
// screen's pixel density, with a play-head that follows the run. The run's positions come a
// step at a time; between them the play-head moves on with the step's time, a frame at a
// time, and the view turns its page to keep it in sight, as the desktop's does.
import { KEYBOARD_WIDTH, MARGIN_KEYS, RollGeometry } from "./roll_geometry.js";
import { paintRoll } from "./roll_painter.js";

const ZOOM_STEP = 1.25;
const WIDEST_STEP = 96;
const NARROWEST_STEP = 0.001;
const FIRST_STEP_WIDTH = 12;
const FOLLOW_FROM = 0.2;   // a play-head out of sight comes back a fifth in
const FOLLOW_UNTIL = 0.9;  // and is followed once it passes nine tenths
// The play-head stops short of the next step until the run says it is there.
const WITHIN_STEP = 0.999;

export class ScoreView {
    // `parts`: {scroller, canvas, extent}: the scrolling box, the canvas kept in its sight
    // and the element as wide as the roll; `page`: {speed(), muted()}, the speed in force
    // and the voices muted (a Set of voice indexes).
    constructor({ scroller, canvas, extent }, page) {
        Object.assign(this, { scroller, canvas, extent, page });
        this.context = canvas.getContext("2d");
        this.roll = null;
        this.sheetKey = null;
        this.stepWidth = FIRST_STEP_WIDTH;
        this.startMeasure = null;
        this.loopTo = null;
        this.dragged = null;  // the played measures a drag covers, first and last
        this.head = null;  // {step, measure, at, seconds}: where the run last said it was
        this.headMeasure = 0;
        this.frame = 0;
        this.drawnPlayhead = null;
        this.size = { width: 0, height: 0, ratio: 1 };
        new ResizeObserver(() => this.resize()).observe(scroller);
        scroller.addEventListener("scroll", () => this.redraw());
        scroller.addEventListener("keydown", (event) => this.onKey(event));
        scroller.addEventListener("wheel", (event) => this.onWheel(event), { passive: false });
        // Another screen or a browser zoom changes the pixel density, not always the box.
        window.addEventListener("resize", () => this.resize());
    }

    // A new sheet starts at its beginning; the same sheet listed again (other settings)
    // keeps the place and zoom.
    showRoll(roll, sheetKey) {
        const kept = sheetKey === this.sheetKey ? this.scroller.scrollLeft : 0;
        this.roll = roll;
        this.sheetKey = sheetKey;
        this.headMeasure = 0;
        this.dragged = null;
        this.updateExtent();
        this.scroller.scrollLeft = kept;
        this.redraw();
    }

    // Where the run starts and where a loop ends, as the fields say; null for none.
    setPracticeRange(startMeasure, loopTo) {
        this.startMeasure = startMeasure;
        this.loopTo = loopTo;
        this.redraw();
    }

    // A run's position (section, measure and step of the sheet): a repeat plays a measure
    // more than once, so the next one at or after the last place is the one.
    follow(position) {
        const place = this.roll?.place(position, this.headMeasure, this.startMeasure);
        if (!place) {
            return;
        }
        this.headMeasure = place.measure;
        this.head = { ...place, at: performance.now(),
            seconds: this.roll.stepSeconds(place.measure, this.page.speed() ?? this.roll.speed) };
        this.redraw();
    }

    // The run is over: no play-head.
    stopFollowing() {
        this.head = null;
        this.headMeasure = 0;
        this.redraw();
    }

    // The step the play-head is drawn at, between the run's last step and its next.
    playhead(now = performance.now()) {
        if (!this.head) {
            return null;
        }
        const into = this.head.seconds > 0 ? (now - this.head.at) / 1000 / this.head.seconds : 0;
        return this.head.step + Math.min(Math.max(into, 0), WITHIN_STEP);
    }

    geometry() {
        const roll = this.roll;
        return new RollGeometry({
            width: this.size.width,
            height: this.size.height,
            stepWidth: this.stepWidth,
            scroll: this.scroller.scrollLeft,
            lowest: roll ? Math.max(0, roll.lowest - MARGIN_KEYS) : 60,
            highest: roll ? Math.min(127, roll.highest + MARGIN_KEYS) : 72,
        });
    }

    // A pointer event's point on the canvas.
    pointOf(event) {
        const box = this.canvas.getBoundingClientRect();
        return { x: event.clientX - box.left, y: event.clientY - box.top };
    }

    // The played measure at a point of the canvas, or null.
    measureUnder(x) {
        const g = this.geometry();
        if (!this.roll || x < g.rollLeft) {
            return null;
        }
        const step = g.stepAt(x);
        return step < 0 || step >= this.roll.steps ? null : this.roll.measureAt(Math.floor(step));
    }

    // The note drawn at a point of the canvas, by its index, or null.
    noteUnder(x, y) {
        const g = this.geometry();
        if (!this.roll || x < g.rollLeft || y < g.rollTop) {
            return null;
        }
        const step = Math.floor(g.stepAt(x));
        const key = g.keyAt(y);
        let found = null;
        this.roll.forNotesIn(step, step + 1, (index) => {
            if (this.roll.notes.pitch[index] === key) {
                found = index;
            }
        });
        return found;
    }

    // Pixels a step; the view keeps `anchorX` (a point of the view) on the same music.
    setStepWidth(width, anchorX = null) {
        const before = this.geometry();
        const anchor = anchorX ?? before.rollLeft + before.rollWidth / 2;
        const step = before.stepAt(anchor);
        this.stepWidth = Math.min(Math.max(width, NARROWEST_STEP), WIDEST_STEP);
        this.updateExtent();
        this.scroller.scrollLeft = Math.round(step * this.stepWidth - (anchor - before.rollLeft));
        this.redraw();
    }

    zoomIn() {
        this.setStepWidth(this.stepWidth * ZOOM_STEP);
    }

    zoomOut() {
        this.setStepWidth(this.stepWidth / ZOOM_STEP);
    }

    // The whole piece in the width of the view.
    fit() {
        if (this.roll && this.roll.steps > 0) {
            this.setStepWidth(this.geometry().rollWidth / this.roll.steps);
            this.scroller.scrollLeft = 0;
        }
    }

    updateExtent() {
        const steps = this.roll ? this.roll.steps : 0;
        this.extent.style.width = `${Math.ceil(KEYBOARD_WIDTH + steps * this.stepWidth)}px`;
    }

    resize() {
        const width = this.canvas.clientWidth;
        const height = this.canvas.clientHeight;
        const ratio = window.devicePixelRatio || 1;
        if (width === this.size.width && height === this.size.height && ratio === this.size.ratio) {
            return;
        }
        this.size = { width, height, ratio };
        this.canvas.width = Math.max(1, Math.round(width * ratio));
        this.canvas.height = Math.max(1, Math.round(height * ratio));
        this.draw();
    }

    onKey(event) {
        if (event.ctrlKey || event.altKey || event.metaKey) {
            return;
        }
        const action = { "+": () => this.zoomIn(), "=": () => this.zoomIn(), "-": () => this.zoomOut(),
            "0": () => this.fit() }[event.key];
        if (action) {
            event.preventDefault();
            action();
        }
    }

    // Ctrl+wheel zooms about the pointer, as the desktop's view does.
    onWheel(event) {
        if (!event.ctrlKey || event.deltaY === 0) {
            return;
        }
        event.preventDefault();
        const anchor = event.clientX - this.canvas.getBoundingClientRect().left;
        this.setStepWidth(this.stepWidth * (event.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP), anchor);
    }

    // Draws at the next frame, once however often asked; while a run plays, every frame.
    redraw() {
        if (this.frame === 0) {
            this.frame = requestAnimationFrame(() => {
                this.frame = 0;
                this.draw();
                if (this.head) {
                    this.redraw();
                }
            });
        }
    }

    draw() {
        const playhead = this.playhead();
        if (playhead !== null) {
            this.keepInSight(playhead);
        }
        this.drawnPlayhead = playhead;
        const roll = this.roll;
        const context = this.context;
        context.setTransform(this.size.ratio, 0, 0, this.size.ratio, 0, 0);
        paintRoll(context, {
            roll,
            geometry: this.geometry(),
            muted: this.page.muted(),
            playhead,
            chosen: this.dragged ?? (roll ? roll.loopMeasures(this.startMeasure, this.loopTo) : null),
            firstSounded: roll ? roll.firstSounded(this.startMeasure) : 0,
        });
    }

    keepInSight(step) {
        const g = this.geometry();
        const x = g.xOf(step) - g.rollLeft;
        if (x < 0 || x > g.rollWidth * FOLLOW_UNTIL) {
            this.scroller.scrollLeft = step * this.stepWidth - g.rollWidth * FOLLOW_FROM;
        }
    }
}
