// window.sorvane: what a browser test needs to drive the page as a person would and to
// read what it shows, without reaching into the page's modules.
export function offerTestHook(page) {
    const { run, score, survey } = page;
    // Every place the score view was told of in the last run, with the step it put the
    // play-head at and the place the position panel showed.
    const followed = [];
    const follow = score.follow.bind(score);
    score.follow = (position) => {
        follow(position);
        followed.push({ measure: position.measure, step: position.step, head: score.head?.step ?? null,
            place: document.getElementById("position-place").textContent });
    };
    window.sorvane = {
        ready: true,
        lang: page.lang,
        texts: page.texts,
        logLines: () => page.log.lines.slice(),
        workbookNames: () => page.workbooks.workbooks.map((workbook) => workbook.name),
        sheetNames: () => page.workbooks.selectedWorkbook()?.sheets ?? [],
        selectSheet: (name) => page.workbooks.selectSheet(name),
        setLanguage: (lang) => page.setLanguage(lang),
        // Starts the selected sheet on the virtual output, whose time moves on `step` run
        // seconds with each tick; resolves once it plays.
        async startPlaying(step = 0.5) {
            followed.length = 0;
            run.virtualStep = step;
            try {
                await page.play();
            } finally {
                run.virtualStep = null;
            }
        },
        // The same, resolving when the run has ended.
        async playThrough(step = 0.5) {
            await this.startPlaying(step);
            await run.ended;
        },
        press: (button) => document.getElementById(button).click(),
        // The run's state as the Worker last told it: a pause holds at the run's next step.
        runState: () => run.state,
        untilEnded: () => run.ended,
        // Every message the virtual output received: {time, bytes, atOnce}.
        received: () => page.outputs.received(),
        // Where the next Note On of the built-in synthesizer sounds, once the synthesizer is
        // open (synth_output.js, nextNoteOn): for the first-note benchmark.
        nextNoteOn: async () => (await page.outputs.whenOpen()).nextNoteOn(),
        check: () => page.sheetActions.check(),
        // The score view: whether it holds the roll and length of the piece as it stands
        // and has drawn everything asked of it.
        scoreDrawn: () => survey.summary.length !== null && score.roll === survey.summary.roll &&
            score.roll !== null && score.frame === 0,
        // The first `count` notes of the roll the view holds, each with the rectangle the
        // view gives it on its canvas (CSS pixels).
        scoreNotes(count) {
            const { notes } = score.roll;
            const g = score.geometry();
            return [...Array(Math.min(count, notes.count)).keys()].map((at) => ({
                voice: notes.voice[at], pitch: notes.pitch[at], rightHand: notes.rightHand[at] === 1,
                onStep: notes.onStep[at],
                rect: [g.xOf(notes.onStep[at]), g.yOf(notes.pitch[at]),
                    (score.roll.noteEnds[at] - notes.onStep[at]) * g.stepWidth, g.keyHeight],
            }));
        },
        // The canvas's colours at points of it (CSS pixels), as [r, g, b].
        scorePixels(points) {
            const ratio = score.size.ratio;
            const context = score.canvas.getContext("2d");
            return points.map(([x, y]) => [...context.getImageData(Math.floor(x * ratio),
                Math.floor(y * ratio), 1, 1).data.slice(0, 3)]);
        },
        // Where the view drew the play-head (a step, or null), where that is on the canvas and
        // where the roll shows its music.
        scoreHead() {
            const g = score.geometry();
            const drawn = score.drawnPlayhead;
            return { drawn, x: drawn === null ? null : g.xOf(drawn), rollLeft: g.rollLeft,
                rollRight: g.rollLeft + g.rollWidth, height: g.height, scroll: g.scroll };
        },
        scoreFollowed: () => followed.slice(),
        // Where a step of the roll is on the page, just under the measure numbers.
        scorePoint(step) {
            const g = score.geometry();
            const box = score.canvas.getBoundingClientRect();
            return { x: box.left + g.xOf(step), y: box.top + g.rollTop + 4 };
        },
        scoreSteps: () => score.roll?.steps ?? null,
        // The bytes of the MIDI file the Download button saves, as plain numbers.
        async exportMidi() {
            const bytes = await page.sheetActions.exportMidi();
            return bytes ? Array.from(bytes) : null;
        },
    };
}
