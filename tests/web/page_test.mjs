// The page in headless chromium against the native player: the sample loaded through the
// file input and played on the virtual output logs the native run's lines and sends its
// messages, paused and resumed it loses no step, stopped it silences; the labels are
// the C++ table's texts in either language; Check Sheet says what `--check` says; the MIDI
// download is `--export-midi`'s file byte for byte; the score view draws the roll of
// `--notes` and its play-head follows the run, and the position panel says the piece's
// length; without its site, the page loaded once still opens and plays the sample.
//
//   node tests/web/page_test.mjs SITE_DIR NATIVE_SORVANE_PLAY SOURCE_DIR [CHROMIUM]
//
// Exits 77 (skipped) when there is no chromium.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { CHROMIUM, loadThroughFileInput, openPage } from "./page_session.mjs";
import { readTextsTable } from "./texts_table.mjs";

const SKIPPED = 77;
const SHEET = "Ode to Joy";
const LANGUAGES = ["jp", "en"];
// Settings typed into the page, and the same settings as the native player's options.
const EXPORT_SETTINGS = [
    { fields: {}, options: [] },
    { fields: { "#speed": "1.5", "#transpose": "-3", "#volume": "100", "#start-measure": "5" },
      options: ["--speed", "1.5", "--transpose", "-3", "--volume", "100", "--start", "5"] },
];

const [site, player, sourceDir, chromium = CHROMIUM] = process.argv.slice(2);
const conf = join(sourceDir, "examples/sorvane.conf");
const sample = join(sourceDir, "examples/ode_to_joy.xlsx");
const table = readTextsTable(join(sourceDir, "src/texts/interface_texts.cpp"));
const scratch = mkdtempSync(join(tmpdir(), "sorvane-page-"));
const failures = [];

function expect(what, actual, expected) {
    const same = JSON.stringify(actual) === JSON.stringify(expected);
    console.log(`${same ? "ok" : "FAIL"} ${what}`);
    if (!same) {
        failures.push(what);
        console.log(`  expected: ${JSON.stringify(expected).slice(0, 2000)}`);
        console.log(`  actual:   ${JSON.stringify(actual).slice(0, 2000)}`);
    }
}

function native(args, { allowStatus = [0] } = {}) {
    const result = spawnSync(player, ["--conf", conf, ...args], { encoding: "utf8" });
    if (!allowStatus.includes(result.status)) {
        throw new Error(`sorvane-play ${args.join(" ")} exited ${result.status}: ${result.stderr}`);
    }
    return result.stdout;
}

function linesOf(text) {
    return text.split("\n").filter((line, at, all) => at < all.length - 1 || line !== "");
}

// A message as the player's trace writes it: seconds to the microsecond, then the bytes
// (two for a program change or channel pressure).
function traceLine({ time, bytes: [status, data1, data2] }) {
    const micros = Math.round(time * 1e6);
    const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, "0");
    const seconds = `${Math.floor(micros / 1e6)}.${String(micros % 1e6).padStart(6, "0")}`;
    const twoBytes = status >= 0xc0 && status < 0xe0;
    return `${seconds} ${hex(status)} ${hex(data1)}` + (twoBytes ? "" : ` ${hex(data2)}`);
}

// The page's log with the page's own word that it now works offline left out: it may come
// at any time.
async function logged(page) {
    const offline = Object.values(table.web_offline_ready);
    return (await page.evaluate(() => window.sorvane.logLines())).filter((line) => !offline.includes(line));
}

function runLines(lines, lang) {
    const first = lines.indexOf(table.msg_play_start[lang]);
    return lines.slice(first, lines.indexOf(table.msg_play_end[lang], first) + 1);
}

async function startOver(page, lang) {
    await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
    await page.evaluate(() => document.querySelector("#clear-log").click());
    await page.evaluate((sheet) => window.sorvane.selectSheet(sheet), SHEET);
    return (await page.evaluate(() => window.sorvane.received())).length;
}

async function playsAsTheNativePlayer(page) {
    for (const lang of LANGUAGES) {
        const before = await startOver(page, lang);
        await page.evaluate(() => window.sorvane.playThrough(0.5));
        const trace = join(scratch, `run-${lang}.trace`);
        const expected = linesOf(native(["--lang", lang, "--clock", "virtual", "--trace", trace, sample, SHEET]));
        expect(`${lang}: the run's log lines are the native player's`, runLines(await logged(page), lang), expected);
        const received = (await page.evaluate(() => window.sorvane.received())).slice(before);
        expect(`${lang}: the output received the native run's messages at their times`,
            received.map(traceLine), linesOf(readFileSync(trace, "utf8")));
    }
}

