// The page's run walker (web/app/run_walker.js) with the real core module under node and
// an output port of the test's own, whose ticks the test gives: the run is walked just
// ahead of the output's time and never behind it, lines are told only once their time is
// reached, ticks of an earlier timeline are passed over, a pause ends its notes in time
// and a resume rebases, a stop silences at once.
//
//   node tests/web/run_walker_test.mjs SORVANE_CORE_MJS NATIVE_SORVANE_PLAY SOURCE_DIR
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { importCore } from "./core_module.mjs";
import { expect, finish } from "./verdicts.mjs";

const [modulePath, player, sourceDir] = process.argv.slice(2);
const { RESUME_LEAD, RunWalker, SCHEDULE_AHEAD, START_LEAD } =
    await import(pathToFileURL(join(sourceDir, "web/app/run_walker.js")).href);
const CONF = join(sourceDir, "examples/sorvane.conf");
const SAMPLE = join(sourceDir, "examples/ode_to_joy.xlsx");
const SHEET = "Ode to Joy";
const TICK = 0.01;
// A step's Note Ons follow each other 1 ms apart, twenty voices at most: all of them go
// when the step starts before the horizon.
const STEP_SPREAD = 0.02;
// A step starts this long before its first Note On.
const STEP_TIE = 0.001;
// Steps' Note Ons further apart than this belong to different steps.
const STEP_GAP = 0.05;

// The native run: its lines, its messages' times from the trace, and the times its sounded
// steps start (the first Note On of each, as the trace shows them).
function nativeRun() {
    const trace = join(process.env.TMPDIR ?? "/tmp", `run-walker-${process.pid}.trace`);
    const run = spawnSync(player, ["--conf", CONF, "--lang", "en", "--clock", "virtual", "--trace", trace,
        SAMPLE, SHEET], { encoding: "utf8" });
    const lines = run.stdout.split("\n").filter((line) => line !== "");
    const messages = readFileSync(trace, "utf8").split("\n").filter((line) => line !== "")
        .map((line) => line.split(" "));
    const times = messages.map(([time]) => Number(time));
    // The notes sounding at a time, as "channel:note".
    const soundingAt = (moment) => {
        const sounding = new Set();
        for (const [time, status, note, velocity] of messages.filter(([time]) => Number(time) <= moment)) {
            const name = `${parseInt(status, 16) & 0x0f}:${parseInt(note, 16)}`;
            if (status.startsWith("9") && velocity !== "00") {
                sounding.add(name);
            } else if (status.startsWith("8") || status.startsWith("9")) {
                sounding.delete(name);
            }
        }
        return [...sounding].sort();
    };
    const steps = [];
    for (const [time, status, , velocity] of messages) {
        if (status.startsWith("9") && velocity !== "00" && !(Number(time) - steps.at(-1)?.last <= STEP_GAP)) {
            steps.push({ first: Number(time), last: Number(time) });
        } else if (status.startsWith("9") && velocity !== "00") {
            steps.at(-1).last = Number(time);
        }
    }
    return { lines, times, stepStarts: steps.map((step) => step.first), soundingAt };
}

// An output port of the test's own: it keeps what the walker sends.
function recordingPort() {
    return {
        sent: [],
        postMessage(message) {
            this.sent.push(message);
        },
        timed() {
            return this.sent.filter((message) => message.times).flatMap((message) => [...message.times]);
        },
    };
}

function walkerOn(core, opened, rowMap) {
    const port = recordingPort();
    const told = [];
    const run = new core.Run(opened, rowMap, SHEET, {}, "en");
    const walker = new RunWalker(run, port, (message) => told.push(message));
    return { port, told, walker, lines: () => told.filter((m) => m.type === "line").map((m) => m.text) };
}

const core = await (await importCore(modulePath))();
const rowMap = core.loadRowMap(readFileSync(CONF, "utf8"), "en").rowMap;
const opened = core.openWorkbook(new Uint8Array(readFileSync(SAMPLE)));
const expected = nativeRun();

// Walked tick by tick to the end: just ahead of the output's time, never behind it.
{
    const { port, walker, told, lines } = walkerOn(core, opened, rowMap);
    walker.start(null);
    let behind = 0;
    let ahead = 0;
    let early = 0;
    for (let time = -START_LEAD; !told.some((m) => m.type === "ended"); time += TICK) {
        walker.tick(time);
        const sent = port.timed();
        behind += expected.times.filter((at) => at < time).length > sent.length ? 1 : 0;
        // The run's set-up (its program change at 0) goes with its start, whatever the time.
        ahead += sent.some((at) => at > 0 && at > time + SCHEDULE_AHEAD + TICK + STEP_SPREAD) ? 1 : 0;
        early += lines().length > expected.lines.length ? 1 : 0;
    }
    expect("every message is sent before the output reaches its time", behind, 0);
    expect("no message is sent further ahead than the schedule-ahead", ahead, 0);
    expect("the lines told are the native run's", lines(), expected.lines);
    expect("the messages sent are the native run's, at its times", port.timed(), expected.times);
}

