// The messages an output holds until their run time comes, earliest first.
//
// The synthesizer takes from it on the audio thread, so a message is kept as one number
// (its three bytes packed) beside its time: taking one allocates nothing.

export function packMessage(bytes, index) {
    return bytes[index] | (bytes[index + 1] << 8) | (bytes[index + 2] << 16);
}

export function statusOf(packed) {
    return packed & 0xff;
}

export function firstDataOf(packed) {
    return (packed >> 8) & 0xff;
}

export function secondDataOf(packed) {
    return (packed >> 16) & 0xff;
}

export class EventQueue {
    #times = [];
    #messages = [];
    #head = 0;

    // `times[i]` is the run time of the message in `bytes[3i..3i+2]`.
    add(times, bytes) {
        const count = Math.min(times.length, Math.floor(bytes.length / 3));
        if (count === 0) {
            return;
        }
        let inOrder = this.#times.length === this.#head || times[0] >= this.#times[this.#times.length - 1];
        for (let i = 0; i < count; ++i) {
            if (i > 0 && times[i] < times[i - 1]) {
                inOrder = false;
            }
            this.#times.push(times[i]);
            this.#messages.push(packMessage(bytes, 3 * i));
        }
        if (!inOrder) {
            this.#sortWaiting();
        }
    }

    clear() {
        this.#times.length = 0;
        this.#messages.length = 0;
        this.#head = 0;
    }

    get size() {
        return this.#times.length - this.#head;
    }

    // The run time of the earliest waiting message, Infinity when none waits.
    get nextTime() {
        return this.#head < this.#times.length ? this.#times[this.#head] : Infinity;
    }

    // Removes the earliest waiting message and gives it back packed.
    take() {
        const message = this.#messages[this.#head++];
        if (this.#head === this.#times.length) {
            this.clear();
        } else if (this.#head >= 4096 && 2 * this.#head >= this.#times.length) {
            this.#times.splice(0, this.#head);
            this.#messages.splice(0, this.#head);
            this.#head = 0;
        }
        return message;
    }

    // Messages of one time keep the order they were sent in (a note's end before the next
    // start of the same key), so the sort falls back on the arrival order.
    #sortWaiting() {
        const order = [];
        for (let i = this.#head; i < this.#times.length; ++i) {
            order.push(i);
        }
        order.sort((a, b) => this.#times[a] - this.#times[b] || a - b);
        const times = order.map((i) => this.#times[i]);
        const messages = order.map((i) => this.#messages[i]);
        this.#times = times;
        this.#messages = messages;
        this.#head = 0;
    }
}
