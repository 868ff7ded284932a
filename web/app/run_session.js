// One run at a time: Play, Pause, Resume and Stop as the page asks for them, the output
// opened for it, and what the Worker says of the run (its lines, positions, state, end)
// shown on the page and followed by the score view.
import { fill } from "./page_texts.js";

export class RunSession {
    // `page` gives the page's parts: {core, outputs, log, position, score, controls,
    // speedShown, texts(), lang(), notice(text), report(error), runOver()}.
    constructor(page) {
        this.page = page;
        // "idle", "starting", "playing" or "paused", as the Worker last told it.
        this.state = "idle";
        this.ended = Promise.resolve();
        this.endRun = () => {};
        this.stopAsked = false;
        this.speedInForce = null;
        // A test plays on the virtual output, whose time moves on this far with each tick.
        this.virtualStep = null;
    }

    async play(chosen, settings) {
        const { core, log, position, controls } = this.page;
        const texts = this.page.texts();
        this.page.notice("");
        controls.show("playing", texts);
        this.state = "starting";
        this.stopAsked = false;
        this.ended = new Promise((resolve) => {
            this.endRun = resolve;
        });
        try {
            const port = await this.openOutput();
            if (port) {
                await core.request("setOutput", { port }, [port]);
            }
            if (this.stopAsked) {
                this.over();  // stopped while the output was still opening
                return;
            }
            log.add(`${texts.play_btn_play}: ${chosen.sheet}`);
            if (settings.muted) {
                log.add(fill(texts.msg_muted_voices, [settings.muted]));
            }
            position.start(settings.loopTo !== undefined);
            this.showSpeedInForce(settings.speed);
            await core.request("play", { ...chosen, settings, lang: this.page.lang() });
            this.state = "playing";
            if (this.stopAsked) {
                core.request("stop");
            }
        } catch (error) {
            this.page.report(error);
            this.over();
        }
    }

    // The output's port when it has to be handed to the Worker; the synthesizer says that
    // it is starting, as its first start reads the SoundFont.
    async openOutput() {
        const { outputs, log } = this.page;
        const texts = this.page.texts();
        const synthesizer = !this.virtualStep && outputs.choosesSynthesizer() && !outputs.isOpen();
        if (synthesizer) {
            log.add(texts.msg_synth_starting);
        }
        try {
            return await outputs.port({ virtualStep: this.virtualStep });
        } catch (error) {
            throw new Error(synthesizer ? texts.msg_synth_fail + error.message
                : fill(texts.web_output_failed, [error.message]));
        }
    }

    pause() {
        if (this.state !== "playing") {
            return;  // nothing to hold yet while the output opens
        }
        this.page.controls.show("paused", this.page.texts());
        this.page.core.request("pause");
    }

    resume() {
        this.page.controls.show("playing", this.page.texts());
        this.page.core.request("resume");
    }

    stop() {
        this.stopAsked = true;
        if (this.state !== "starting") {
            this.page.core.request("stop");
        }
    }

    // A speed typed or stepped applies to the run under way from its next step.
    changeSpeed(factor) {
        if (factor === null || factor <= 0 || this.state === "idle") {
            return;
        }
        this.page.core.request("setSpeed", { factor });
        this.showSpeedInForce(factor);
    }

    changeMutes(voices) {
        if (this.state === "idle") {
            return;
        }
        this.page.core.request("setMuted", { voices });
        this.page.log.add(fill(this.page.texts().msg_muted_voices, [voices]));
    }

    showSpeedInForce(factor) {
        this.speedInForce = factor;
        this.page.speedShown.textContent =
            (this.page.texts().play_speed_in_force ?? "") + (factor === null ? "-" : String(factor));
    }

    tell(message) {
        const { log, position, controls } = this.page;
        switch (message.type) {
            case "line":
                log.add(message.text);
                break;
            case "position":
                position.show(message.position);
                position.render(this.page.texts());
                this.page.score.follow(message.position);
                break;
            case "state":
                this.state = message.state;
                controls.show(message.state, this.page.texts());
                break;
            case "error":
                this.page.report(new Error(message.text));
                break;
            case "ended":
                // The run has logged its failure itself; the notice keeps it in view.
                if (message.outcome?.failure) {
                    this.page.notice(`Error: ${message.outcome.failure}`);
                }
                this.over();
                break;
        }
    }

    over() {
        const texts = this.page.texts();
        this.state = "idle";
        this.page.controls.show("idle", texts);
        this.page.position.end();
        this.page.position.render(texts);
        this.page.score.stopFollowing();
        this.showSpeedInForce(null);
        this.endRun();
        this.page.runOver();
    }
}
