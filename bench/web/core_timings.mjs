// How long the page's core module takes under node: loading it, and opening, checking and
// exporting a sheet (the first call, which includes the engine's compiling, then the
// fastest of a few more), and a run walked in slices of several sizes (each call's time).
//   node bench/web/core_timings.mjs [CORE_MODULE [WORKBOOK SHEET]]
// The defaults: build-web/sorvane-core.mjs, and the sample score.
import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { importCore } from "../../tests/web/core_module.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const [moduleArg, workbookArg, sheet = "Ode to Joy"] = process.argv.slice(2);
const modulePath = resolve(moduleArg ?? join(root, "build-web", "sorvane-core.mjs"));
const workbookPath = resolve(workbookArg ?? join(root, "examples", "ode_to_joy.xlsx"));
const SLICES = [0.05, 0.3, 2];  // seconds of run time per advance
const REPEATS = 5;
const LIMIT = 600;  // seconds of run time a run is walked at most

const milliseconds = (ms) => `${ms.toFixed(ms < 1 ? 3 : 1)} ms`;

function timed(call) {
    const start = performance.now();
    const result = call();
    return [performance.now() - start, result];
}

// The first time, and the fastest of the repeats.
function firstAndFastest(call) {
    const times = [];
    for (let at = 0; at < REPEATS; ++at) {
        times.push(timed(call)[0]);
    }
    return `first ${milliseconds(times[0])}, then ${milliseconds(Math.min(...times.slice(1)))}`;
}

const loading = performance.now();
const instantiate = await importCore(modulePath);
const instantiating = performance.now();
const core = await instantiate();
console.log(`importing the module: ${milliseconds(instantiating - loading)}, compiling and ` +
    `instantiating the wasm: ${milliseconds(performance.now() - instantiating)}`);

const { rowMap } = core.loadRowMap(readFileSync(join(root, "examples", "sorvane.conf"), "utf8"),
    "jp");
const bytes = readFileSync(workbookPath);
console.log(`openWorkbook (${bytes.length} bytes): ` +
    firstAndFastest(() => core.openWorkbook(bytes).delete()));
const workbook = core.openWorkbook(bytes);
console.log(`checkSheet: ${firstAndFastest(() => core.checkSheet(workbook, rowMap, sheet, "en"))}`);
console.log("exportMidi: " +
    firstAndFastest(() => core.exportMidi(workbook, rowMap, sheet, {}, "jp")));
for (const slice of SLICES) {
    const run = new core.Run(workbook, rowMap, sheet, {}, "jp");
    const times = [];
    let state = "going";
    for (let until = slice; state !== "over" && until <= LIMIT; until += slice) {
        const [time, walked] = timed(() => run.advance(until));
        times.push(time);
        state = walked.state;
    }
    run.delete();
    times.sort((a, b) => a - b);
    const total = times.reduce((sum, time) => sum + time, 0);
    console.log(`advance by ${slice} s: ${times.length} calls, median ` +
        `${milliseconds(times[times.length >> 1])}, 99th percentile ` +
        `${milliseconds(times[Math.floor(times.length * 0.99)])}, longest ` +
        `${milliseconds(times.at(-1))}, all ${milliseconds(total)}`);
}
workbook.delete();
rowMap.delete();
