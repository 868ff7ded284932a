// The page playing the sample, as the README shows it: docs/web-page.png.
// usage: node tools/screenshots/take_web_page.mjs SITE_DIR OUTPUT.png [jp|en]
// The sample plays in real time on the output the page offers first (the built-in
// synthesizer, heard by nobody in headless chromium), so that the log and the position
// show a run under way; the shot is taken a few measures in, then the run is stopped.
import { loadThroughFileInput, openPage } from "../../tests/web/page_session.mjs";
import { fileURLToPath } from "node:url";

const [site, output, lang = "en"] = process.argv.slice(2);
const sample = fileURLToPath(new URL("../../examples/ode_to_joy.xlsx", import.meta.url));
const MEASURE_SHOWN = 4;

const session = await openPage(site, { width: 1280, height: 1000 });
if (!session) {
    console.error("no chromium");
    process.exit(1);
}
const { page } = session;
try {
    await page.evaluate((wanted) => window.sorvane.setLanguage(wanted), lang);
    await loadThroughFileInput(page, sample, "ode_to_joy.xlsx");
    await page.click("#play");
    await page.waitForFunction((measure) => window.sorvane.logLines().some((line) =>
        line.startsWith(`[${measure}:`)), { timeout: 60_000 }, MEASURE_SHOWN);
    await page.screenshot({ path: output, fullPage: true });
    await page.keyboard.press("Escape");
    await page.evaluate(() => window.sorvane.untilEnded());
} finally {
    await session.close();
}
