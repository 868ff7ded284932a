// The page's words, from the same table as the desktop's (module.texts(lang)).
export const PAGE_LANG = { jp: "ja", en: "en" };

// The text with each "{}" replaced by the next value, as the core's fill does.
export function fill(text, values) {
    let at = 0;
    return text.replace(/\{\}/g, (placeholder) => (at < values.length ? String(values[at++]) : placeholder));
}

// A label as a name inside a sentence: without its colon, as the desktop's refusals say it.
export function labelName(label) {
    return label.replace(/(:|\uFF1A)$/, "").trimEnd();
}

// Every element marked with data-text takes its text; data-title its tool tip; data-label
// its name.
export function relabel(root, texts, lang) {
    root.documentElement.lang = PAGE_LANG[lang];
    for (const element of root.querySelectorAll("[data-text]")) {
        element.textContent = texts[element.dataset.text] ?? element.dataset.text;
    }
    for (const element of root.querySelectorAll("[data-title]")) {
        element.title = texts[element.dataset.title] ?? element.dataset.title;
    }
    // A button shown by a sign is named in words.
    for (const element of root.querySelectorAll("[data-label]")) {
        element.setAttribute("aria-label", texts[element.dataset.label] ?? element.dataset.label);
    }
    root.title = texts.title;
}
