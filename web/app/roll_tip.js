// The note or measure under the pointer, told in the score view's tooltip as the desktop's
// tells it: the note's name, voice and cell, or the measure's number.
export class RollTip {
    // `texts()`: the page's words.
    constructor(view, texts) {
        view.canvas.addEventListener("pointermove", (event) => {
            view.canvas.title = RollTip.describe(view, view.pointOf(event), texts());
        });
    }

    static describe(view, { x, y }, texts) {
        const roll = view.roll;
        const note = view.noteUnder(x, y);
        if (note !== null) {
            const { notes } = roll;
            return `${roll.keyNames[notes.pitch[note]]}  ${roll.voiceNames[notes.voice[note]]}  ${notes.cell[note]}`;
        }
        const measure = view.measureUnder(x);
        return measure === null ? "" : `${texts.score_measure} ${roll.measures.number[measure]}`;
    }
}
