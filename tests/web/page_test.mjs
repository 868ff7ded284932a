// The page in headless chromium against the native player: the sample loaded through the
// file input and played on the virtual output logs the native run's lines; the labels are
// the C++ table's texts in either language; Check Sheet says what `--check` says; the MIDI
// download is `--export-midi`'s file byte for byte.
//
//   node tests/web/page_test.mjs SITE_DIR NATIVE_SORVANE_PLAY SOURCE_DIR [CHROMIUM]
//
// Exits 77 (skipped) when there is no chromium.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { CHROMIUM, loadThroughFileInput, openPage } from "./page_session.mjs";
import { readTextsTable } from "./texts_table.mjs";

const SKIPPED = 77;
const SHEET = "Ode to Joy";
const LANGUAGES = ["jp", "en"];
// Labels of the page and the texts they show, each a kind of element the page labels.
const LABELS = [
    ["#play", "play_btn_play"],
    ["#clear-log", "btn_clear_log"],
    ["#check-sheet", "btn_check"],
    ["label[for=speed]", "play_speed"],
    ["label[for=loop-to]", "play_loop_to"],
    ["#privacy", "web_privacy"],
    ["#open-sample", "web_open_sample"],
];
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

async function playsTheNativeLines(page) {
    for (const lang of LANGUAGES) {
        await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
        await page.evaluate(() => document.querySelector("#clear-log").click());
        await page.evaluate((sheet) => window.sorvane.selectSheet(sheet), SHEET);
        await page.evaluate(() => window.sorvane.playThrough(0.5));
        const logged = await page.evaluate(() => window.sorvane.logLines());
        const first = logged.indexOf(table.msg_play_start[lang]);
        const last = logged.indexOf(table.msg_play_end[lang]);
        const expected = linesOf(native(["--lang", lang, sample, SHEET]));
        expect(`${lang}: the run's log lines are the native player's`, logged.slice(first, last + 1), expected);
        const received = await page.evaluate(() => window.sorvane.received());
        const noteOns = received.filter((message) => (message.bytes[0] & 0xf0) === 0x90 && message.bytes[2] > 0);
        const stepLines = expected.filter((line) => line.startsWith("["));
        expect(`${lang}: the output received a note for every voice of every step line`,
            noteOns.length, stepLines.reduce((count, line) => count + line.split(" ").length - 1, 0));
    }
}

async function labelsFollowTheLanguage(page) {
    for (const lang of [...LANGUAGES].reverse()) {
        await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
        const shown = await page.evaluate((selectors) => selectors.map((selector) =>
            document.querySelector(selector).textContent.trim()), LABELS.map(([selector]) => selector));
        expect(`${lang}: the labels are the table's texts`, shown, LABELS.map(([, key]) => table[key][lang]));
        expect(`${lang}: the page says its language`, await page.evaluate(() => document.documentElement.lang),
            lang === "jp" ? "ja" : "en");
    }
}

async function checksAsTheNativePlayer(page) {
    const typos = join(scratch, "typos.xlsx");
    execFileSync("/usr/bin/python3", [join(sourceDir, "tests/web/typo_workbook.py"), sample, SHEET, typos]);
    await loadThroughFileInput(page, typos, "typos.xlsx");
    for (const lang of LANGUAGES) {
        await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
        await page.evaluate((sheet) => window.sorvane.selectSheet(sheet), SHEET);
        const said = await page.evaluate(() => window.sorvane.check());
        const shown = await page.evaluate(() => document.querySelector("#check-text").textContent);
        await page.evaluate(() => document.querySelector("#check-dialog").close());
        const expected = native(["--lang", lang, "--check", typos, SHEET], { allowStatus: [1] });
        expect(`${lang}: Check Sheet says what --check says`, said, expected);
        expect(`${lang}: the check's dialog shows it`, shown, expected);
    }
}

async function exportsTheNativeFile(page) {
    await page.evaluate(() => {
        document.querySelector("#workbook-list").selectedIndex = 0;
        document.querySelector("#workbook-list").dispatchEvent(new Event("change"));
    });
    await page.evaluate((sheet) => window.sorvane.selectSheet(sheet), SHEET);
    for (const [at, { fields, options }] of EXPORT_SETTINGS.entries()) {
        await page.evaluate((values) => {
            for (const [selector, value] of Object.entries(values)) {
                document.querySelector(selector).value = value;
            }
        }, fields);
        const bytes = await page.evaluate(() => window.sorvane.exportMidi());
        const file = join(scratch, `export-${at}.mid`);
        native([...options, "--export-midi", file, sample, SHEET]);
        expect(`export ${at} (${options.join(" ") || "as it stands"}) is --export-midi's file`,
            bytes, [...readFileSync(file)]);
    }
}

const session = await openPage(site, { chromium });
if (!session) {
    console.log(`no ${chromium}: skipped`);
    process.exit(SKIPPED);
}
try {
    await loadThroughFileInput(session.page, sample, "ode_to_joy.xlsx");
    await playsTheNativeLines(session.page);
    await labelsFollowTheLanguage(session.page);
    await checksAsTheNativePlayer(session.page);
    await exportsTheNativeFile(session.page);
    expect("the page threw nothing", session.errors, []);
} finally {
    await session.close();
    rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures.length === 0 ? 0 : 1);
