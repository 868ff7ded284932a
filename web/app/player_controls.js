// Play / Pause / Resume and Stop, by button and by key: Space plays, pauses and resumes,
// Esc stops, as on the desktop. The one button says what pressing it will do.
const PLAY_BUTTON_TEXT = { idle: "play_btn_play", playing: "play_btn_pause", paused: "play_btn_resume" };

export class PlayerControls {
    constructor(playButton, stopButton, actions) {
        this.playButton = playButton;
        this.stopButton = stopButton;
        this.state = "idle";
        playButton.addEventListener("click", () => this.press());
        stopButton.addEventListener("click", () => actions.stop());
        this.actions = actions;
        document.addEventListener("keydown", (event) => {
            // A dialog open takes the keys: Esc closes it, and nothing else.
            if (event.ctrlKey || event.altKey || event.metaKey || event.defaultPrevented ||
                document.querySelector("dialog[open]")) {
                return;
            }
            if (event.key === "Escape") {
                if (this.state !== "idle") {
                    event.preventDefault();
                    actions.stop();
                }
                return;
            }
            // Space keeps its own meaning where something else takes it: a field typed in,
            // a button or a list with the focus.
            if (event.key === " " && !takesSpace(event.target)) {
                event.preventDefault();
                this.press();
            }
        });
    }

    press() {
        const action = { idle: "play", playing: "pause", paused: "resume" }[this.state];
        this.actions[action]();
    }

    show(state, texts) {
        this.state = state;
        this.playButton.dataset.text = PLAY_BUTTON_TEXT[state];
        this.playButton.textContent = texts[PLAY_BUTTON_TEXT[state]];
        this.playButton.classList.toggle("playing", state === "playing");
        this.stopButton.disabled = state === "idle";
    }
}

function takesSpace(target) {
    if (!(target instanceof Element)) {
        return false;
    }
    return target.matches("input, select, textarea, button, [contenteditable], summary, a[href]");
}
