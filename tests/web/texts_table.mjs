// The interface texts read straight from the C++ table (src/texts/interface_texts.cpp), so
// that the page's labels are checked against the source both languages come from rather
// than against what the page was handed.
import { readFileSync } from "node:fs";

// A C++ string literal's text: only the escapes the table uses.
function literalText(body) {
    return body.replace(/\\(["\\n])/g, (match, escaped) => (escaped === "n" ? "\n" : escaped));
}

// {key: {jp, en}} of every entry; adjacent literals join, as the compiler joins them.
export function readTextsTable(path) {
    const source = readFileSync(path, "utf8");
    const table = {};
    const entry = /\{\s*"([a-z0-9_]+)",((?:\s*"(?:[^"\\]|\\.)*"\s*,?)+)\s*\}/g;
    for (const match of source.matchAll(entry)) {
        const parts = match[2].split(/"\s*,\s*"/);
        if (parts.length !== 2) {
            continue;
        }
        const join = (part) => [...part.matchAll(/((?:[^"\\]|\\.)*)"?\s*"?/g)].map((m) => m[1]).join("");
        const [jp, en] = parts.map((part) => literalText(join(part.trim().replace(/^"|"$/g, ""))));
        table[match[1]] = { jp, en };
    }
    return table;
}
