// The page's roll (web/app/piece_roll.js) over the core module's rolls of the sample and of
// random sheets, under node: its look-ups find what going through every note and measure
// finds, and the positions of a run walked to its end land on every step of the roll in
// turn, through repeats, endings and jumps, each step lasting its measure's share, and each
// pass of a loop on the steps of the measures it plays.
//
//   node tests/web/piece_roll_test.mjs SORVANE_CORE_MJS SOURCE_DIR
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { importCore } from "./core_module.mjs";
import { expect, finish } from "./verdicts.mjs";

const [modulePath, sourceDir] = process.argv.slice(2);
const { PieceRoll } = await import(pathToFileURL(join(sourceDir, "web/app/piece_roll.js")).href);
const CONF = join(sourceDir, "examples/sorvane.conf");
const RANDOM_WORKBOOKS = 6;
const WINDOWS = 40;  // step ranges looked up in each roll, besides each measure's own

// The step ranges [from, to) a roll is asked about: the whole piece and past its ends, each
// measure's own, and ranges spread over it by a fixed rule.
function windows(roll) {
    const { stepsBefore, steps } = roll.measures;
    const spread = [...Array(WINDOWS).keys()].map((at) => {
        const from = Math.floor(((at * 7919) % 101) / 100 * (roll.steps + 4)) - 2;
        return [from, from + 1 + ((at * 31) % 17)];
    });
    return [[0, roll.steps], [-5, roll.steps + 5], [roll.steps, roll.steps + 3],
        ...[...stepsBefore].map((before, at) => [before, before + steps[at]]), ...spread];
}

function everyNoteIn(roll, from, to) {
    const { onStep, offStep } = roll.notes;
    return [...onStep.keys()].filter((at) => onStep[at] < to && Math.max(offStep[at], onStep[at] + 1) > from);
}

function everyMeasureIn(roll, from, to) {
    const { stepsBefore, steps } = roll.measures;
    const found = [...stepsBefore.keys()].filter((at) => stepsBefore[at] + steps[at] > from && stepsBefore[at] < to);
    return found.length === 0 ? null : [found[0], found.at(-1) + 1];
}

function checkLookUps(what, roll) {
    const notes = [];
    const measures = [];
    for (const [from, to] of windows(roll)) {
        const visited = [];
        roll.forNotesIn(from, to, (index) => visited.push(index));
        notes.push(JSON.stringify(visited) === JSON.stringify(everyNoteIn(roll, from, to)) ? "" : `${from}-${to}`);
        const [first, end] = roll.measuresIn(from, to);
        const expected = everyMeasureIn(roll, from, to);
        measures.push((expected === null ? first === end : first === expected[0] && end === expected[1])
            ? "" : `${from}-${to}`);
    }
    expect(`${what}: the notes in each range`, notes.filter(Boolean), []);
    expect(`${what}: the measures in each range`, measures.filter(Boolean), []);
    const { stepsBefore } = roll.measures;
    const misplaced = [...Array(roll.steps + 2).keys()].filter((step) => roll.measureAt(step) !==
        Math.max(0, [...stepsBefore].findLastIndex((before) => before <= step)));
    expect(`${what}: the measure at each step`, misplaced, []);
}

// A run of `settings` walked for `seconds` at most: its positions, and whether it ended.
function walkRun(core, opened, sheet, settings, seconds) {
    const run = new core.Run(opened.workbook, opened.rowMap, sheet, settings, "en");
    const positions = [];
    let state = "going";
    for (let until = 1; state === "going" && until < seconds; until += 1) {
        const slice = run.advance(until);
        positions.push(...slice.positions);
        state = slice.state;
    }
    const ended = state === "over" && !run.outcome().endless;
    run.delete();
    return { positions, ended };
}

// The steps of the roll the positions land on, one after another as the view follows them.
function placesOf(roll, positions, startMeasure = null) {
    let from = 0;
    return positions.map((position) => {
        const place = roll.place(position, from, startMeasure);
        from = place?.measure ?? from;
        return place?.step ?? null;
    });
}

// A run walked to its end from the first measure: where each of its positions lands.
function checkPlaces(what, core, opened, sheet, roll) {
    const { positions, ended } = walkRun(core, opened, sheet, {}, 3600);
    if (!ended || roll.failure !== null) {
        return false;
    }
    const places = placesOf(roll, positions);
    expect(`${what}: the run's positions land on every step in turn`, places, [...Array(roll.steps).keys()]);
    const lasting = positions.slice(0, -1).map((position, at) =>
        Math.abs(positions[at + 1].time - position.time - roll.stepSeconds(roll.measureAt(at), 1)) < 1e-6);
    expect(`${what}: each step lasts its measure's share`, lasting.filter((fits) => !fits).length, 0);
    return true;
}

// The sample looped from measure 3 to 6 (a jump back to measure 1 waits after measure 8):
// each pass lands on the same steps in turn, those of measures 3 to 6 the first time through.
function checkLoop(core, opened, roll) {
    const { positions } = walkRun(core, opened, "Ode to Joy", { startMeasure: 3, loopTo: 6 }, 40);
    const places = placesOf(roll, positions, 3);
    const { number, stepsBefore, steps } = roll.measures;
    const first = number.indexOf(3);
    const last = number.indexOf(6);
    const pass = [...Array(stepsBefore[last] + steps[last] - stepsBefore[first]).keys()]
        .map((at) => stepsBefore[first] + at);
    expect("sample looped from 3 to 6: each pass on the steps of its first time through",
        places, positions.map((position) => pass[position.passIndex]));
    expect("sample looped from 3 to 6: several passes", positions.at(-1).pass > 2, true);
}

const core = await (await importCore(modulePath))();
const rowMap = core.loadRowMap(readFileSync(CONF, "utf8"), "en").rowMap;
const scratch = mkdtempSync(join(tmpdir(), "piece-roll-"));
try {
    const made = spawnSync("python3", [join(sourceDir, "tests/tools/random_sheets.py"), scratch,
        String(RANDOM_WORKBOOKS), "--seed", "5"], { encoding: "utf8" });
    if (made.status !== 0) {
        throw new Error(`random_sheets.py failed: ${made.stderr}`);
    }
    const manifest = JSON.parse(readFileSync(join(scratch, "manifest.json"), "utf8"));
    const pieces = [{ file: join(sourceDir, "examples/ode_to_joy.xlsx"), sheet: "Ode to Joy" },
        ...manifest.workbooks.flatMap((book) => book.sheets.map((sheet) => ({ file: join(scratch, book.file),
            sheet: sheet.name })))];
    let placed = 0;
    for (const { file, sheet } of pieces) {
        const workbook = core.openWorkbook(readFileSync(file));
        const opened = { workbook, rowMap };
        const roll = new PieceRoll(core.pieceRoll(workbook, rowMap, sheet, {}, "en"), 1);
        const what = `${file.split("/").at(-1)} / ${sheet} (${roll.notes.count} notes, ${roll.steps} steps)`;
        checkLookUps(what, roll);
        placed += checkPlaces(what, core, opened, sheet, roll) ? 1 : 0;
        if (sheet === "Ode to Joy") {
            checkLoop(core, opened, roll);
        }
        workbook.delete();
    }
    expect("runs followed to their end", placed >= 4, true);
} finally {
    rmSync(scratch, { recursive: true, force: true });
    rowMap.delete();
}
finish();
