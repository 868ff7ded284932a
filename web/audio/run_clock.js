// Where a run's time falls on an output's own clock (audio frames, or the page's
// performance time), in seconds.
//
// After a message sent at once (a pause or a stop) the run's time holds still until the run
// says where it goes on: the run's clock stands still while paused, and an output that kept
// counting would report times the run never reached.

export class RunClock {
    #origin = null; // the local time at which run time 0 falls
    #heldAt = null; // the run time held since a message sent at once

    // Run time `at` falls `lead` seconds after local time `localNow`.
    anchor(localNow, at, lead) {
        this.#origin = localNow + lead - at;
        this.#heldAt = null;
    }

    hold(localNow) {
        if (this.running) {
            this.#heldAt = localNow - this.#origin;
        }
    }

    reset() {
        this.#origin = null;
        this.#heldAt = null;
    }

    get started() {
        return this.#origin !== null;
    }

    // Started and not held: messages in time come due.
    get running() {
        return this.#origin !== null && this.#heldAt === null;
    }

    runTime(localNow) {
        return this.#heldAt ?? localNow - this.#origin;
    }

    localTime(runSeconds) {
        return this.#origin + runSeconds;
    }
}
