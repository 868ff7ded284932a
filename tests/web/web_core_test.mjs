// The page's core module (sorvane-core.mjs) against the native player, on the sample and on
// random workbooks (tests/tools/random_sheets.py): what the module checks, exports and plays
// must be what sorvane-play prints, writes and traces, and the roll it lists for the score
// view what `sorvane-play --notes` lists.
//
//   node web_core_test.mjs NATIVE_PLAYER CORE_MODULE [--workbooks N] [--seed S]
//
// The random sheets are those of N workbooks and the sheets among the next few that the
// native player fails to play.
// A run is walked in slices of several sizes and compared with `sorvane-play --clock virtual
// --trace`: its messages with their times, and its log lines with the player's standard
// output. A run that does not end within RUN_LIMIT seconds (a loop, a piece that repeats
// forever) is compared up to where it stands: its messages with the trace's before the
// module's clock, its lines with the start of the player's. Pause, resume and stop, which
// the player cannot be told on its simulated clock, are compared with the uninterrupted run.
// Prints each difference and "N passed, N failed"; exits 1 when anything differs.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const REPO_ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..", "..");
const CONF = join(REPO_ROOT, "examples", "sorvane.conf");
const SAMPLE = { workbook: join(REPO_ROOT, "examples", "ode_to_joy.xlsx"), sheet: "Ode to Joy",
    name: "sample", measures: [...Array(16).keys()].map((at) => at + 1), marks: [] };
const RANDOM_SHEETS = join(REPO_ROOT, "tests", "tools", "random_sheets.py");
const INSTRUMENTS_SOURCE = join(REPO_ROOT, "src", "midi", "instruments.cpp");

const WINDOWS = [0.05, 0.3, 7];  // seconds of run time walked per call
const RUN_LIMIT = 40;  // seconds of run time after which a run is compared as it stands
const EVERY_COLUMN = 1000000;  // a column budget no run here reaches
const FAILING_SEARCH = 28;  // further random workbooks searched for runs that fail
const RUN_FAILURE = 3;  // the player's exit status for a run that ended with "Error: "
const BACKWARD_MARK = /:\||CODA|D\.?S|D\.?C/;  // marks that can send the walk back

// ---------------------------------------------------------------------------------------
// The two players

async function loadCore(modulePath) {
    // The module emscripten writes for web, worker and node reaches for CommonJS's require
    // and __dirname under node, and would fetch its wasm, which node cannot from a file.
    globalThis.require = createRequire(import.meta.url);
    globalThis.__dirname = dirname(modulePath);
    const { default: createSorvane } = await import(pathToFileURL(modulePath).href);
    return createSorvane({ wasmBinary: readFileSync(modulePath.replace(/\.mjs$/, ".wasm")) });
}

function native(player, args, directory) {
    const done = spawnSync(player, args, { cwd: directory, encoding: "utf8",
        maxBuffer: 1 << 28, stdio: ["ignore", "pipe", "pipe"] });
    if (done.error) {
        throw done.error;
    }
    return { status: done.status, stdout: done.stdout, stderr: done.stderr };
}

function lines(text) {
    const all = text.split("\n");
    return all.at(-1) === "" ? all.slice(0, -1) : all;
}

// A message as the player's trace writes it: seconds to the microsecond, then the bytes
// (two for a program change or channel pressure).
function traceLine(seconds, status, data1, data2) {
    const micros = Math.round(seconds * 1e6);
    const hex = (byte) => byte.toString(16).toUpperCase().padStart(2, "0");
    const time = `${Math.floor(micros / 1e6)}.${String(micros % 1e6).padStart(6, "0")}`;
    const twoBytes = status >= 0xc0 && status < 0xe0;
    return `${time} ${hex(status)} ${hex(data1)}` + (twoBytes ? "" : ` ${hex(data2)}`);
}

function traceMicros(line) {
    const [whole, fraction] = line.split(" ")[0].split(".");
    return Number(whole) * 1e6 + Number(fraction);
}

// ---------------------------------------------------------------------------------------
// Walking a run

