// Opens the served site in headless chromium and waits for the page to be ready: what the
// page test and the screenshot share.
import { existsSync } from "node:fs";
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

export async function openPage(siteRoot, { chromium = CHROMIUM, width = 1200, height = 900 } = {}) {
    if (!existsSync(chromium)) {
        return null;
    }
    const site = await serveSite(siteRoot);
    const browser = await loadPuppeteer().launch({
        executablePath: chromium,
        headless: true,
        // As root chromium runs only without its sandbox; the page is our own.
        args: ["--no-sandbox", "--autoplay-policy=no-user-gesture-required"],
    });
    const page = await browser.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.setViewport({ width, height });
    await page.goto(site.url);
    await page.waitForFunction(() => window.sorvane?.ready, { timeout: 60_000 });
    return {
        page,
        errors,
        // The site stops answering; the page stays open.
        takeSiteAway: () => site.close(),
        async close() {
            await browser.close();
            site.close();
        },
    };
}

// A workbook opened as a person opens it: through the page's file input.
export async function loadThroughFileInput(page, path, name) {
    const input = await page.$("#file-input");
    await input.uploadFile(path);
    await page.waitForFunction((wanted) => window.sorvane.workbookNames().includes(wanted), {}, name);
}