// Pausing holds the run and resuming goes on where it held: no step lost or played twice,
// wherever the pause falls. A stop ends the run at once with the end line, after a part of
// the native run's lines, and the notes sounding end.
async function pausesAndStops(page) {
    const lang = "en";
    const expected = linesOf(native(["--lang", lang, sample, SHEET]));
    const someStepsIn = (wanted) => window.sorvane.logLines().includes(wanted);
    await startOver(page, lang);
    await page.evaluate(() => window.sorvane.startPlaying(0.02));
    await page.waitForFunction(someStepsIn, {}, expected[5]);
    await page.evaluate(() => window.sorvane.press("play"));
    await page.waitForFunction(() => window.sorvane.runState() === "paused");
    const pausedShows = await page.evaluate(() => document.querySelector("#play").textContent);
    await page.evaluate(() => window.sorvane.press("play"));
    await page.evaluate(() => window.sorvane.untilEnded());
    expect("a paused run shows Resume", pausedShows, table.play_btn_resume[lang]);
    expect("paused and resumed, the run's lines are the native player's", runLines(await logged(page), lang),
        expected);

    const before = await startOver(page, lang);
    await page.evaluate(() => window.sorvane.startPlaying(0.02));
    await page.waitForFunction(someStepsIn, {}, expected[5]);
    await page.keyboard.press("Escape");
    await page.evaluate(() => window.sorvane.untilEnded());
    const stopped = runLines(await logged(page), lang);
    expect("stopped, the log ends with the end line", stopped.at(-1), table.msg_play_end[lang]);
    expect("stopped, the steps logged are the native run's first ones", stopped.slice(0, -1),
        expected.slice(0, stopped.length - 1));
    const received = (await page.evaluate(() => window.sorvane.received())).slice(before);
    // What sounded is what was due before the output's time at the stop; the rest the stop
    // dropped.
    const stoppedAt = received.find((message) => message.atOnce)?.time ?? Infinity;
    const sounding = new Set();
    for (const { bytes: [status, key, velocity] } of received.filter((message) => !message.atOnce &&
        message.time <= stoppedAt)) {
        const note = `${status & 0x0f}:${key}`;
        if ((status & 0xf0) === 0x90 && velocity > 0) {
            sounding.add(note);
        } else if ((status & 0xf0) === 0x80 || (status & 0xf0) === 0x90) {
            sounding.delete(note);
        }
    }
    const endedAtOnce = new Set(received.filter((message) => message.atOnce)
        .map(({ bytes: [status, key] }) => `${status & 0x0f}:${key}`));
    expect("stopped, every note still sounding ends at once",
        [...sounding].filter((note) => !endedAtOnce.has(note)), []);
    expect("stopped, the play button says Play again", await page.evaluate(() =>
        document.querySelector("#play").textContent), table.play_btn_play[lang]);
}

// m:ss.t, cut down to the tenth, as the desktop shows a time.
function timeText(seconds) {
    const tenths = Math.floor(seconds * 10 + 1e-6);
    return `${Math.floor(tenths / 600)}:${String(Math.floor(tenths / 10) % 60).padStart(2, "0")}.${tenths % 10}`;
}

// A colour as the roll uses it: a right-hand note is blue, a left-hand one orange; the
// lanes, lines and keys between them are greys.
function hueOf([red, green, blue]) {
    if (Math.max(red, green, blue) - Math.min(red, green, blue) < 60) {
        return "grey";
    }
    return blue > red ? "right" : "left";
}

// The native note list: [voice, pitch, velocity, on, off, measure, step, cell] a note.
function nativeNotes() {
    return linesOf(native(["--notes", sample, SHEET])).slice(1).map((row) => row.split(","));
}

// The sample shown whole in the score view, fitted from the keyboard: the native note list
// and the notes the view holds.
async function wholePieceInSight(page) {
    await startOver(page, "en");
    await page.focus("#score-roll");
    await page.keyboard.press("0");
    await page.waitForFunction(() => window.sorvane.scoreDrawn());
    return { listed: nativeNotes(), notes: await page.evaluate(() => window.sorvane.scoreNotes(Infinity)) };
}