// Walks the run in slices of `window` seconds until it is over or past `limit`; `during`
// may act on it between slices. Returns what it sent and said, slice by slice joined.
function walk(run, window, limit, during = () => {}) {
    const walked = emptyWalk();
    for (let until = window; ; until += window) {
        const slice = run.advance(until);
        take(walked, slice);
        if (slice.state === "over" || until >= limit) {
            return walked;
        }
        during(walked, until);
    }
}

function emptyWalk() {
    return { messages: [], lines: [], positions: [], state: "going", now: 0, calls: 0 };
}

// Adds a slice that `advance` handed back to what was walked before it.
function take(walked, slice) {
    for (let at = 0; at < slice.times.length; ++at) {
        const [status, data1, data2] = slice.bytes.subarray(3 * at, 3 * at + 3);
        walked.messages.push({ time: slice.times[at], status, data1, data2,
            atOnce: slice.atOnce[at] === 1 });
    }
    walked.lines.push(...slice.lines);
    walked.positions.push(...slice.positions);
    walked.state = slice.state;
    walked.now = slice.now;
    walked.calls += 1;
}

const traced = (messages) => messages.map((m) => traceLine(m.time, m.status, m.data1, m.data2));
const isNoteOn = (m) => (m.status & 0xf0) === 0x90 && m.data2 > 0;
const isNoteOff = (m) => (m.status & 0xf0) === 0x80 ||
    ((m.status & 0xf0) === 0x90 && m.data2 === 0);

// The notes sounding after the trace's lines before `micros`, as "channel:note", once for
// each voice that holds it: two voices in unison are ended one by one.
function soundingBefore(trace, micros) {
    const voices = new Map();
    for (const line of trace) {
        if (traceMicros(line) >= micros) {
            break;
        }
        const [status, data1, data2] = line.split(" ").slice(1).map((byte) => parseInt(byte, 16));
        const message = { status, data1, data2 };
        const key = `${status & 0x0f}:${data1}`;
        if (isNoteOn(message)) {
            voices.set(key, (voices.get(key) ?? 0) + 1);
        } else if (isNoteOff(message) && voices.get(key) > 0) {
            voices.set(key, voices.get(key) - 1);
        }
    }
    return [...voices].flatMap(([key, count]) => Array(count).fill(key)).sort();
}

const noteKeys = (messages) => messages.map((m) => `${m.status & 0x0f}:${m.data1}`).sort();

// ---------------------------------------------------------------------------------------
// The cases

class Report {
    constructor() {
        this.passed = 0;
        this.failed = 0;
        this.runs = { whole: 0, failed: 0, cut: 0, messages: 0 };
    }

    // Compares two values as JSON; `what` names the case.
    same(what, expected, actual) {
        const a = JSON.stringify(expected);
        const b = JSON.stringify(actual);
        if (a === b) {
            this.passed += 1;
            return true;
        }
        this.failed += 1;
        console.log(`${what}: differs`);
        if (Array.isArray(expected) && Array.isArray(actual)) {
            const at = expected.findIndex((item, index) =>
                JSON.stringify(item) !== JSON.stringify(actual[index]));
            const from = at < 0 ? Math.min(expected.length, actual.length) : at;
            console.log(`  first difference at item ${from} of ${expected.length} (native) and ` +
                `${actual.length} (module)`);
            console.log(`  native: ${JSON.stringify(expected.slice(from, from + 3))}`);
            console.log(`  module: ${JSON.stringify(actual.slice(from, from + 3))}`);
        } else {
            console.log(`  native: ${a.slice(0, 400)}\n  module: ${b.slice(0, 400)}`);
        }
        return false;
    }

    true(what, condition, detail = "") {
        return this.same(what + (detail ? ` (${detail})` : ""), true, Boolean(condition));
    }
}

// The error a call of the module throws: an Error, whose words are returned.
function thrown(call) {
    try {
        call();
    } catch (error) {
        return error instanceof Error ? error.message : `not an Error: ${String(error)}`;
    }
    return null;
}

