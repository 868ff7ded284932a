// Opens a page of the served site in headless chromium: what the page test, the
// synthesizer's test, the browser benchmarks and the screenshot of the page share. No
// display, sound card or MIDI device needed.
import { existsSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { serveSite } from "./site_server.mjs";

const require = createRequire(import.meta.url);

export const CHROMIUM = "/usr/bin/chromium";

// puppeteer-core from the repository's node_modules (npm ci).
function loadPuppeteer() {
    try {
        return require("puppeteer-core");
    } catch (error) {
        throw new Error(`puppeteer-core is not installed (npm ci in the source tree): ${error.message}`);
    }
}

// The site served from `siteRoot` (with `pages` of the caller's own, see serveSite) and
// `path` opened in a fresh headless chromium; null when there is no `chromium`. The
// browser lets audio start without a click unless `autoplay` is false, as a person's
// browser does. `errors` gathers what the page threw, `consoleErrors` what it logged as
// errors (a missing file among them).
export async function openSession(siteRoot, {
    chromium = CHROMIUM, pages = {}, path = "/", width = 1200, height = 900, autoplay = true,
} = {}) {
    if (!existsSync(chromium)) {
        return null;
    }
    const site = await serveSite(siteRoot, pages);
    // As root chromium runs only without its sandbox; the page is our own. The browser's
    // own calls home (updates, sync, field trials) are left out: a machine without a
    // network refuses them by the dozen, and the tests need none of them.
    const args = [
        "--no-sandbox", "--disable-background-networking", "--disable-component-update",
        "--disable-sync", "--no-first-run", "--disable-quic",
    ];
    if (autoplay) {
        args.push("--autoplay-policy=no-user-gesture-required");
    }
    const browser = await loadPuppeteer().launch({ executablePath: chromium, headless: true, args });
    const page = await browser.newPage();
    const errors = [];
    const consoleErrors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("console", (message) => {
        if (message.type() === "error") {
            consoleErrors.push(message.text());
        }
    });
    await page.setViewport({ width, height });
    await page.goto(site.url + path);
    return {
        page,
        browser,
        site,
        errors,
        consoleErrors,
        // The site stops answering; the page stays open.
        takeSiteAway: () => site.close(),
        async close() {
            await browser.close();
            await site.close();
        },
    };
}

// The page itself, once it is ready (its test hook in place).
export async function openPage(siteRoot, options = {}) {
    const session = await openSession(siteRoot, options);
    await session?.page.waitForFunction(() => window.sorvane?.ready, { timeout: 60_000 });
    return session;
}

// A page of its own holding synth_harness.js, which renders what the site's synthesizer
// makes of messages sent over its port.
export async function openSynthHarness(siteRoot, options = {}) {
    const harness = await readFile(new URL("./synth_harness.js", import.meta.url), "utf8");
    const pages = {
        "/test.html": '<!doctype html><meta charset="utf-8"><title>Sorvane synthesizer test</title>',
        "/harness.js": harness,
    };
    return openSession(siteRoot, { ...options, pages, path: "/test.html" });
}

// A workbook opened as a person opens it: through the page's file input.
export async function loadThroughFileInput(page, path, name) {
    const input = await page.$("#file-input");
    await input.uploadFile(path);
    await page.waitForFunction((wanted) => window.sorvane.workbookNames().includes(wanted), {}, name);
}
