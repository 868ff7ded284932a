// An output that sounds nothing and whose time runs as fast as the run can walk: the page's
// test hook plays a whole piece with it in a moment and reads back what the run sent.

export const VIRTUAL_ID = "virtual";
export const VIRTUAL_NAME = "Virtual output";

// `step` is how far the time moves on with each tick, in run seconds.
export function createVirtualOutput({ step = 0.5, name = VIRTUAL_NAME } = {}) {
    const channel = new MessageChannel();
    const port = channel.port2;
    const received = []; // {time, bytes: [status, data, data], atOnce}
    let time = null; // the run time reached; null before the start
    let held = false;
    let ticking = null;
    let closed = false;

    function tick() {
        ticking = null;
        if (closed || time === null) {
            return;
        }
        if (!held) {
            time += step;
        }
        port.postMessage({ type: "time", seconds: time });
        ticking = setTimeout(tick, held ? 10 : 0);
    }

    function record(times, bytes, atOnce) {
        for (let i = 0; 3 * i + 2 < bytes.length; ++i) {
            received.push({ time: atOnce ? time : times[i], bytes: [...bytes.subarray(3 * i, 3 * i + 3)], atOnce });
        }
    }

    port.onmessage = (event) => {
        const message = event.data;
        switch (message.type) {
            case "start":
                time = -message.lead;
                held = false;
                record(message.times ?? [], message.bytes ?? [], false);
                break;
            case "events":
                record(message.times, message.bytes, false);
                break;
            case "atOnce":
                record(null, message.bytes, true);
                held = true;
                break;
            case "rebase":
                time = message.at - message.lead;
                held = false;
                break;
            case "sync":
                port.postMessage({ type: "synced", id: message.id });
                break;
        }
        if (ticking === null) {
            tick();
        }
    };

    return {
        name,
        port: channel.port1,
        // Every message the run sent, in the order it came, with its run time (a message
        // sent at once carries the time the output had reached).
        received: () => received.slice(),
        close() {
            closed = true;
            clearTimeout(ticking);
            port.close();
            channel.port1.close();
        },
    };
}
