// The interface texts read straight from the C++ table (src/texts/interface_texts.cpp), so
// that the page's labels are checked against the source both languages come from rather
// than against what the page was handed.
import { readFileSync } from "node:fs";

// A C++ string literal's text: only the escapes the table uses.
function literalText(body) {
    return body.replace(/\\(["\\n])/g, (match, escaped) => (escaped === "n" ? "\n" : escaped));
}

// {key: {jp, en}} of every entry {"key", "jp", "en"}; adjacent literals join, as the
// compiler joins them.
export function readTextsTable(path) {
    const source = readFileSync(path, "utf8");
    const table = {};
    const entry = /\{\s*"([a-z0-9_]+)"\s*,((?:\s*"(?:[^"\\]|\\.)*"\s*,?)+)\s*\}/g;
    for (const [, key, body] of source.matchAll(entry)) {
        const texts = [""];
        for (const [token, literal] of body.matchAll(/"((?:[^"\\]|\\.)*)"|,/g)) {
            if (token === ",") {
                texts.push("");
            } else {
                texts[texts.length - 1] += literalText(literal);
            }
        }
        if (texts.length === 2) {
            table[key] = { jp: texts[0], en: texts[1] };
        }
    }
    return table;
}