// The run settings of the table: the module's object and the player's options alike.
function runSettings(piece, instruments) {
    const numbers = piece.measures.length > 0 ? piece.measures : [1];
    let latest = Math.max(...numbers);  // a start from which every loop sounds
    for (const mark of piece.marks) {
        if (mark.measure !== null && BACKWARD_MARK.test(mark.text.toUpperCase())) {
            latest = Math.min(latest, mark.measure);
        }
    }
    const start = numbers[Math.floor(numbers.length / 2)] <= latest
        ? numbers[Math.floor(numbers.length / 2)] : latest;
    const defaultStart = latest < 1 ? { startMeasure: latest } : {};
    const defaultArgs = latest < 1 ? ["--start", String(latest)] : [];
    const sets = [
        { label: "plain", settings: { ...defaultStart }, args: [...defaultArgs] },
        { label: "transpose-speed-mute",
            settings: { ...defaultStart, transpose: -5, speed: 1.5, muted: "L" },
            args: [...defaultArgs, "--transpose", "-5", "--speed", "1.5", "--mute", "L"] },
        { label: "start", settings: { startMeasure: start }, args: ["--start", String(start)] },
    ];
    if (piece === SAMPLE) {
        sets.push(
            { label: "loop", settings: { startMeasure: 3, loopTo: 6 },
                args: ["--start", "3", "--loop-to", "6"] },
            { label: "practice-english", lang: "en",
                settings: { countIn: true, metronome: true, instrument: instruments.en[3],
                    volume: 100 },
                args: ["--count-in", "--metronome", "--instrument", instruments.en[3],
                    "--volume", "100", "--lang", "en"] },
            { label: "live-mute", settings: {}, live: (run) => run.setMuted("R_1,L"),
                args: ["--mute", "R_1,L"] },
            { label: "live-speed", settings: {}, live: (run) => run.setSpeed(1.5),
                args: ["--speed", "1.5"] },
            { label: "live-unmute", settings: { muted: "" }, args: [],
                live: (run) => {
                    run.setMuted("R");
                    run.setMuted("");
                } });
    }
    return sets;
}

function compareRun(report, core, player, opened, piece, set, directory) {
    const lang = set.lang ?? "jp";
    const walks = WINDOWS.map((window) => {
        const run = new core.Run(opened.workbook, opened.rowMap, piece.sheet, set.settings, lang);
        set.live?.(run);
        const walked = walk(run, window, RUN_LIMIT);
        walked.outcome = run.outcome();
        run.delete();
        return walked;
    });
    // Within the column budget of the furthest walk and one more, the player's run is the
    // module's as far as the module went.
    const budget = Math.max(...walks.map((w) => w.positions.length)) + 1;
    const ran = native(player, ["--conf", CONF, "--clock", "virtual", "--trace", "trace.txt",
        "--max-columns", String(walks.every((w) => w.state === "over") ? EVERY_COLUMN : budget),
        ...set.args, piece.workbook, piece.sheet], directory);
    const trace = lines(readFileSync(join(directory, "trace.txt"), "utf8"));
    const stdout = lines(ran.stdout);
    walks.forEach((walked, index) => {
        const what = `${piece.name} / ${piece.sheet} - ${set.label}, slices of ${WINDOWS[index]} s`;
        const texts = walked.lines.map((line) => line.text);
        report.runs.messages += walked.messages.length;
        if (walked.state === "over") {
            report.runs.whole += 1;
            report.runs.failed += walked.outcome.failure !== null ? 1 : 0;
            report.same(`${what}: messages`, trace, traced(walked.messages));
            report.same(`${what}: lines`, stdout, texts);
            report.same(`${what}: failed`, ran.status === RUN_FAILURE,
                walked.outcome.failure !== null);
        } else {
            report.runs.cut += 1;
            const before = trace.filter((line) => traceMicros(line) < Math.round(walked.now * 1e6));
            report.same(`${what}: messages so far`, before, traced(walked.messages));
            report.same(`${what}: lines so far`, stdout.slice(0, texts.length), texts);
        }
        report.true(`${what}: times in order, none past the clock`,
            walked.messages.every((m, at) => m.time <= walked.now &&
                (at === 0 || m.time >= walked.messages[at - 1].time)));
    });
    return walks[0];
}

