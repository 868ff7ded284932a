// The page: wires the lists, fields, buttons, log and position panel to the core Worker
// and the chosen output. Everything slow (reading a workbook, checking, exporting, the
// run itself) happens in the Worker, so the page stays responsive.
import { CoreClient } from "./core_client.js";
import { takeFiles, fetchBytes, SAMPLE_URL, ROW_MAP_URL } from "./file_intake.js";
import { LogView } from "./log_view.js";
import { MutePanel } from "./mute_panel.js";
import { OutputChoice } from "./output_choice.js";
import { fill, relabel } from "./page_texts.js";
import { PlayerControls } from "./player_controls.js";
import { PositionView } from "./position_view.js";
import { readReal, readSettings } from "./setting_reader.js";
import { offerTestHook } from "./test_hook.js";
import { WorkbookList } from "./workbook_list.js";
import { offerOffline } from "./offline.js";
import { saveBytes } from "./download.js";
import { showCheck } from "./check_view.js";

const $ = (id) => document.getElementById(id);
const LANGUAGE_KEY = "sorvane.lang";
// The speed keys step by whole percents, as the desktop's practice panel does.
const SPEED_STEP = 0.05;
const SLOWEST_STEPPED = 0.05;

const page = {
    lang: localStorage.getItem(LANGUAGE_KEY) ?? (navigator.language.startsWith("ja") ? "jp" : "en"),
    texts: {},
    speedInForce: null,
    // A test plays on the virtual output, whose time moves on this far with each tick.
    virtualStep: null,
    runEnded: Promise.resolve(),
    // The run's state as the Worker last told it: a pause asked for holds only at the run's
    // next step.
    runState: "idle",
};
let endRun = () => {};

const log = new LogView($("log"));
const position = new PositionView($("position-sheet"), $("position-place"), $("position-time"));
const core = new CoreClient(onRunMessage);
const outputs = new OutputChoice($("output"));
const workbooks = new WorkbookList($("workbook-list"), $("sheet-list"), () => {
    position.showSheet(workbooks.selectedSheet());
    position.render(page.texts);
});
const mutes = new MutePanel($("mute-grid"), (voices) => {
    if (controls.state !== "idle") {
        core.request("setMuted", { voices });
        log.add(fill(page.texts.msg_muted_voices, [voices]));
    }
});
const controls = new PlayerControls($("play"), $("stop"), {
    play: () => play(),
    pause: () => pause(),
    resume: () => resume(),
    stop: () => stop(),
});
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

function notice(text) {
    $("notice").textContent = text;
}

function report(error) {
    const text = error.message || String(error);
    log.add(text);
    notice(text);
}

async function setLanguage(lang) {
    const chosen = fields.instrument.selectedIndex;
    const { texts, instruments } = await core.request("texts", { lang });
    page.lang = lang;
    page.texts = texts;
    localStorage.setItem(LANGUAGE_KEY, lang);
    relabel(document, texts, lang);
    fields.instrument.replaceChildren(...instruments.map((name) => new Option(name)));
    fields.instrument.selectedIndex = Math.max(chosen, 0);
    for (const [code, button] of [["jp", $("lang-jp")], ["en", $("lang-en")]]) {
        button.setAttribute("aria-pressed", String(code === lang));
    }
    controls.show(controls.state, texts);
    await outputs.refresh(texts);
    showSpeedInForce(page.speedInForce);
    position.render(texts);
}

async function readRowMap() {
    try {
        const text = new TextDecoder().decode(await fetchBytes(ROW_MAP_URL));
        const { lines } = await core.request("loadRowMap", { text, lang: page.lang });
        lines.forEach((line) => log.add(line));
    } catch (error) {
        log.add(page.texts.msg_conf_fail);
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
        log.add(page.texts.msg_file_ok + name);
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
        report(new Error(fill(page.texts.web_sample_failed, [error.message])));
    }
}

// The workbook and sheet chosen, or a word that one must be.
function chosenSheet() {
    const workbook = workbooks.selectedWorkbook();
    const sheet = workbooks.selectedSheet();
    if (!workbook || !sheet) {
        throw new Error(page.texts.web_no_sheet);
    }
    return { id: workbook.id, sheet };
}

async function play() {
    let chosen;
    let settings;
    try {
        chosen = chosenSheet();
        settings = readSettings(fields, page.texts, mutes.voiceList());
    } catch (error) {
        report(error);
        return;
    }
    notice("");
    controls.show("playing", page.texts);
    page.runState = "playing";
    page.runEnded = new Promise((resolve) => {
        endRun = resolve;
    });
    try {
        const port = await openOutput();
        if (port) {
            await core.request("setOutput", { port }, [port]);
        }
        log.add(`${page.texts.play_btn_play}: ${chosen.sheet}`);
        if (settings.muted) {
            log.add(fill(page.texts.msg_muted_voices, [settings.muted]));
        }
        position.start(settings.loopTo !== undefined);
        showSpeedInForce(settings.speed);
        await core.request("play", { ...chosen, settings, lang: page.lang });
    } catch (error) {
        report(error);
        runOver();
    }
}

// The output's port when it has to be handed to the Worker; the synthesizer says that it
// is starting, as its first start reads the SoundFont.
async function openOutput() {
    const synthesizer = !page.virtualStep && outputs.choosesSynthesizer() && !outputs.isOpen();
    if (synthesizer) {
        log.add(page.texts.msg_synth_starting);
    }
    try {
        return await outputs.port({ virtualStep: page.virtualStep });
    } catch (error) {
        const failed = synthesizer ? page.texts.msg_synth_fail + error.message
            : fill(page.texts.web_output_failed, [error.message]);
        throw new Error(failed);
    }
}