// The score view holds the roll of `--notes` and draws it: the first notes in their hand's
// colour where the view puts them, nothing on the key above the highest; the position panel
// gives the piece's length, that of its last note (the sample's last chord rings to its end).
async function scoreViewDrawsTheRoll(page) {
    const { listed, notes } = await wholePieceInSight(page);
    expect("the score view holds the native note list's notes", notes.map((note) => [note.pitch,
        note.rightHand]), listed.map(([voice, pitch]) => [Number(pitch), voice.startsWith("R_")]));
    const first = notes.slice(0, 12);
    const highest = notes.reduce((top, note) => (note.pitch > top.pitch ? note : top));
    const centre = ([x, y, width, height]) => [x + width / 2, y + height / 2];
    const above = [centre(first[0].rect)[0], highest.rect[1] - highest.rect[3] / 2];
    const colours = await page.evaluate((points) => window.sorvane.scorePixels(points),
        [...first.map((note) => centre(note.rect)), above]);
    expect("the first notes are drawn in their hand's colour, the key above the highest is empty",
        colours.map(hueOf), [...first.map((note) => (note.rightHand ? "right" : "left")), "grey"]);
    // The tooltip names a note's voice and cell as --notes does, and a measure by its number.
    const box = await page.evaluate(() => document.querySelector("#score-canvas").getBoundingClientRect().toJSON());
    const tips = [];
    for (const [x, y] of [centre(first[0].rect), [centre(first[0].rect)[0], 10]]) {
        await page.mouse.move(box.x + x, box.y + y);
        tips.push(await page.evaluate(() => document.querySelector("#score-canvas").title));
    }
    expect("the tooltip tells the note under the pointer, then its measure",
        [tips[0].endsWith(`  ${listed[0][0]}  ${listed[0][7]}`), tips[1]],
        [true, `${table.score_measure.en} ${listed[0][5]}`]);
    const length = Math.max(...listed.map((row) => Number(row[4])));
    expect("the position panel gives the piece's length", await page.evaluate(() =>
        document.querySelector("#position-time").textContent), `${table.pos_total.en} ${timeText(length)}`);
}

// Played on the virtual output, the play-head goes through every step of the roll in turn,
// each at the measure and step the native note list strikes there; it is drawn, in sight,
// the view turning its pages, while the position panel shows the time against the length;
// it is gone once the run is over.
async function playHeadFollowsTheRun(page) {
    await startOver(page, "en");
    // Wider than the view: it has pages to turn.
    for (let times = 0; times < 4; ++times) {
        await page.click("#zoom-in");
    }
    await page.waitForFunction(() => window.sorvane.scoreDrawn());
    const listed = nativeNotes();
    const length = timeText(Math.max(...listed.map((row) => Number(row[4]))));
    const notes = await page.evaluate(() => window.sorvane.scoreNotes(Infinity));
    await page.evaluate(() => window.sorvane.startPlaying(0.02));
    const seen = [];
    for (const measure of [3, 6, 9, 12, 15]) {
        await page.waitForFunction((wanted) => window.sorvane.scoreFollowed().at(-1)?.measure >= wanted, {},
            measure);
        seen.push(await page.evaluate(() => {
            const head = window.sorvane.scoreHead();
            const [colour] = head.x === null ? [null] : window.sorvane.scorePixels([[head.x, head.height - 2]]);
            return { ...head, colour, time: document.querySelector("#position-time").textContent };
        }));
    }
    await page.evaluate(() => window.sorvane.untilEnded());
    const followed = await page.evaluate(() => window.sorvane.scoreFollowed());
    const steps = await page.evaluate(() => window.sorvane.scoreSteps());
    expect("the play-head went through every step of the roll in turn", followed.map((place) => place.head),
        [...Array(steps).keys()]);
    const byStep = new Map(followed.map((place) => [place.head, `${place.measure}:${place.step}`]));
    expect("each step of the play-head is where the native run strikes its notes",
        notes.map((note) => byStep.get(note.onStep)), listed.map((row) => `${row[5]}:${row[6]}`));
    expect("the play-head is drawn in sight, red, while the run plays", seen.map((head) => [
        head.x !== null && head.x >= head.rollLeft && head.x <= head.rollRight,
        head.colour !== null && head.colour[0] > 150 && head.colour[1] < 80 && head.colour[2] < 80]),
    seen.map(() => [true, true]));
    expect("the view turned its pages to keep it in sight", seen.at(-1).scroll > seen[0].scroll, true);
    // A measure entered again (a jump back, a repeat) is the second time through it.
    const entered = new Map();
    const words = followed.map((place, at) => {
        if (at === 0 || followed[at - 1].measure !== place.measure) {
            entered.set(place.measure, (entered.get(place.measure) ?? 0) + 1);
        }
        const times = entered.get(place.measure);
        return times > 1 ? `${table.pos_time_through.en.replace("{}", { 2: "2nd", 3: "3rd" }[times])} ${place.measure}`
            : `${table.pos_measure.en} ${place.measure}`;
    });
    expect("the position panel says which time through a measure the run is (the sample's D.S. goes back)",
        [followed.map((place) => place.place.split("  ")[0]), words.some((word) => word.includes("2nd"))],
        [words, true]);
    expect("the position panel shows the time played against the length", seen.map((head) =>
        head.time.endsWith(` / ${length}`)), seen.map(() => true));
    await page.waitForFunction(() => window.sorvane.scoreHead().drawn === null);
}

