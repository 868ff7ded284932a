// Draws a piece's roll as the desktop's score view does: the keyboard, the measures with
// their numbers, sections and navigation marks, the notes of both hands (muted voices
// faint, sounding notes lit), the measures a loop plays, the measures before the start
// faded, and the play-head. Only what is in sight is drawn.
import { HEADER_HEIGHT, KEYBOARD_WIDTH } from "./roll_geometry.js";

const KEYS = 128;
const SEMITONES = 12;
const BLACK_KEYS = new Set([1, 3, 6, 8, 10]);
const DETAILED_STEP_WIDTH = 1.5;  // narrower: notes are drawn a pixel column at a time
const NUMBER_SPACING = 44;        // pixels between measure numbers at least
const FONT = "11px system-ui, sans-serif";

// The desktop's colours; a sounding note is its hand's colour lightened by 35 %.
export const COLOURS = {
    background: "rgb(255 255 255)",
    blackKeyLane: "rgb(238 240 244)",
    octaveLine: "rgb(205 210 220)",
    measureLine: "rgb(160 166 176)",
    sectionLine: "rgb(60 64 72)",
    header: "rgb(246 246 248)",
    markText: "rgb(150 40 40)",
    chosen: "rgb(255 214 80 / 0.275)",
    silent: "rgb(255 255 255 / 0.667)",
    playhead: "rgb(220 30 30)",
    hands: [
        { plain: "rgb(46 104 178)", lit: "rgb(62 140 240)", faint: "rgb(46 104 178 / 0.235)" },
        { plain: "rgb(214 110 20)", lit: "rgb(255 149 58)", faint: "rgb(214 110 20 / 0.235)" },
    ],
};

const isBlackKey = (key) => BLACK_KEYS.has(key % SEMITONES);
const handOf = (roll, index) => (roll.notes.rightHand[index] ? 0 : 1);

function paintLanes(context, g) {
    context.fillStyle = COLOURS.background;
    context.fillRect(0, 0, g.width, g.height);
    context.strokeStyle = COLOURS.octaveLine;
    context.lineWidth = 1;
    for (let key = g.lowest; key <= g.highest; ++key) {
        const top = g.yOf(key);
        if (isBlackKey(key)) {
            context.fillStyle = COLOURS.blackKeyLane;
            context.fillRect(g.rollLeft, top, g.rollWidth, g.keyHeight);
        }
        if (key % SEMITONES === 0) {
            line(context, g.rollLeft, top + g.keyHeight, g.width, top + g.keyHeight);
        }
    }
}

function line(context, x1, y1, x2, y2) {
    context.beginPath();
    context.moveTo(x1, y1);
    context.lineTo(x2, y2);
    context.stroke();
}

function paintMeasures(context, scene) {
    const { roll, geometry: g } = scene;
    const { measures } = roll;
    context.fillStyle = COLOURS.header;
    context.fillRect(g.rollLeft, 0, g.rollWidth, HEADER_HEIGHT);
    if (scene.chosen) {
        const [from, to] = scene.chosen;
        const left = g.xOf(measures.stepsBefore[from]);
        const right = g.xOf(measures.stepsBefore[to] + measures.steps[to]);
        context.fillStyle = COLOURS.chosen;
        context.fillRect(left, 0, right - left, g.height);
    }
    const [first, end] = roll.measuresIn(g.firstStep, g.endStep);
    context.textBaseline = "top";
    let lastNumberX = -Infinity;
    for (let at = first; at < end; ++at) {
        const x = g.xOf(measures.stepsBefore[at]);
        const newSection = at > 0 && measures.section[at - 1] !== measures.section[at];
        if (measures.steps[at] * g.stepWidth >= 3 || newSection) {
            context.strokeStyle = newSection ? COLOURS.sectionLine : COLOURS.measureLine;
            context.lineWidth = newSection ? 2 : 1;
            line(context, x, 0, x, g.height);
        }
        if (x - lastNumberX >= NUMBER_SPACING) {
            context.fillStyle = "black";
            context.fillText(String(measures.number[at]), x + 3, 2);
            lastNumberX = x;
        }
    }
    // The marks where the run meets them: D.S., Coda, Fine, repeats and endings; one that
    // would cover the one before it is left out.
    context.fillStyle = COLOURS.markText;
    context.textBaseline = "alphabetic";
    let freeFrom = -Infinity;
    for (const mark of roll.marks) {
        if (mark.step < g.firstStep - 8 || mark.step >= g.endStep) {
            continue;
        }
        const x = g.xOf(mark.step) + 2;
        if (x < freeFrom) {
            continue;
        }
        context.fillText(mark.text, x, HEADER_HEIGHT - 4);
        freeFrom = x + context.measureText(mark.text).width + 4;
    }
}

// The play-head between two steps is still at the first of them.
function soundingAt(roll, index, playhead) {
    const step = Math.floor(playhead);
    return playhead !== null && roll.notes.onStep[index] <= step && step < roll.noteEnds[index];
}

