// The voices to mute, as the desktop's panel offers them: a whole hand, or voices one by
// one, R_1..R_10 and L_1..L_10. A muted voice's button stays pressed.
const VOICES_PER_HAND = 10;
const HANDS = [
    { name: "R", labelKey: "play_mute_right" },
    { name: "L", labelKey: "play_mute_left" },
];

export class MutePanel {
    constructor(grid, onChange) {
        this.handButtons = new Map();
        this.voiceButtons = new Map();
        for (const hand of HANDS) {
            const row = document.createElement("div");
            row.className = "mute-row";
            const handButton = this.toggle(row, "", onChange);
            handButton.dataset.text = hand.labelKey;
            handButton.classList.add("hand");
            this.handButtons.set(hand.name, handButton);
            const voices = [];
            for (let voice = 1; voice <= VOICES_PER_HAND; ++voice) {
                const button = this.toggle(row, String(voice), onChange);
                button.setAttribute("aria-label", `${hand.name}_${voice}`);
                voices.push(button);
            }
            this.voiceButtons.set(hand.name, voices);
            grid.append(row);
        }
    }

    toggle(row, text, onChange) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = text;
        button.setAttribute("aria-pressed", "false");
        button.addEventListener("click", () => {
            const pressed = button.getAttribute("aria-pressed") !== "true";
            button.setAttribute("aria-pressed", String(pressed));
            onChange(this.voiceList());
        });
        row.append(button);
        return button;
    }

    // The voices muted, by their index: R_1..R_10 are 0..9, L_1..L_10 10..19.
    mutedVoices() {
        const muted = new Set();
        HANDS.forEach((hand, handIndex) => {
            const whole = this.handButtons.get(hand.name).getAttribute("aria-pressed") === "true";
            this.voiceButtons.get(hand.name).forEach((button, at) => {
                if (whole || button.getAttribute("aria-pressed") === "true") {
                    muted.add(handIndex * VOICES_PER_HAND + at);
                }
            });
        });
        return muted;
    }

    // The list as sorvane-play --mute takes it: a whole hand as "R" or "L", other voices
    // one by one, the right hand first.
    voiceList() {
        const names = [];
        for (const hand of HANDS) {
            if (this.handButtons.get(hand.name).getAttribute("aria-pressed") === "true") {
                names.push(hand.name);
                continue;
            }
            this.voiceButtons.get(hand.name).forEach((button, at) => {
                if (button.getAttribute("aria-pressed") === "true") {
                    names.push(`${hand.name}_${at + 1}`);
                }
            });
        }
        return names.join(",");
    }
}