// ---------------------------------------------------------------------------------------
// The roll and the length the score view and the position panel show

const microText = (seconds) => traceLine(seconds, 0x90, 0, 0).split(" ")[0];

function rollRows({ notes, voiceNames }) {
    const rows = ["voice,pitch,velocity,on,off,measure,step,cell"];
    for (let at = 0; at < notes.count; ++at) {
        rows.push([voiceNames[notes.voice[at]], notes.pitch[at], notes.velocity[at],
            microText(notes.on[at]), microText(notes.off[at]), notes.measure[at], notes.step[at],
            notes.cell[at]].join(","));
    }
    return rows;
}

// The roll is the note list of `sorvane-play --notes` with the same options; its measures and
// note steps are where the run (compared with the native trace above) was at each step, and
// the length is the music the run played, or one pass of its loop.
function compareRoll(report, core, player, opened, piece, set, directory, walked) {
    if (set.live) {
        return;  // the roll is drawn from the settings a run starts with
    }
    const what = `${piece.name} / ${piece.sheet} - ${set.label}, roll`;
    const listed = native(player, ["--conf", CONF, ...set.args, "--notes", piece.workbook,
        piece.sheet], directory);
    const roll = core.pieceRoll(opened.workbook, opened.rowMap, piece.sheet, set.settings,
        set.lang ?? "jp");
    report.same(`${what}: the notes are --notes'`, lines(listed.stdout), rollRows(roll));
    report.same(`${what}: fails as --notes does`, listed.status === RUN_FAILURE,
        roll.failure !== null);
    const length = core.pieceLength(opened.workbook, opened.rowMap, piece.sheet, set.settings,
        set.lang ?? "jp");
    report.same(`${what}: length and roll agree`, [length.known, length.steps],
        [roll.failure === null && !roll.endless, roll.steps]);
    if (walked.state !== "over" || walked.outcome.endless) {
        const secondPass = walked.positions.find((position) => position.pass === 2);
        if (secondPass && !set.settings.countIn) {
            report.same(`${what}: the length is one pass of the loop`,
                microText(secondPass.elapsed), microText(length.seconds));
        }
        return;
    }
    const { positions } = walked;
    const measures = [];
    positions.forEach((p, at) => {
        const last = measures.at(-1);
        if (last && last.section === p.section && last.number === p.measure &&
            last.firstStep + last.steps === p.step) {
            last.steps += 1;
        } else {
            measures.push({ section: p.section, number: p.measure, firstStep: p.step, steps: 1,
                stepsBefore: at, start: microText(p.time) });
        }
    });
    const m = roll.measures;
    report.same(`${what}: the measures are those the run played`, measures,
        [...m.number].map((number, at) => ({ section: m.section[at], number,
            firstStep: m.firstStep[at], steps: m.steps[at], stepsBefore: m.stepsBefore[at],
            start: microText(m.start[at]) })));
    const n = roll.notes;
    const misplaced = [...n.onStep].filter((step, at) => positions[step]?.measure !== n.measure[at] ||
        positions[step]?.step !== n.step[at] || n.offStep[at] < step || n.offStep[at] > roll.steps);
    report.same(`${what}: each note on the step the run struck it`, [], misplaced);
    if (walked.outcome.failure === null && !set.settings.countIn) {
        report.same(`${what}: the length is the music the run played`,
            microText(walked.outcome.played), microText(length.seconds));
    }
}

