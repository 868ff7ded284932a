// Walks one run of the core ahead of the time its output has reached, and passes the
// run's log lines and positions to the page when the output reaches their time.
import { SoundingNotes } from "./sounding_notes.js";

// The output's port says how far it has sounded ("time" about every 10 ms); the run is
// walked that far plus SCHEDULE_AHEAD. 60 ms covers a late tick or two (the worker shares
// the machine with the page and the audio thread) with the messages still arriving before
// their frame, yet keeps what a Pause, Stop or speed change cannot reach any more (the
// steps already handed to the output) to well under one step of a usual piece.
export const SCHEDULE_AHEAD = 0.06;
// Run time 0 falls this far after Play. The run's first steps go to the output with the
// start itself (walked before it is sent, not on the output's first tick), and the output
// places run time 0 from the moment it takes the start in: whatever the lead, the first
// step is in time. The steps after it go on the output's ticks, as they do all along, the
// schedule-ahead before their time. A render quantum or so keeps run time 0 off the frame
// the start is taken on.
export const START_LEAD = 0.01;
// A resume rebases the output and waits for its tick before walking on, a round trip from
// the output to the Worker and back within the lead.
export const RESUME_LEAD = 0.1;
// After a start or a rebase, the output's ticks of the timeline before may still be on
// their way: they read at least the last time heard, and are passed over. A new timeline
// that itself begins at or beyond that time (an output whose time leaps) is taken after
// this many ticks, which is more than can be on their way.
const STALE_TICKS_AT_MOST = 20;

// Tells the ticks of the output's new timeline from those of the old one still arriving.
class TimelineGate {
    constructor() {
        this.lastOld = null;
        this.passedOver = 0;
    }

    restart(lastHeard) {
        this.lastOld = Number.isFinite(lastHeard) ? lastHeard : null;
        this.passedOver = 0;
    }

    admits(seconds) {
        if (this.lastOld === null) {
            return true;
        }
        if (seconds >= this.lastOld && this.passedOver < STALE_TICKS_AT_MOST) {
            ++this.passedOver;
            return false;
        }
        this.lastOld = null;
        return true;
    }
}

export class RunWalker {
    // `tell(message)` passes a line, a position or the run's end on to the page.
    constructor(run, port, tell) {
        this.run = run;
        this.port = port;
        this.tell = tell;
        this.state = "going";
        this.now = 0;
        this.heard = -Infinity;
        this.lastMessageTime = 0;
        this.waitingLines = [];
        this.waitingPositions = [];
        this.gate = new TimelineGate();
        this.sounding = new SoundingNotes();
        this.finished = false;
    }

    // `lastHeard`: the output's time last heard, by an earlier run or none.
    start(lastHeard) {
        this.gate.restart(lastHeard);
        let first = null;
        this.guard(() => {
            first = this.take(this.run.advance(SCHEDULE_AHEAD - START_LEAD));
        });
        this.post({ type: "start", lead: START_LEAD }, first);
    }

    // The output's time, from its port.
    tick(seconds) {
        if (this.finished || !this.gate.admits(seconds)) {
            return;
        }
        this.heard = seconds;
        this.sounding.heard(seconds);
        if (this.state === "going") {
            this.walk(seconds + SCHEDULE_AHEAD);
        }
        this.reveal(seconds);
        if (this.state === "over" && this.waitingLines.length === 0 &&
            seconds >= this.lastMessageTime) {
            this.finish();
        }
    }

    pause() {
        this.guard(() => this.run.pause());
    }

    resume() {
        this.guard(() => this.run.resume());
        if (this.state !== "paused") {
            return;  // asked and taken back before the run reached its pause
        }
        this.state = "going";
        this.gate.restart(this.heard);
        this.port.postMessage({ type: "rebase", at: this.now, lead: RESUME_LEAD });
        this.tell({ type: "state", state: "playing" });
    }

