// The page: wires the lists, fields, buttons, log and position panel to the core Worker
// and the chosen output. Everything slow (reading a workbook, checking, exporting, the
// run itself) happens in the Worker, so the page stays responsive.
import { CoreClient } from "./core_client.js";
import { fetchBytes, ROW_MAP_URL, SAMPLE_URL, takeFiles } from "./file_intake.js";
import { LogView } from "./log_view.js";
import { MutePanel } from "./mute_panel.js";
import { offerOffline } from "./offline.js";
import { OutputChoice } from "./output_choice.js";
import { fill, relabel } from "./page_texts.js";
import { PieceSurvey } from "./piece_survey.js";
import { PlayerControls } from "./player_controls.js";
import { PositionView } from "./position_view.js";
import { RollChoice } from "./roll_choice.js";
import { RollTip } from "./roll_tip.js";
import { RunSession } from "./run_session.js";
import { ScoreView } from "./score_view.js";
import { readReal, readSettings } from "./setting_reader.js";
import { SheetActions } from "./sheet_actions.js";
import { offerTestHook } from "./test_hook.js";
import { WorkbookList } from "./workbook_list.js";

const $ = (id) => document.getElementById(id);
const LANGUAGE_KEY = "sorvane.lang";
// The speed keys step by whole percents, as the desktop's practice panel does.
const SPEED_STEP_PERCENT = 5;
const SLOWEST_STEPPED = 0.05;

let lang = localStorage.getItem(LANGUAGE_KEY) ?? (navigator.language.startsWith("ja") ? "jp" : "en");
let texts = {};

const fields = {
    speed: $("speed"),
    startMeasure: $("start-measure"),
    transpose: $("transpose"),
    volume: $("volume"),
    instrument: $("instrument"),
    loopTo: $("loop-to"),
    countIn: $("count-in"),
    metronome: $("metronome"),
};
const log = new LogView($("log"));
const position = new PositionView($("position-sheet"), $("position-place"), $("position-time"),
    $("position-progress"));
const outputs = new OutputChoice($("output"));
const core = new CoreClient((message) => run.tell(message));
const workbooks = new WorkbookList($("workbook-list"), $("sheet-list"), () => {
    position.showSheet(workbooks.selectedSheet());
    $("score-sheet").textContent = workbooks.selectedSheet() ?? "";
    surveyPiece();
    position.render(texts);
});
const mutes = new MutePanel($("mute-grid"), (voices) => {
    run.changeMutes(voices);
    score.redraw();
});
const score = new ScoreView({ scroller: $("score-roll"), canvas: $("score-canvas"), extent: $("score-extent") }, {
    speed: () => run.speedInForce,
    muted: () => mutes.mutedVoices(),
});
// As the desktop's: a click makes the measure the start and ends a loop; a drag makes its
// measures the loop.
function choosePractice(start, loopTo) {
    fields.startMeasure.value = String(start);
    fields.loopTo.value = loopTo === null ? "" : String(loopTo);
    surveyPiece();
}
new RollChoice(score, {
    start: (measure) => choosePractice(measure, null),
    loop: (first, last) => choosePractice(first, last),
});
new RollTip(score, () => texts);
const survey = new PieceSurvey(core, (summary) => {
    score.showRoll(summary.roll, summary.sheetKey);
    score.setPracticeRange(summary.settings?.startMeasure ?? null, summary.settings?.loopTo ?? null);
    position.showLength(summary.length, summary.settings?.loopTo !== undefined);
    position.render(texts);
});
// The Worker keeps to the run while one plays: the piece is listed again once it is over.
let surveyWaits = false;
const controls = new PlayerControls($("play"), $("stop"), {
    play: () => play(),
    pause: () => run.pause(),
    resume: () => run.resume(),
    stop: () => run.stop(),
});

function notice(text) {
    $("notice").textContent = text;
}

function report(error) {
    const text = error.message || String(error);
    log.add(text);
    notice(text);
}

// The workbook and sheet chosen, or a word that one must be.
function chosenSheet() {
    const workbook = workbooks.selectedWorkbook();
    const sheet = workbooks.selectedSheet();
    if (!workbook || !sheet) {
        throw new Error(texts.web_no_sheet);
    }
    return { id: workbook.id, sheet };
}

// The roll and length of the sheet chosen with the settings as they stand; settings that
// cannot be read leave the piece shown as it was.
function surveyPiece() {
    if (run.state !== "idle") {
        surveyWaits = true;
        return;
    }
    let chosen = null;
    let settings = null;
    try {
        chosen = chosenSheet();
        settings = readSettings(fields, texts, "");
    } catch {
        if (chosen) {
            return;
        }
    }
    survey.show(chosen, settings, lang);
}

const pageParts = {
    core, outputs, log, position, controls, notice, report, chosenSheet, score,
    speedShown: $("speed-in-force"),
    texts: () => texts,
    lang: () => lang,
    runOver: () => {
        if (surveyWaits) {
            surveyWaits = false;
            surveyPiece();
        }
    },
    // As the desktop's export: the muted voices left out only when asked to.
    exportSettings: () => readSettings(fields, texts, $("export-as-heard").checked ? mutes.voiceList() : ""),
};
const run = new RunSession(pageParts);
const sheetActions = new SheetActions(pageParts, {
    checkButton: $("check-sheet"),
    checkTable: $("check-table"),
    checkDialog: $("check-dialog"),
    exportButton: $("export-midi"),
});