// A pause holds before a sounded step: the notes sounding end at once and sound again on
// resume, and the clock stands still meanwhile; otherwise the run is the one never paused.
function comparePauseAndStop(report, core, player, opened, directory) {
    const ran = native(player, ["--conf", CONF, "--clock", "virtual", "--trace", "trace.txt",
        SAMPLE.workbook, SAMPLE.sheet], directory);
    const trace = lines(readFileSync(join(directory, "trace.txt"), "utf8"));
    const stdout = lines(ran.stdout);
    const texts = core.texts("jp");
    for (const pauseAt of [10.1, 23.45]) {
        const what = `sample - pause at ${pauseAt} s`;
        const run = new core.Run(opened.workbook, opened.rowMap, SAMPLE.sheet, {}, "jp");
        const walked = emptyWalk();
        take(walked, run.advance(pauseAt));
        run.pause();
        const held = run.advance(pauseAt + 0.3);
        const heldNow = held.now;
        const heldWalk = emptyWalk();
        take(heldWalk, held);
        const silenced = heldWalk.messages;
        const waited = run.advance(pauseAt + 30);
        report.same(`${what}: paused, the clock standing`, ["paused", "paused", heldNow, 0],
            [held.state, waited.state, waited.now, waited.times.length]);
        report.true(`${what}: the held notes end at once`,
            silenced.length > 0 && silenced.every((m) => m.atOnce && isNoteOff(m)));
        report.same(`${what}: the notes sounding end`,
            soundingBefore(trace, Math.round(heldNow * 1e6)), noteKeys(silenced));
        run.resume();
        const resumed = emptyWalk();
        for (let until = pauseAt + 0.3; resumed.state !== "over"; until += 0.3) {
            take(resumed, run.advance(until));
        }
        run.delete();
        // The resumed run first strikes the held notes again, then plays its step.
        const stepStart = resumed.messages.findIndex((m) => !isNoteOn(m) || m.time !== heldNow);
        const struck = resumed.messages.slice(0, stepStart < 0 ? undefined : stepStart);
        report.same(`${what}: the same notes sound again`, noteKeys(silenced), noteKeys(struck));
        const rest = resumed.messages.filter((m) => !struck.includes(m));
        report.same(`${what}: the run is the one never paused`, trace,
            traced([...walked.messages, ...rest]));
        report.same(`${what}: its lines too`, stdout,
            [...walked.lines, ...held.lines, ...resumed.lines].map((line) => line.text));
    }
    // A stop ends what sounds at once and says the run's end.
    const what = "sample - stop at 17 s";
    const run = new core.Run(opened.workbook, opened.rowMap, SAMPLE.sheet, {}, "jp");
    const walked = walk(run, 0.3, 17);
    run.stop();
    const stopped = run.advance(17);
    const ended = emptyWalk();
    take(ended, stopped);
    report.same(`${what}: over with the end line`, ["over", [texts.msg_play_end]],
        [stopped.state, stopped.lines.map((line) => line.text)]);
    report.true(`${what}: the notes end at once`,
        ended.messages.length > 0 && ended.messages.every((m) => m.atOnce && isNoteOff(m)));
    report.same(`${what}: the notes sounding end`,
        soundingBefore(trace, Math.round(walked.now * 1e6)), noteKeys(ended.messages));
    report.same(`${what}: nothing after`, ["over", 0, 0],
        [run.advance(60).state, run.advance(60).times.length, run.advance(60).lines.length]);
    run.delete();
}

// The live controls change a run from its next step: a new speed spaces the steps by the
// new step's length, and muted voices end their notes and strike none.
function checkLiveChanges(report, core, opened) {
    const changeAt = 10;
    const sped = new core.Run(opened.workbook, opened.rowMap, SAMPLE.sheet, {}, "jp");
    let changedNow = null;
    const fast = walk(sped, 0.3, RUN_LIMIT, (walked, until) => {
        if (changedNow === null && until >= changeAt) {
            sped.setSpeed(2);
            changedNow = walked.now;
        }
    });
    sped.delete();
    // [the step's start, its length]
    const steps = fast.positions.slice(1).map((next, at) =>
        [fast.positions[at].time, next.time - fast.positions[at].time]);
    const length = steps[0][1];
    const before = steps.filter(([start]) => start < changedNow);
    const after = steps.filter(([start]) => start >= changedNow);
    report.true("sample - speed 2 from 10 s: the steps before keep their length",
        before.every(([, gap]) => Math.abs(gap - length) < 1e-9));
    report.true("sample - speed 2 from 10 s: the steps after take half",
        after.length > 0 && after.every(([, gap]) => Math.abs(gap - length / 2) < 1e-9));
    report.true("sample - speed 2 from 10 s: the play time follows",
        fast.positions.every((p) => Math.abs(p.elapsed - p.time) < 1e-9));

    const muted = new core.Run(opened.workbook, opened.rowMap, SAMPLE.sheet, {}, "jp");
    let mutedNow = null;
    const quiet = walk(muted, 0.3, 2 * RUN_LIMIT, (walked, until) => {
        if (mutedNow === null && until >= changeAt) {
            muted.setMuted("R,L");
            mutedNow = walked.now;
        }
    });
    muted.delete();
    const unmuted = traced(quiet.messages.filter((m) => m.time < mutedNow));
    const mutedMessages = quiet.messages.filter((m) => m.time >= mutedNow);
    const sounding = soundingBefore(unmuted, Math.round(mutedNow * 1e6));
    report.same("sample - every voice muted from 10 s: the notes sounding end",
        [true, sounding], [sounding.length > 0,
            noteKeys(mutedMessages.filter((m) => isNoteOff(m) && m.time === mutedNow))]);
    report.true("sample - every voice muted from 10 s: no note struck after",
        !mutedMessages.some(isNoteOn) && quiet.state === "over");
}