// Wide enough to tell notes apart: each its own bar, the notes sounding drawn last, lit
// and outlined, over their neighbours.
function paintNotes(context, scene) {
    const { roll, geometry: g, muted, playhead } = scene;
    const { notes } = roll;
    const height = Math.max(1, g.keyHeight - 1);
    const bar = (index) => {
        const left = g.xOf(notes.onStep[index]);
        const right = g.xOf(roll.noteEnds[index]);
        return [left + 0.5, g.yOf(notes.pitch[index]), Math.max(1, right - left - 1), height];
    };
    const colour = (index, sounding) => {
        const hand = COLOURS.hands[handOf(roll, index)];
        return muted.has(notes.voice[index]) ? hand.faint : sounding ? hand.lit : hand.plain;
    };
    const lit = [];
    roll.forNotesIn(g.firstStep, g.endStep, (index) => {
        if (soundingAt(roll, index, playhead)) {
            lit.push(index);
            return;
        }
        context.fillStyle = colour(index, false);
        context.fillRect(...bar(index));
    });
    context.strokeStyle = "black";
    context.lineWidth = 1.5;
    for (const index of lit) {
        context.fillStyle = colour(index, true);
        context.fillRect(...bar(index));
        context.strokeRect(...bar(index));
    }
}

// Too narrow for a bar each: every pixel column shows the keys that sound in it, so that a
// whole long piece draws in the time of a screenful.
function paintNoteColumns(context, scene) {
    const { roll, geometry: g } = scene;
    const { notes } = roll;
    const width = Math.ceil(g.rollWidth);
    const columns = [new Uint8Array(width * KEYS), new Uint8Array(width * KEYS)];
    roll.forNotesIn(g.firstStep, g.endStep, (index) => {
        const from = Math.max(0, Math.floor(g.xOf(notes.onStep[index]) - g.rollLeft));
        const to = Math.min(width - 1, Math.floor(g.xOf(roll.noteEnds[index]) - g.rollLeft));
        const keys = columns[handOf(roll, index)];
        for (let x = from; x <= Math.max(from, to) && x < width; ++x) {
            keys[x * KEYS + (notes.pitch[index] & (KEYS - 1))] = 1;
        }
    });
    const height = Math.max(1, g.keyHeight - 1);
    columns.forEach((keys, hand) => {
        context.fillStyle = COLOURS.hands[hand].plain;
        for (let key = g.lowest; key <= g.highest; ++key) {
            // Neighbouring columns of a key are drawn as one bar.
            for (let x = 0; x < width; ++x) {
                if (!keys[x * KEYS + key]) {
                    continue;
                }
                const from = x;
                while (x + 1 < width && keys[(x + 1) * KEYS + key]) {
                    ++x;
                }
                context.fillRect(g.rollLeft + from, g.yOf(key), x + 1 - from, height);
            }
        }
    });
}

function paintKeyboard(context, g, keyNames) {
    context.fillStyle = COLOURS.header;
    context.fillRect(0, 0, KEYBOARD_WIDTH, g.height);
    for (let key = g.lowest; key <= g.highest; ++key) {
        const black = isBlackKey(key);
        context.fillStyle = black ? "rgb(40 40 40)" : "rgb(255 255 255)";
        context.fillRect(0, g.yOf(key), KEYBOARD_WIDTH - 1 - (black ? 12 : 0), g.keyHeight);
    }
    // Each C named at the right of its key, clear of the black keys, where there is room.
    const fontHeight = 13;
    if (keyNames && g.keyHeight * 2 >= fontHeight * 0.8) {
        context.fillStyle = "black";
        context.textAlign = "right";
        context.textBaseline = "bottom";
        for (let key = g.lowest; key <= g.highest; ++key) {
            if (key % SEMITONES === 0) {
                context.fillText(keyNames[key], KEYBOARD_WIDTH - 3, g.yOf(key) + g.keyHeight);
            }
        }
        context.textAlign = "left";
    }
    context.strokeStyle = COLOURS.measureLine;
    context.lineWidth = 1;
    line(context, KEYBOARD_WIDTH - 0.5, 0, KEYBOARD_WIDTH - 0.5, g.height);
}

function clipTo(context, x, y, width, height) {
    context.restore();
    context.save();
    context.beginPath();
    context.rect(x, y, width, height);
    context.clip();
}

// `scene`: {roll (a PieceRoll or null), geometry, muted (a Set of voices), playhead (a
// step, fractional between steps, or null), chosen ([first, last] played measures or
// null), firstSounded (a played measure)}.
export function paintRoll(context, scene) {
    const { roll, geometry: g } = scene;
    context.save();
    context.font = FONT;
    paintLanes(context, g);
    if (roll) {
        context.save();
        clipTo(context, g.rollLeft, 0, g.rollWidth, g.height);
        paintMeasures(context, scene);
        clipTo(context, g.rollLeft, g.rollTop, g.rollWidth, g.height - HEADER_HEIGHT);
        if (g.stepWidth >= DETAILED_STEP_WIDTH) {
            paintNotes(context, scene);
        } else {
            paintNoteColumns(context, scene);
        }
        if (scene.firstSounded > 0) {
            const { measures } = roll;
            const end = g.xOf(scene.firstSounded < measures.count
                ? measures.stepsBefore[scene.firstSounded] : roll.steps);
            context.fillStyle = COLOURS.silent;
            context.fillRect(g.rollLeft, 0, end - g.rollLeft, g.height);
        }
        if (scene.playhead !== null) {
            clipTo(context, g.rollLeft, 0, g.rollWidth, g.height);
            const x = g.xOf(scene.playhead);
            context.strokeStyle = COLOURS.playhead;
            context.lineWidth = 2;
            line(context, x, 0, x, g.height);
        }
        context.restore();
    }
    paintKeyboard(context, g, roll?.keyNames);
    context.restore();
}