// Lines are told when the output reaches their time, not when the run is walked (which is
// ahead of it): just before each step, the lines of the steps before are told, its own not.
{
    const { walker, lines } = walkerOn(core, opened, rowMap);
    walker.start(null);
    const justBefore = expected.stepStarts.slice(1).map((start) => start - 2 * STEP_TIE);
    const told = [];
    let time = -START_LEAD;
    for (const probe of justBefore) {
        for (; time < probe; time += TICK) {
            walker.tick(time);
        }
        told.push(lines().filter((line) => line.startsWith("[")).length);
    }
    walker.stop();
    expect("just before each step, the lines of the steps before are told and its own not", told,
        justBefore.map((_, at) => at + 1));
}

// A second run on the same output passes over ticks of the output's old time.
{
    const { port, walker } = walkerOn(core, opened, rowMap);
    walker.start(30);
    const withStart = port.timed().length;
    walker.tick(30.01);
    walker.tick(30.02);
    const afterStale = port.timed().length;
    walker.tick(expected.stepStarts[1] - STEP_TIE);
    expect("ticks of the old time walk nothing", afterStale, withStart);
    expect("the new time walks the next step", port.timed().length > withStart, true);
    walker.stop();
}

// The first steps go with the start itself, before the output's first tick, so that they
// are in time whatever the lead: those starting before the horizon the output's first time
// gives.
{
    const { port, walker } = walkerOn(core, opened, rowMap);
    walker.start(null);
    const horizon = SCHEDULE_AHEAD - START_LEAD;
    const nextStep = expected.stepStarts.find((start) => start >= horizon);
    expect("the start is all that is sent before a tick", port.sent.map((message) => message.type), ["start"]);
    // The next step's own messages begin a tie before its first Note On.
    expect("the steps before the first horizon go with the start", [...port.sent[0].times],
        expected.times.filter((time) => time < nextStep - 1.5 * STEP_TIE));
    walker.stop();
}
{
    // An output whose new time leaps past the old one at once is still followed.
    const { port, walker } = walkerOn(core, opened, rowMap);
    walker.start(0.05);
    for (let tick = 0; tick < 30; ++tick) {
        walker.tick(0.4 + tick * 0.5);
    }
    expect("a leaping new time is followed after a few ticks", port.timed().length > 0, true);
    walker.stop();
}

// A pause ends its notes in time at the pause, a resume rebases, and the run goes on
// where it held.
{
    const { port, walker, told, lines } = walkerOn(core, opened, rowMap);
    walker.start(null);
    let time = -START_LEAD;
    for (; time < 5; time += TICK) {
        walker.tick(time);
    }
    walker.pause();
    for (; !told.some((m) => m.type === "state" && m.state === "paused"); time += TICK) {
        walker.tick(time);
    }
    const heldAt = walker.now;
    const lastBatch = port.sent.filter((message) => message.type === "events").at(-1);
    expect("the pause's messages go in time, at the pause", [...lastBatch.times].every((at) => at === heldAt), true);
    expect("nothing is sent at once for a pause", port.sent.some((message) => message.type === "atOnce"), false);
    const sentWhilePaused = port.sent.length;
    for (const later of [time + 1, time + 2]) {
        walker.tick(later);
    }
    expect("nothing is walked while paused", port.sent.length, sentWhilePaused);
    walker.resume();
    expect("a resume rebases the output at the pause", port.sent.at(-1), { type: "rebase", at: heldAt, lead: RESUME_LEAD });
    walker.tick(time + 2.01);  // a tick of the old time still on its way
    expect("ticks from before the rebase walk nothing", port.sent.length, sentWhilePaused + 1);
    for (time = heldAt - RESUME_LEAD; !told.some((m) => m.type === "ended"); time += TICK) {
        walker.tick(time);
    }
    expect("paused and resumed, the lines are the native run's", lines(), expected.lines);
}

// A stop just before a step, whose Note Offs and Note Ons the output holds already: every
// note sounding then ends at once, those the run had ended ahead of the output too.
for (const step of [4, 20]) {
    const { port, walker } = walkerOn(core, opened, rowMap);
    walker.start(null);
    const stopAt = expected.stepStarts[step] - STEP_TIE - SCHEDULE_AHEAD / 2;
    for (let time = -START_LEAD; time < stopAt; time += TICK) {
        walker.tick(time);
    }
    walker.tick(stopAt);
    walker.stop();
    const bytes = port.sent.find((message) => message.type === "atOnce").bytes;
    const ended = new Set();
    for (let at = 0; at + 2 < bytes.length; at += 3) {
        if ((bytes[at] & 0xf0) === 0x80 || ((bytes[at] & 0xf0) === 0x90 && bytes[at + 2] === 0)) {
            ended.add(`${bytes[at] & 0x0f}:${bytes[at + 1]}`);
        }
    }
    expect(`stopped just before step ${step + 1}, every note sounding ends at once`,
        expected.soundingAt(stopAt).filter((note) => !ended.has(note)), []);
}

// A stop silences at once, tells the end line and walks nothing more.
{
    const { port, walker, told, lines } = walkerOn(core, opened, rowMap);
    walker.start(null);
    for (let time = -START_LEAD; time < 4; time += TICK) {
        walker.tick(time);
    }
    walker.stop();
    const atOnce = port.sent.filter((message) => message.type === "atOnce");
    expect("a stop sends its messages at once", atOnce.length === 1 && atOnce[0].bytes.length > 0, true);
    expect("a stop tells the end line and the end", [lines().at(-1), told.at(-1).type],
        [expected.lines.at(-1), "ended"]);
    const sent = port.sent.length;
    walker.tick(4.5);
    expect("nothing is walked after a stop", port.sent.length, sent);
}

finish();