// A click on a measure of the roll makes it the start and ends the loop, a drag over
// measures makes them the loop, as on the desktop; the position panel then gives the length
// of one pass, from the native note list's times of the loop's first measure and the next.
async function choosesOnTheRoll(page) {
    const { listed, notes } = await wholePieceInSight(page);
    // The step of the first time through a measure, and when its first note sounds.
    const first = (measure) => {
        const at = listed.findIndex((row) => row[5] === String(measure));
        return { step: notes[at].onStep, on: Number(listed[at][3]) };
    };
    const pointAt = (measure) => page.evaluate((step) => window.sorvane.scorePoint(step + 0.5),
        first(measure).step);
    const fields = () => page.evaluate(() => ["#start-measure", "#loop-to"]
        .map((field) => document.querySelector(field).value));
    await page.evaluate(() => { document.querySelector("#loop-to").value = "7"; });
    const click = await pointAt(3);
    await page.mouse.click(click.x, click.y);
    expect("a click on measure 3 makes it the start and ends the loop", await fields(), ["3", ""]);
    const from = await pointAt(3);
    const to = await pointAt(5);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(to.x, to.y, { steps: 4 });
    await page.mouse.up();
    expect("a drag from measure 3 to 5 makes them the loop", await fields(), ["3", "5"]);
    // Measured in the Worker: "--:--" until then.
    await page.waitForFunction(() => !document.querySelector("#position-time").textContent.endsWith("-"));
    expect("the position panel gives the length of one pass of the loop", await page.evaluate(() =>
        document.querySelector("#position-time").textContent),
    `${table.pos_loop_total.en} ${timeText(first(6).on - first(3).on)}`);
    await page.evaluate(() => {
        document.querySelector("#start-measure").value = "1";
        document.querySelector("#loop-to").value = "";
        document.querySelector("#loop-to").dispatchEvent(new Event("change"));
    });
}

// Every label of the page is its key's text in the C++ table, in either language.
async function labelsFollowTheLanguage(page) {
    for (const lang of [...LANGUAGES].reverse()) {
        await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
        const shown = await page.evaluate(() => [...document.querySelectorAll("[data-text]")]
            .map((element) => [element.dataset.text, element.textContent.trim()]));
        expect(`${lang}: the page has its labels (${shown.length})`, shown.length > 30, true);
        expect(`${lang}: every label is the table's text`,
            shown.filter(([key, text]) => table[key]?.[lang] !== text), []);
        expect(`${lang}: the page says its language`, await page.evaluate(() => document.documentElement.lang),
            lang === "jp" ? "ja" : "en");
    }
}

// A workbook dropped on the page opens as one picked does.
async function opensWhatIsDropped(page) {
    const bytes = [...readFileSync(sample)];
    await page.evaluate((content) => {
        const dropped = new DataTransfer();
        dropped.items.add(new File([new Uint8Array(content)], "dropped.xlsx"));
        for (const type of ["dragenter", "dragover", "drop"]) {
            document.querySelector("#log").dispatchEvent(
                new DragEvent(type, { dataTransfer: dropped, bubbles: true, cancelable: true }));
        }
    }, bytes);
    await page.waitForFunction(() => window.sorvane.workbookNames().includes("dropped.xlsx"));
    const lang = await page.evaluate(() => window.sorvane.lang());
    expect("a dropped workbook is logged and its sheets listed",
        [(await logged(page)).at(-1), await page.evaluate(() => window.sorvane.sheetNames())],
        [table.msg_file_ok[lang] + "dropped.xlsx", [SHEET]]);
}