function compareChecksAndExports(report, core, player, opened, piece, directory) {
    const what = `${piece.name} / ${piece.sheet}`;
    const checked = native(player, ["--conf", CONF, "--lang", "en", "--check", piece.workbook,
        piece.sheet], directory);
    report.same(`${what}: check`, checked.stdout,
        core.checkSheet(opened.workbook, opened.rowMap, piece.sheet, "en"));
    const exports = [{ label: "export", settings: {}, args: [] }];
    if (piece === SAMPLE) {
        exports.push({ label: "export-settings", lang: "en",
            settings: { startMeasure: 5, transpose: 3, volume: 90, speed: 0.5, muted: "R_2" },
            args: ["--lang", "en", "--start", "5", "--transpose", "3", "--volume", "90",
                "--speed", "0.5", "--mute", "R_2"] });
    }
    for (const set of exports) {
        rmSync(join(directory, "out.mid"), { force: true });
        const exported = native(player, ["--conf", CONF, ...set.args, "--export-midi", "out.mid",
            piece.workbook, piece.sheet], directory);
        let bytes = null;
        const failure = thrown(() => {
            bytes = core.exportMidi(opened.workbook, opened.rowMap, piece.sheet, set.settings,
                set.lang ?? "jp");
        });
        if (exported.status === 0) {
            report.same(`${what}: ${set.label}`,
                [...readFileSync(join(directory, "out.mid"))], [...(bytes ?? [])]);
        } else {
            const said = lines(exported.stdout).find((line) => line.startsWith("Error: "));
            report.same(`${what}: ${set.label} fails`, said, failure && `Error: ${failure}`);
        }
    }
}

// The calls that take no sheet: the instruments, the row map's lines, and the words of a
// workbook that cannot be read.
function compareSetUp(report, core, player, directory) {
    const source = readFileSync(INSTRUMENTS_SOURCE, "utf8");
    const pairs = [...source.matchAll(/\{"([^"]+)",\s*"([^"]+)",\s*\d+\}/g)];
    report.same("instruments", [pairs.map((p) => p[1]), pairs.map((p) => p[2])],
        [core.instruments("jp"), core.instruments("en")]);
    const noInf = join(directory, "no_inf.conf");
    writeFileSync(noInf, readFileSync(CONF, "utf8").replace(/^INF\b.*$/m, ""));
    for (const [conf, lang] of [[CONF, "en"], [CONF, "jp"], [noInf, "en"]]) {
        const checked = native(player, ["--conf", conf, "--lang", lang, "--check",
            SAMPLE.workbook, SAMPLE.sheet], directory);
        const { rowMap, lines: said } = core.loadRowMap(readFileSync(conf, "utf8"), lang);
        rowMap.delete();
        report.same(`row map ${conf} in ${lang}`, lines(checked.stderr), said);
    }
    const texts = { jp: core.texts("jp"), en: core.texts("en") };
    report.same("texts: the same keys in both languages", Object.keys(texts.jp),
        Object.keys(texts.en));
    const garbage = join(directory, "garbage.xlsx");
    writeFileSync(garbage, "this is no workbook");
    const refused = native(player, ["--conf", CONF, "--check", garbage], directory);
    report.same("an unreadable workbook",
        lines(refused.stderr).find((line) => line.startsWith("Error: ")),
        `Error: ${thrown(() => core.openWorkbook(readFileSync(garbage)))}`);
    report.true("a bad setting is an Error", thrown(() => core.instruments("fr")) !== null);
}

