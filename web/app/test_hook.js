// window.sorvane: what a browser test needs to drive the page as a person would and to
// read what it shows, without reaching into the page's modules.
export function offerTestHook(page) {
    window.sorvane = {
        ready: true,
        lang: () => page.page.lang,
        texts: () => page.page.texts,
        logLines: () => page.log.lines.slice(),
        workbookNames: () => page.workbooks.workbooks.map((workbook) => workbook.name),
        sheetNames: () => page.workbooks.selectedWorkbook()?.sheets ?? [],
        selectSheet: (name) => page.selectSheet(name),
        setLanguage: (lang) => page.setLanguage(lang),
        // Plays the selected sheet through the virtual output, whose time moves on `step`
        // run seconds with each tick; resolves when the run has ended.
        async playThrough(step = 0.5) {
            page.page.virtualStep = step;
            try {
                await page.play();
                await page.page.runEnded;
            } finally {
                page.page.virtualStep = null;
            }
        },
        // Starts the selected sheet on the virtual output; resolves once it plays.
        async startPlaying(step) {
            page.page.virtualStep = step;
            try {
                await page.play();
            } finally {
                page.page.virtualStep = null;
            }
        },
        press: (button) => document.getElementById(button).click(),
        runState: () => page.page.runState,
        untilEnded: () => page.page.runEnded,
        // Every message the virtual output received: {time, bytes, atOnce}.
        received: () => page.received(),
        check: () => page.checkSheet(),
        // The bytes of the MIDI file the Download button saves, as plain numbers.
        async exportMidi() {
            const bytes = await page.exportMidi();
            return bytes ? Array.from(bytes) : null;
        },
    };
}