async function checksAsTheNativePlayer(page) {
    const typos = join(scratch, "typos.xlsx");
    execFileSync("/usr/bin/python3", [join(sourceDir, "tests/web/typo_workbook.py"), sample, SHEET, typos]);
    await loadThroughFileInput(page, typos, "typos.xlsx");
    for (const lang of LANGUAGES) {
        await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
        await page.evaluate((sheet) => window.sorvane.selectSheet(sheet), SHEET);
        const said = await page.evaluate(() => window.sorvane.check());
        // The dialog's table, a row a line and its cells joined by tabs, as the checker wrote it.
        const shown = await page.evaluate(() => [...document.querySelector("#check-table").tBodies[0].rows]
            .map((row) => [...row.cells].map((cell) => cell.textContent).join("\t") + "\n").join(""));
        await page.evaluate(() => document.querySelector("#check-dialog").close());
        const expected = native(["--lang", lang, "--check", typos, SHEET], { allowStatus: [1] });
        expect(`${lang}: Check Sheet says what --check says`, said, expected);
        expect(`${lang}: the check's dialog shows it`, shown, expected);
    }
}

// The file the browser saved under `name` in `directory`, once it is complete.
async function downloaded(directory, name) {
    const path = join(directory, name);
    while (!existsSync(path)) {
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    return [...readFileSync(path)];
}

async function exportsTheNativeFile(page) {
    await page.evaluate(() => {
        document.querySelector("#workbook-list").selectedIndex = 0;
        document.querySelector("#workbook-list").dispatchEvent(new Event("change"));
    });
    await page.evaluate((sheet) => window.sorvane.selectSheet(sheet), SHEET);
    const cdp = await page.createCDPSession();
    for (const [at, { fields, options }] of EXPORT_SETTINGS.entries()) {
        await page.evaluate((values) => {
            for (const [selector, value] of Object.entries(values)) {
                document.querySelector(selector).value = value;
            }
        }, fields);
        const downloads = mkdtempSync(join(scratch, "downloads-"));
        await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
        await page.click("#export-midi");
        // Named as the desktop names the export: the sheet's name.
        const bytes = await downloaded(downloads, `${SHEET}.mid`);
        const file = join(scratch, `export-${at}.mid`);
        native([...options, "--export-midi", file, sample, SHEET]);
        expect(`download ${at} (${options.join(" ") || "as it stands"}) is --export-midi's file`,
            bytes, [...readFileSync(file)]);
    }
}

// Once loaded, the page opens again without its site, opens the sample and plays it.
async function worksOffline(session) {
    const page = session.page;
    await page.evaluate(() => navigator.serviceWorker.ready);
    session.takeSiteAway();
    await page.reload();
    await page.waitForFunction(() => window.sorvane?.ready, { timeout: 60_000 });
    await page.evaluate(() => document.querySelector("#open-sample").click());
    await page.waitForFunction(() => window.sorvane.workbookNames().includes("ode_to_joy.xlsx"));
    await startOver(page, "en");
    await page.evaluate(() => window.sorvane.playThrough(0.5));
    expect("offline, the sample plays as the native player plays it", runLines(await logged(page), "en"),
        linesOf(native(["--lang", "en", sample, SHEET])));
}

const session = await openPage(site, { chromium });
if (!session) {
    console.log(`no ${chromium}: skipped`);
    process.exit(SKIPPED);
}
try {
    await loadThroughFileInput(session.page, sample, "ode_to_joy.xlsx");
    await playsAsTheNativePlayer(session.page);
    await scoreViewDrawsTheRoll(session.page);
    await playHeadFollowsTheRun(session.page);
    await choosesOnTheRoll(session.page);
    await pausesAndStops(session.page);
    await labelsFollowTheLanguage(session.page);
    await opensWhatIsDropped(session.page);
    await checksAsTheNativePlayer(session.page);
    await exportsTheNativeFile(session.page);
    await worksOffline(session);
    expect("the page threw nothing", session.errors, []);
} finally {
    await session.close();
    rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures.length === 0 ? 0 : 1);
