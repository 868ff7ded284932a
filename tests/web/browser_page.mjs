// Opens a page of the built site (scripts/web_synth.sh) in headless chromium, for the
// browser tests and benchmarks: no display, sound card or MIDI device needed.

import { readFile } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { serveDirectory } from "./static_server.mjs";

const PAGE = '<!doctype html><meta charset="utf-8"><title>Sorvane synthesizer test</title>';

export async function openTestPage(browserPath, siteDir) {
    const { default: puppeteer } = await import("puppeteer-core");
    const harness = await readFile(fileURLToPath(new URL("./synth_harness.js", import.meta.url)), "utf8");
    const server = await serveDirectory(siteDir, { "/test.html": PAGE, "/harness.js": harness });
    // As root chromium refuses its sandbox; the page is our own.
    const browser = await puppeteer.launch({
        executablePath: browserPath,
        headless: true,
        args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
    });
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    page.on("console", (message) => {
        if (message.type() === "error") {
            errors.push(message.text());
        }
    });
    await page.goto(`${server.url}/test.html`);
    return {
        page,
        server,
        browser,
        errors,
        async close() {
            await browser.close();
            await server.close();
        },
    };
}
