// What the page does with the sheet chosen besides playing it, each in the Worker: Check
// Sheet, the MIDI download; and Save Log.
import { showCheck } from "./check_view.js";
import { saveBytes } from "./download.js";

// The button stays pressed, and says so, while the Worker does what it asked for.
async function busyWith(button, work) {
    button.disabled = true;
    button.setAttribute("aria-busy", "true");
    try {
        return await work();
    } finally {
        button.disabled = false;
        button.removeAttribute("aria-busy");
    }
}

// `page`: {core, log, texts(), lang(), notice(text), report(error), chosenSheet(),
// exportSettings()}; `elements`: {checkButton, checkTable, checkDialog, exportButton}.
export class SheetActions {
    constructor(page, elements) {
        this.page = page;
        this.elements = elements;
    }

    // The checker's text, shown in the check's dialog.
    async check() {
        const { core, notice } = this.page;
        const texts = this.page.texts();
        try {
            const chosen = this.page.chosenSheet();
            notice(texts.chk_running);
            const text = await busyWith(this.elements.checkButton,
                () => core.request("check", { ...chosen, lang: this.page.lang() }));
            notice("");
            showCheck(this.elements.checkTable, text, texts);
            this.elements.checkDialog.showModal();
            return text;
        } catch (error) {
            this.page.report(error);
            return null;
        }
    }

    // The MIDI file of the sheet, downloaded under the sheet's name as the desktop names
    // its export.
    async exportMidi() {
        const { core, log, notice } = this.page;
        const texts = this.page.texts();
        try {
            const chosen = this.page.chosenSheet();
            const settings = this.page.exportSettings();
            notice(texts.export_progress);
            const bytes = await busyWith(this.elements.exportButton,
                () => core.request("exportMidi", { ...chosen, settings, lang: this.page.lang() }));
            notice("");
            const name = `${chosen.sheet}.mid`;
            saveBytes(bytes, name, "audio/midi");
            log.add(texts.msg_export_saved + name);
            return bytes;
        } catch (error) {
            this.page.report(error);
            return null;
        }
    }

    // The log as a text file, named as the desktop names a saved log.
    saveLog() {
        const now = new Date();
        const two = (number) => String(number).padStart(2, "0");
        const stamp = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}_` +
            `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
        const name = `Log_${stamp}.txt`;
        const { log } = this.page;
        saveBytes(new TextEncoder().encode(log.lines.join("\n") + "\n"), name, "text/plain");
        log.add(this.page.texts().msg_log_saved + name);
    }
}