async function play() {
    let chosen;
    let settings;
    try {
        chosen = chosenSheet();
        settings = readSettings(fields, texts, mutes.voiceList());
    } catch (error) {
        report(error);
        return;
    }
    // The piece shown is the one played, listed before the run starts.
    survey.show(chosen, settings, lang);
    await run.play(chosen, settings);
}

async function setLanguage(wanted) {
    const chosen = fields.instrument.selectedIndex;
    const answer = await core.request("texts", { lang: wanted });
    lang = wanted;
    texts = answer.texts;
    localStorage.setItem(LANGUAGE_KEY, lang);
    relabel(document, texts, lang);
    fields.instrument.replaceChildren(...answer.instruments.map((name) => new Option(name)));
    fields.instrument.selectedIndex = Math.max(chosen, 0);
    for (const [code, button] of [["jp", $("lang-jp")], ["en", $("lang-en")]]) {
        button.setAttribute("aria-pressed", String(code === lang));
    }
    controls.show(controls.state, texts);
    await outputs.refresh(texts);
    run.showSpeedInForce(run.speedInForce);
    position.render(texts);
}

async function readRowMap() {
    try {
        const text = new TextDecoder().decode(await fetchBytes(ROW_MAP_URL));
        const { lines } = await core.request("loadRowMap", { text, lang });
        lines.forEach((line) => log.add(line));
    } catch (error) {
        log.add(texts.msg_conf_fail);
        log.add(error.message);
    }
}

async function openWorkbook(name, bytes) {
    try {
        const { id, sheets } = await core.request("open", { bytes }, [bytes]);
        const replaced = workbooks.add({ id, name, sheets });
        if (replaced) {
            core.request("close", { id: replaced.id });
        }
        log.add(texts.msg_file_ok + name);
        notice("");
    } catch (error) {
        report(new Error(`${name}: ${error.message}`));
    }
}

async function openSample() {
    try {
        const bytes = await fetchBytes(SAMPLE_URL);
        await openWorkbook(SAMPLE_URL.pathname.split("/").pop(), bytes);
    } catch (error) {
        report(new Error(fill(texts.web_sample_failed, [error.message])));
    }
}

function stepSpeed(sign) {
    const current = readReal(fields.speed.value) ?? 1;
    // Whole percents, so that steps up and down meet again.
    const stepped = Math.max(Math.round(current * 100 + sign * SPEED_STEP_PERCENT) / 100, SLOWEST_STEPPED);
    fields.speed.value = String(stepped);
    run.changeSpeed(stepped);
}

const ARROW_SIGNS = { ArrowUp: 1, ArrowDown: -1 };
const CONTROL_KEYS = {
    o: () => $("file-input").click(),
    l: () => log.clear(),
    s: () => sheetActions.saveLog(),
};

function wire() {
    takeFiles($("file-input"), $("load-file"), $("drop-veil"), openWorkbook);
    $("open-sample").addEventListener("click", openSample);
    $("remove-workbook").addEventListener("click", () => {
        const removed = workbooks.removeSelected();
        if (removed) {
            core.request("close", { id: removed.id });
        }
    });
    $("check-sheet").addEventListener("click", () => sheetActions.check());
    $("export-midi").addEventListener("click", () => sheetActions.exportMidi());
    $("clear-log").addEventListener("click", () => log.clear());
    $("zoom-in").addEventListener("click", () => score.zoomIn());
    $("zoom-out").addEventListener("click", () => score.zoomOut());
    $("zoom-fit").addEventListener("click", () => score.fit());
    for (const field of Object.values(fields)) {
        field.addEventListener("change", () => surveyPiece());
    }
    $("save-log").addEventListener("click", () => sheetActions.saveLog());
    $("lang-jp").addEventListener("click", () => setLanguage("jp"));
    $("lang-en").addEventListener("click", () => setLanguage("en"));
    fields.speed.addEventListener("change", () => run.changeSpeed(readReal(fields.speed.value)));
    fields.speed.addEventListener("keydown", (event) => {
        if (event.key in ARROW_SIGNS) {
            event.preventDefault();
            stepSpeed(ARROW_SIGNS[event.key]);
        }
    });
    document.addEventListener("keydown", (event) => {
        if (!event.ctrlKey || event.altKey || event.metaKey) {
            return;
        }
        const action = event.key in ARROW_SIGNS ? () => stepSpeed(ARROW_SIGNS[event.key])
            : CONTROL_KEYS[event.key.toLowerCase()];
        if (action) {
            event.preventDefault();
            action();
        }
    });
    // The synthesizer opens at the page's first gesture, the earliest a browser lets audio
    // start, so that the Play that follows finds it ready.
    document.addEventListener("pointerdown", () => outputs.warmUp(), { capture: true, once: true });
    document.addEventListener("keydown", () => outputs.warmUp(), { capture: true, once: true });
    outputs.select.addEventListener("focus", () => outputs.refresh(texts, { withMidi: true }), { once: true });
    // The run under way is tied to the output it started on: it stops before the output
    // closes.
    outputs.select.addEventListener("change", async () => {
        if (run.state !== "idle") {
            run.stop();
            await run.ended;
        }
        outputs.close();
        outputs.warmUp();
    });
}

async function start() {
    wire();
    try {
        await outputs.load();
        await setLanguage(lang);
        await readRowMap();
    } catch (error) {
        $("loading").textContent = error.message;
        return;
    }
    $("loading").hidden = true;
    outputs.prepare();
    offerOffline((key) => log.add(texts[key]));
    offerTestHook({
        run, log, workbooks, outputs, sheetActions, setLanguage, play, score, survey,
        lang: () => lang,
        texts: () => texts,
    });
}

start();
