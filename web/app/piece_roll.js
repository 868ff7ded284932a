// The roll the core lists for a sheet (pieceRoll), with the look-ups the score view needs to
// find what it shows without going through the whole piece: the desktop's PieceRoll.
export class PieceRoll {
    // `listed`: what the core's pieceRoll gave; `speed`: the speed it was listed at.
    constructor(listed, speed) {
        Object.assign(this, listed);
        this.speed = speed;
        const { notes, measures } = this;
        // A note lasts at least the step it is struck in.
        this.noteEnds = new Int32Array(notes.count);
        // The furthest step any note up to each one reaches: the notes are in the order of
        // their Note Ons, so the first one still sounding at a step is found by halving.
        this.reach = new Int32Array(notes.count);
        let reach = -Infinity;
        for (let at = 0; at < notes.count; ++at) {
            this.noteEnds[at] = Math.max(notes.offStep[at], notes.onStep[at] + 1);
            reach = Math.max(reach, this.noteEnds[at]);
            this.reach[at] = reach;
        }
        // Each measure of the sheet, by section and number, to the played measures of it.
        this.played = new Map();
        for (let at = 0; at < measures.count; ++at) {
            const key = `${measures.section[at]}:${measures.number[at]}`;
            if (!this.played.has(key)) {
                this.played.set(key, []);
            }
            this.played.get(key).push(at);
        }
    }

    // Calls `visit(index)` for each note that sounds in the steps [from, to).
    forNotesIn(from, to, visit) {
        const { onStep } = this.notes;
        let at = firstWhere(this.reach.length, (index) => this.reach[index] > from);
        for (; at < onStep.length && onStep[at] < to; ++at) {
            if (this.noteEnds[at] > from) {
                visit(at);
            }
        }
    }

    // The played measures that overlap the steps [from, to), first and one past the last.
    measuresIn(from, to) {
        const { stepsBefore, steps, count } = this.measures;
        const first = firstWhere(count, (at) => stepsBefore[at] + steps[at] > from);
        const end = firstWhere(count, (at) => at >= first && stepsBefore[at] >= to);
        return [first, end];
    }

    // The played measure at `step`: the last one for a step past the end.
    measureAt(step) {
        const { stepsBefore, count } = this.measures;
        return Math.max(0, firstWhere(count, (at) => stepsBefore[at] > step) - 1);
    }

    // The played measure that is `number` of `section` in the sheet, the first one at or
    // after `from` (a repeat plays a measure more than once), else its first; null for none.
    findMeasure(section, number, from) {
        const indexes = this.played.get(`${section}:${number}`);
        if (!indexes) {
            return null;
        }
        return indexes.find((index) => index >= from) ?? indexes[0];
    }

    // The step of the roll a run's position is at, and its played measure; null where the
    // roll has no such measure. A run from `startMeasure` plays the roll from its first
    // sounded measure on, and each pass of a loop again from there: the run's count of steps
    // in the pass finds the step, when the roll has the position's measure and step there.
    // Otherwise, as the desktop's view does, the first time through the measure at or after
    // `from`, the played measure of the position before.
    place(position, from, startMeasure = null) {
        const counted = this.countedPlace(position, startMeasure);
        if (counted) {
            return counted;
        }
        const index = this.findMeasure(position.section, position.measure, from);
        if (index === null) {
            return null;
        }
        const { stepsBefore, firstStep, steps } = this.measures;
        const within = Math.min(Math.max(position.step - firstStep[index], 0), steps[index] - 1);
        return { measure: index, step: stepsBefore[index] + within };
    }

    countedPlace(position, startMeasure) {
        const first = this.firstSounded(startMeasure);
        const { section, number, firstStep, stepsBefore, count } = this.measures;
        const step = (first < count ? stepsBefore[first] : this.steps) + (position.passIndex ?? Infinity);
        if (!(step < this.steps)) {
            return null;
        }
        const measure = this.measureAt(step);
        const same = section[measure] === position.section && number[measure] === position.measure &&
            firstStep[measure] + step - stepsBefore[measure] === position.step;
        return same ? { measure, step } : null;
    }

    // How long one step of a played measure lasts at `speed`, its measure's length shared by
    // its steps.
    stepSeconds(index, speed) {
        const { start, steps, count } = this.measures;
        const end = index + 1 < count ? start[index + 1] : this.length;
        return ((end - start[index]) / Math.max(1, steps[index])) * (this.speed / speed);
    }

    // The first played measure a run from `startMeasure` sounds: those before it are
    // walked silently.
    firstSounded(startMeasure) {
        if (startMeasure === null) {
            return 0;
        }
        const first = this.measures.number.findIndex((number) => number >= startMeasure);
        return first < 0 ? this.measures.count : first;
    }

    // The played measures a loop from `startMeasure` to `loopTo` covers, first and last;
    // null without a loop or where the roll never reaches its end.
    loopMeasures(startMeasure, loopTo) {
        if (loopTo === null) {
            return null;
        }
        const first = this.firstSounded(startMeasure);
        for (let at = first; at < this.measures.count; ++at) {
            if (this.measures.number[at] === loopTo) {
                return [first, at];
            }
        }
        return null;
    }
}

// The first index of [0, count) for which `holds` is true, all after it holding too; count
// when none does.
function firstWhere(count, holds) {
    let low = 0;
    let high = count;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (holds(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}
