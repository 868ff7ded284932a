// window.sorvane: what a browser test needs to drive the page as a person would and to
// read what it shows, without reaching into the page's modules.
export function offerTestHook(page) {
    const { run } = page;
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
        // The bytes of the MIDI file the Download button saves, as plain numbers.
        async exportMidi() {
            const bytes = await page.sheetActions.exportMidi();
            return bytes ? Array.from(bytes) : null;
        },
    };
}