function pause() {
    controls.show("paused", page.texts);
    core.request("pause");
}

function resume() {
    controls.show("playing", page.texts);
    core.request("resume");
}

function stop() {
    core.request("stop");
}

function runOver() {
    page.runState = "idle";
    controls.show("idle", page.texts);
    position.end();
    position.render(page.texts);
    showSpeedInForce(null);
    endRun();
}

function onRunMessage(message) {
    switch (message.type) {
        case "line":
            log.add(message.text);
            break;
        case "position":
            position.show(message.position);
            position.render(page.texts);
            break;
        case "state":
            page.runState = message.state;
            controls.show(message.state, page.texts);
            break;
        case "error":
            report(new Error(message.text));
            break;
        case "ended":
            // The run has logged its failure itself; the notice keeps it in view.
            if (message.outcome?.failure) {
                notice(`Error: ${message.outcome.failure}`);
            }
            runOver();
            break;
    }
}

function showSpeedInForce(factor) {
    page.speedInForce = factor;
    $("speed-in-force").textContent =
        (page.texts.play_speed_in_force ?? "") + (factor === null ? "-" : String(factor));
}

// A speed typed, or stepped by the arrow keys, applies to the run under way from its next
// step.
function changeSpeed(factor) {
    if (factor === null || factor <= 0 || controls.state === "idle") {
        return;
    }
    core.request("setSpeed", { factor });
    showSpeedInForce(factor);
}

function stepSpeed(sign) {
    const current = readReal(fields.speed.value) ?? 1;
    const stepped = Math.max(Math.round(current * 100 + sign * SPEED_STEP * 100) / 100, SLOWEST_STEPPED);
    fields.speed.value = String(stepped);
    changeSpeed(stepped);
}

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

async function checkSheet() {
    try {
        const chosen = chosenSheet();
        notice(page.texts.chk_running);
        const text = await busyWith($("check-sheet"), () => core.request("check", { ...chosen, lang: page.lang }));
        notice("");
        showCheck($("check-table"), text, page.texts);
        $("check-dialog").showModal();
        return text;
    } catch (error) {
        report(error);
        return null;
    }
}

function saveLog() {
    const now = new Date();
    const two = (number) => String(number).padStart(2, "0");
    const stamp = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}_` +
        `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}`;
    // As the desktop names a saved log.
    const name = `Log_${stamp}.txt`;
    saveBytes(new TextEncoder().encode(log.lines.join("\n") + "\n"), name, "text/plain");
    log.add(page.texts.msg_log_saved + name);
}

// As the desktop's export: the muted voices left out only when asked to.
async function exportMidi() {
    try {
        const chosen = chosenSheet();
        const settings = readSettings(fields, page.texts, $("export-as-heard").checked ? mutes.voiceList() : "");
        notice(page.texts.export_progress);
        const bytes = await busyWith($("export-midi"),
            () => core.request("exportMidi", { ...chosen, settings, lang: page.lang }));
        notice("");
        const name = `${chosen.sheet}.mid`;
        saveBytes(bytes, name, "audio/midi");
        log.add(page.texts.msg_export_saved + name);
        return bytes;
    } catch (error) {
        report(error);
        return null;
    }
}

function wire() {
    takeFiles($("file-input"), $("load-file"), $("drop-veil"), openWorkbook);
    $("open-sample").addEventListener("click", openSample);
    $("remove-workbook").addEventListener("click", () => {
        const removed = workbooks.removeSelected();
        if (removed) {
            core.request("close", { id: removed.id });
        }
    });
    $("check-sheet").addEventListener("click", checkSheet);
    $("export-midi").addEventListener("click", exportMidi);
    $("clear-log").addEventListener("click", () => log.clear());
    $("save-log").addEventListener("click", saveLog);
    $("lang-jp").addEventListener("click", () => setLanguage("jp"));
    $("lang-en").addEventListener("click", () => setLanguage("en"));
    fields.speed.addEventListener("change", () => changeSpeed(readReal(fields.speed.value)));
    fields.speed.addEventListener("keydown", (event) => {
        if (event.key === "ArrowUp" || event.key === "ArrowDown") {
            event.preventDefault();
            stepSpeed(event.key === "ArrowUp" ? 1 : -1);
        }
    });
    document.addEventListener("keydown", (event) => {
        if (event.ctrlKey && (event.key === "ArrowUp" || event.key === "ArrowDown")) {
            event.preventDefault();
            stepSpeed(event.key === "ArrowUp" ? 1 : -1);
        } else if (event.ctrlKey && event.key.toLowerCase() === "o") {
            event.preventDefault();
            $("file-input").click();
        } else if (event.ctrlKey && event.key.toLowerCase() === "l") {
            event.preventDefault();
            log.clear();
        } else if (event.ctrlKey && event.key.toLowerCase() === "s") {
            event.preventDefault();
            saveLog();
        }
    });
    // The run under way is tied to the output it started on: it stops before the output
    // closes.
    outputs.select.addEventListener("change", async () => {
        if (controls.state !== "idle") {
            stop();
            await page.runEnded;
        }
        outputs.close();
    });
}

async function start() {
    wire();
    try {
        await outputs.load();
        await setLanguage(page.lang);
        await readRowMap();
    } catch (error) {
        $("loading").textContent = error.message;
        return;
    }
    $("loading").hidden = true;
    document.body.classList.add("ready");
    offerOffline((key) => log.add(page.texts[key]));
    offerTestHook({
        page, log, workbooks, core, setLanguage, openSample, checkSheet, exportMidi, play, pause, resume, stop,
        selectSheet: (name) => workbooks.selectSheet(name),
        received: () => outputs.received(),
    });
}

start();