    // Ends the run now, whatever its state: the notes sounding end at once, and what was
    // handed to the output but not yet heard is dropped with its lines.
    stop() {
        if (this.finished) {
            return;
        }
        this.guard(() => {
            this.run.stop();
            const result = this.run.advance(Math.max(this.now, this.heard) + SCHEDULE_AHEAD);
            this.waitingLines = this.waitingLines.filter((line) => line.time <= this.heard);
            this.waitingPositions = [];
            this.reveal(this.heard);
            const bytes = [];
            for (let at = 0; at < result.times.length; ++at) {
                if (result.atOnce[at]) {
                    bytes.push(...result.bytes.subarray(3 * at, 3 * at + 3));
                }
            }
            // The run's own, then the ends of the notes whose Note Off the stop drops.
            bytes.push(...this.sounding.endings());
            this.port.postMessage({ type: "atOnce", bytes: Uint8Array.from(bytes) });
            for (const line of result.lines) {
                this.tell({ type: "line", text: line.text });
            }
        });
        this.finish();
    }

    setSpeed(factor) {
        this.guard(() => this.run.setSpeed(factor));
    }

    setMuted(voiceList) {
        this.guard(() => this.run.setMuted(voiceList));
    }

    walk(until) {
        this.guard(() => {
            const messages = this.take(this.run.advance(until));
            if (messages) {
                this.post({ type: "events" }, messages);
            }
        });
    }

    // What one advance of the run gave: its lines and positions kept until the output
    // reaches them, its messages ({times, bytes}, null when none) given back to be sent.
    take(result) {
        this.now = result.now;
        const messages = this.messagesOf(result);
        this.waitingLines.push(...result.lines);
        this.waitingPositions.push(...result.positions);
        if (result.state !== this.state) {
            this.state = result.state;
            if (result.state === "paused") {
                this.tell({ type: "state", state: "paused" });
            }
        }
        return messages;
    }

    // Messages in time go as they are; a pause's at-once messages go in time too, at the
    // pause's run time, so that the steps already handed to the output still sound before
    // the notes end.
    messagesOf(result) {
        const count = result.times.length;
        if (count === 0) {
            return null;
        }
        const times = new Float64Array(count);
        const bytes = new Uint8Array(3 * count);
        for (let at = 0; at < count; ++at) {
            times[at] = result.atOnce[at] ? Math.max(result.now, this.heard) : result.times[at];
            bytes.set(result.bytes.subarray(3 * at, 3 * at + 3), 3 * at);
            this.lastMessageTime = Math.max(this.lastMessageTime, times[at]);
        }
        this.sounding.add(times, bytes);
        return { times, bytes };
    }

    // `message` with the run's `messages` ({times, bytes}, or null) handed over.
    post(message, messages) {
        if (messages) {
            this.port.postMessage({ ...message, ...messages }, [messages.times.buffer, messages.bytes.buffer]);
        } else {
            this.port.postMessage(message);
        }
    }

    reveal(seconds) {
        let shown = 0;
        while (shown < this.waitingLines.length && this.waitingLines[shown].time <= seconds) {
            this.tell({ type: "line", text: this.waitingLines[shown].text });
            ++shown;
        }
        this.waitingLines.splice(0, shown);
        let reached = null;
        while (this.waitingPositions.length > 0 && this.waitingPositions[0].time <= seconds) {
            reached = this.waitingPositions.shift();
        }
        if (reached) {
            this.tell({ type: "position", position: reached });
        }
    }

    // A failing run says why in the log and ends, as the desktop's does.
    guard(action) {
        try {
            action();
        } catch (error) {
            this.tell({ type: "error", text: error.message || String(error) });
            this.state = "over";
            this.finish();
        }
    }

    finish() {
        if (this.finished) {
            return;
        }
        this.finished = true;
        this.reveal(Infinity);
        let outcome = "";
        try {
            outcome = this.run.outcome();
        } catch (error) {
            outcome = error.message || String(error);
        }
        this.run.delete();
        this.tell({ type: "ended", outcome });
    }
}