// The sheets of `count` random workbooks, and those among the next FAILING_SEARCH whose run
// the native player ends with "Error: ", so that failures are compared too.
function randomPieces(player, directory, count, seed) {
    const books = join(directory, "workbooks");
    const made = spawnSync("python3", [RANDOM_SHEETS, books, String(count + FAILING_SEARCH),
        "--seed", String(seed)], { encoding: "utf8" });
    if (made.status !== 0) {
        throw new Error(`random_sheets.py failed: ${made.stderr}`);
    }
    const manifest = JSON.parse(readFileSync(join(books, "manifest.json"), "utf8"));
    return manifest.workbooks.flatMap((book, index) => book.sheets.map((sheet) => ({
        workbook: join(books, book.file), sheet: sheet.name, name: book.file,
        measures: sheet.measures.filter((n) => n !== null), marks: sheet.marks,
        searched: index >= count })))
        .filter((piece) => !piece.searched || native(player, ["--conf", CONF, piece.workbook,
            piece.sheet], directory).status === RUN_FAILURE);
}

async function main(argv) {
    const [player, modulePath] = argv.filter((arg, at) => !arg.startsWith("--") &&
        !(at > 0 && argv[at - 1].startsWith("--")));
    const option = (name, fallback) => {
        const at = argv.indexOf(name);
        return at >= 0 ? Number(argv[at + 1]) : fallback;
    };
    if (!player || !modulePath) {
        console.log("usage: node web_core_test.mjs NATIVE_PLAYER CORE_MODULE " +
            "[--workbooks N] [--seed S]");
        return 2;
    }
    const nativePlayer = resolve(player);
    const core = await loadCore(resolve(modulePath));
    const directory = mkdtempSync(join(tmpdir(), "web-core-"));
    const report = new Report();
    try {
        const pieces = [SAMPLE, ...randomPieces(nativePlayer, directory, option("--workbooks", 8),
            option("--seed", 1))];
        const instruments = { jp: core.instruments("jp"), en: core.instruments("en") };
        compareSetUp(report, core, nativePlayer, directory);
        const rowMap = core.loadRowMap(readFileSync(CONF, "utf8"), "jp").rowMap;
        for (const piece of pieces) {
            const workbook = core.openWorkbook(readFileSync(piece.workbook));
            const opened = { workbook, rowMap };
            compareChecksAndExports(report, core, nativePlayer, opened, piece, directory);
            for (const set of runSettings(piece, instruments)) {
                const walked = compareRun(report, core, nativePlayer, opened, piece, set, directory);
                compareRoll(report, core, nativePlayer, opened, piece, set, directory, walked);
            }
            if (piece === SAMPLE) {
                comparePauseAndStop(report, core, nativePlayer, opened, directory);
                checkLiveChanges(report, core, opened);
            }
            workbook.delete();
        }
        rowMap.delete();
    } finally {
        rmSync(directory, { recursive: true, force: true });
    }
    const { whole, failed, cut, messages } = report.runs;
    console.log(`runs walked: ${whole} to their end (${failed} of them failing), ${cut} cut ` +
        `after ${RUN_LIMIT} s; ${messages} messages`);
    console.log(`${report.passed} passed, ${report.failed} failed`);
    return report.failed > 0 ? 1 : 0;
}

// The module rethrows whatever reaches node's handlers, printing its own source with it: a
// failure of the test is told here instead.
try {
    process.exitCode = await main(process.argv.slice(2));
} catch (failure) {
    console.log(failure.stack ?? String(failure));
    process.exitCode = 1;
}
