// The log: the lines the desktop writes, oldest first, the newest kept in view.
const KEPT_LINES = 5000;

export class LogView {
    constructor(element) {
        this.element = element;
        this.lines = [];
    }

    add(text) {
        for (const line of String(text).split("\n")) {
            this.lines.push(line);
        }
        const follow = this.element.scrollTop + this.element.clientHeight >= this.element.scrollHeight - 4;
        if (this.lines.length > KEPT_LINES) {
            this.lines.splice(0, this.lines.length - KEPT_LINES);
            this.element.textContent = this.lines.join("\n") + "\n";
        } else {
            // Appending rather than rewriting keeps a long log cheap to follow.
            this.element.append(String(text) + "\n");
        }
        if (follow) {
            this.element.scrollTop = this.element.scrollHeight;
        }
    }

    clear() {
        this.lines = [];
        this.element.textContent = "";
    }
}
