// How long a visitor waits for the first note: the page served from a built site is opened
// once (its SoundFont then kept in the Cache API, its files by the service worker), and in
// each run reloaded, the sample opened with a click on "Open the Sample" and, as soon as its
// sheet is listed, played with a click on Play on the built-in synthesizer. The time runs
// from the click that opens the sample to the moment the first note sounds: the frame of
// the first Note On the synthesizer renders, on the page's clock (AudioContext's output
// timestamp). Prints each run, then p50 and max of the whole and of its parts. The page's
// share leaves out the benchmark's own reaction (from the sheet listed to its click on Play:
// puppeteer's round trips to the browser), which a visitor's reaction replaces.
//   node bench/web/first_note.mjs [SITE [RUNS]]     (default build-web/site, 7 runs)
// CHROMIUM names the browser (default /usr/bin/chromium). The browser asks for a click
// before audio starts, as a visitor's does.
import { fileURLToPath } from "node:url";
import { percentiles } from "../../tests/web/onsets.mjs";
import { CHROMIUM, openPage } from "../../tests/web/page_session.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
const site = process.argv[2] ?? `${root}/build-web/site`;
const runs = Number(process.argv[3] ?? 7);
const chromium = process.env.CHROMIUM ?? CHROMIUM;
const SHEET = "Ode to Joy";
const GOAL_MILLISECONDS = 300;
// A visitor reads the page a moment before clicking: the core Worker has loaded by then.
const SETTLE_MILLISECONDS = 500;

// In the page: the performance time of each pointerdown, and of the sheet's first listing.
function watchThePage() {
    window.bench = { downs: [], listed: null };
    document.addEventListener("pointerdown", (event) => window.bench.downs.push({
        time: performance.now(),
        target: event.target.id,
    }), { capture: true });
    const sheets = document.getElementById("sheet-list");
    new MutationObserver(() => {
        if (window.bench.listed === null && sheets.options.length > 0) {
            window.bench.listed = performance.now();
        }
    }).observe(sheets, { childList: true, subtree: true });
    window.bench.firstNote = window.sorvane.nextNoteOn();
}

// The middle of a button, where the mouse clicks it.
async function middleOf(page, selector) {
    const box = await (await page.$(selector)).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
}

async function oneRun(page) {
    await page.reload();
    await page.waitForFunction(() => window.sorvane?.ready, { timeout: 60_000 });
    await new Promise((resolve) => setTimeout(resolve, SETTLE_MILLISECONDS));
    await page.evaluate(watchThePage);
    // Found beforehand, so that the click on Play is a mouse's press and release alone.
    const play = await middleOf(page, "#play");
    await page.click("#open-sample");
    await page.waitForFunction((sheet) => window.sorvane.sheetNames().includes(sheet),
        { polling: "mutation" }, SHEET);
    await page.mouse.click(...play);
    const note = await page.evaluate(() => window.bench.firstNote);
    const { downs, listed } = await page.evaluate(() => window.bench);
    const clicked = downs.map((down) => down.target).join(", ");
    if (clicked !== "open-sample, play") {
        throw new Error(`the clicks fell on ${clicked}`);
    }
    const [open, played] = downs.map((down) => down.time);
    const waited = (await page.evaluate(() => window.sorvane.logLines()))
        .includes(await page.evaluate(() => window.sorvane.texts().msg_synth_starting));
    await page.click("#stop");
    await page.evaluate(() => window.sorvane.untilEnded());
    if (note.performanceTime === null) {
        throw new Error("the AudioContext gives no output timestamp");
    }
    return {
        total: note.performanceTime - open,
        share: listed - open + note.performanceTime - played,
        listing: listed - open,
        reaction: played - listed,
        playing: note.performanceTime - played,
        late: note.late * 1000,
        waited,
    };
}

const session = await openPage(site, { chromium, autoplay: false });
if (!session) {
    console.error(`no ${chromium}`);
    process.exit(1);
}
const { page } = session;
try {
    // The first visit: the site's files and the SoundFont are kept for the next ones.
    await page.evaluate(() => navigator.serviceWorker?.ready);
    await page.evaluate(async () => (await import("./audio/sound_font_cache.js")).loadSoundFont("./audio/TimGM6mb.sf2"));
    const results = [];
    for (let run = 0; run < runs; ++run) {
        const result = await oneRun(page);
        results.push(result);
        console.log(`run ${run + 1}: ${result.total.toFixed(0)} ms (open → sheet listed ` +
            `${result.listing.toFixed(0)}, listed → Play ${result.reaction.toFixed(0)}, Play → first note ` +
            `${result.playing.toFixed(0)}; note ${result.late.toFixed(1)} ms late on its frame` +
            `${result.waited ? "; Play waited for the synthesizer" : ""})`);
    }
    const summary = (key) => {
        const { p50, max } = percentiles(results.map((result) => result[key]));
        return `p50 ${p50.toFixed(0)} ms, max ${max.toFixed(0)} ms`;
    };
    console.log(`open → first note: ${summary("total")}`);
    console.log(`  open → sheet listed: ${summary("listing")}`);
    console.log(`  sheet listed → Play (the benchmark's reaction): ${summary("reaction")}`);
    console.log(`  Play → first note: ${summary("playing")}`);
    console.log(`the page's share (open → listed, Play → first note): ${summary("share")} ` +
        `(goal ${GOAL_MILLISECONDS} ms)`);
    const errors = [...session.errors, ...session.consoleErrors];
    if (errors.length > 0) {
        console.log(`the page said: ${errors.join(" | ")}`);
    }
} finally {
    await session.close();
}
