// The Worker that owns the core module: the workbooks read, the row map, the checks and
// exports, and the run under way, so that the page never waits on the core.
//
// Requests come as {requestId, type, ...} and are answered {requestId, result} or
// {requestId, error}; what a run says on its own comes as {type: "run", message}.
import { RunWalker } from "./run_walker.js";

const coreReady = import(new URL("../sorvane-core.mjs", import.meta.url).href).then(
    (module) => module.default());

const workbooks = new Map();
let nextWorkbookId = 1;
let rowMap = null;
let outputPort = null;
let lastOutputTime = null;
let walker = null;

// The core may hand out a C++ vector or a plain array: the page gets an array.
function asArray(list) {
    if (Array.isArray(list)) {
        return list;
    }
    if (list && typeof list.size === "function") {
        const items = [];
        for (let at = 0; at < list.size(); ++at) {
            items.push(list.get(at));
        }
        if (typeof list.delete === "function") {
            list.delete();
        }
        return items;
    }
    return Array.from(list);
}

// The buffers of the typed arrays in a result, handed over rather than copied again.
function buffersOf(value) {
    if (ArrayBuffer.isView(value)) {
        return [value.buffer];
    }
    if (value === null || typeof value !== "object") {
        return [];
    }
    return Object.values(value).flatMap(buffersOf);
}

function workbook(id) {
    const found = workbooks.get(id);
    if (!found) {
        throw new Error(`no workbook ${id}`);
    }
    return found;
}

function tellRun(message) {
    self.postMessage({ type: "run", message });
    if (message.type === "ended") {
        walker = null;
    }
}

const requests = {
    texts(core, { lang }) {
        return { texts: core.texts(lang), instruments: asArray(core.instruments(lang)) };
    },
    loadRowMap(core, { text, lang }) {
        const reading = core.loadRowMap(text, lang);
        if (rowMap && typeof rowMap.delete === "function") {
            rowMap.delete();
        }
        rowMap = reading.rowMap;
        return { lines: asArray(reading.lines) };
    },
    open(core, { bytes }) {
        const opened = core.openWorkbook(new Uint8Array(bytes));
        const id = nextWorkbookId++;
        workbooks.set(id, opened);
        return { id, sheets: asArray(opened.sheetNames()) };
    },
    close(core, { id }) {
        const closing = workbooks.get(id);
        workbooks.delete(id);
        if (closing && typeof closing.delete === "function") {
            closing.delete();
        }
        return null;
    },
    check(core, { id, sheet, lang }) {
        return core.checkSheet(workbook(id), rowMap, sheet, lang);
    },
    exportMidi(core, { id, sheet, settings, lang }) {
        // A copy of its own, so that it can be handed over rather than copied again.
        return new Uint8Array(core.exportMidi(workbook(id), rowMap, sheet, settings, lang));
    },
    // What the score view and the position panel show: the roll of the whole piece, from
    // its first measure without a loop or mutes, as the desktop's score view shows it so that
    // a measure before the start can be seen, and the length a run of the settings plays.
    survey(core, { id, sheet, settings, lang }) {
        const wholePiece = { ...settings, startMeasure: 1 };
        delete wholePiece.loopTo;
        delete wholePiece.muted;
        return {
            roll: core.pieceRoll(workbook(id), rowMap, sheet, wholePiece, lang),
            length: core.pieceLength(workbook(id), rowMap, sheet, settings, lang),
        };
    },
    setOutput(core, { port }) {
        outputPort = port;
        lastOutputTime = null;
        port.onmessage = (event) => {
            if (port === outputPort && event.data?.type === "time") {
                lastOutputTime = event.data.seconds;
                walker?.tick(event.data.seconds);
            }
        };
        return null;
    },
    play(core, { id, sheet, settings, lang }) {
        if (walker) {
            walker.stop();
        }
        if (!outputPort) {
            throw new Error("no output");
        }
        const run = new core.Run(workbook(id), rowMap, sheet, settings, lang);
        walker = new RunWalker(run, outputPort, tellRun);
        walker.start(lastOutputTime);
        return null;
    },
    pause() {
        walker?.pause();
        return null;
    },
    resume() {
        walker?.resume();
        return null;
    },
    stop() {
        walker?.stop();
        return null;
    },
    setSpeed(core, { factor }) {
        walker?.setSpeed(factor);
        return null;
    },
    setMuted(core, { voices }) {
        walker?.setMuted(voices);
        return null;
    },
};

self.onmessage = async (event) => {
    const { requestId, type } = event.data;
    try {
        const core = await coreReady;
        const result = requests[type](core, event.data);
        const transfer = buffersOf(result);
        self.postMessage({ requestId, result }, transfer);
    } catch (error) {
        self.postMessage({ requestId, error: error?.message || String(error) });
    }
};
