// The output that sounds nothing: the run is written to the log only, in real time on a
// clock of the page's own.
const TICK_MS = 10;

export function openClockOutput() {
    const channel = new MessageChannel();
    const port = channel.port1;
    let zeroAt = null;  // the wall-clock time, in ms, of run time 0
    let timer = null;
    const tick = () => port.postMessage({ type: "time", seconds: (performance.now() - zeroAt) / 1000 });
    port.onmessage = (event) => {
        const message = event.data;
        if (message.type === "start") {
            zeroAt = performance.now() + message.lead * 1000;
        } else if (message.type === "rebase") {
            zeroAt = performance.now() + (message.lead - message.at) * 1000;
        } else {
            return;  // events and at-once messages: nothing to sound
        }
        if (timer === null) {
            timer = setInterval(tick, TICK_MS);
        }
    };
    return {
        port: channel.port2,
        close() {
            clearInterval(timer);
            port.close();
        },
    };
}
